// Keychain: the password store, one secret per (service, account).
//
// Items live in Library/Keychain, a folder only its owner may enter (0700)
// holding files only the owner may read (0600); modes are tightened when the
// items are first read and on every write, and checked after every write. The
// items file is encrypted with AES-256-GCM under a random key kept in its own
// file beside it, so a copy of the items alone gives nothing away and damage
// is detected. An unreadable items file is set aside as "items.damaged" and
// the store starts empty. Secrets, services and accounts are never logged.
//
// The items are read from disk once and kept in memory: a change is seen at
// once by every later call, from any thread, and is written to disk behind
// the caller by the keychain's writer thread, in the order of the changes
// (the caller, often the main thread inside a frame, never waits on an
// fsync). The shared objects' end (at exit, and between tests) writes what
// is still pending before it returns, so a normal exit loses nothing.
//
// Each call can fail: no such item, a store that cannot be read or written,
// or damaged items set aside. A write that fails later, on the writer, is
// logged; the change then lasts for this run.
//
// Ownership: static functions over a shared object of the service stage
// (the items and the writer). Thread: any (calls are serialised).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Keychain {
 public:
  // How loading the items went.
  enum class Error {
    None,
    NotFound,     // no item for that service and account
    Unavailable,  // the store cannot be read or written (or failure is forced)
    Damaged,      // the stored items could not be read back; they were set aside
  };

  // Reads the items from disk now unless they are in memory, on the
  // caller's thread, so that a later call (often in a frame) does not; the
  // first reading of a process also sets the cipher up. False when the
  // store cannot be used.
  static bool prepare();
  static std::optional<std::string> read(std::string_view service, std::string_view account);
  // Adds the item or replaces its secret; true once it is kept (its write
  // follows on the writer).
  static bool store(std::string_view service, std::string_view account, std::string_view secret);
  // False when there was no such item.
  static bool remove(std::string_view service, std::string_view account);

  // Returns once every change made so far is on disk (or failed to be).
  static void waitForWritesForTesting();
  // While set, the writer starts no write, so a test can end the shared
  // objects with one pending; waiting for the writes or ending lifts it.
  static void holdWritesForTesting(bool held);

  // While set, every call fails with Unavailable, so callers can try their
  // error paths.
  static void setFailureForTesting(bool fail);
  // Waits for the pending write, deletes every item and clears the forced
  // failure.
  static void resetForTesting();
};

}  // namespace platform
