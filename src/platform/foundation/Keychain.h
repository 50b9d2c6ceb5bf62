// Keychain: the password store, one secret per (service, account).
//
// Items live in Library/Keychain, a folder only its owner may enter (0700)
// holding files only the owner may read (0600); modes are tightened on every
// call and checked after every write. The items file is encrypted with
// AES-256-GCM under a random key kept in its own file beside it, so a copy of
// the items alone gives nothing away and damage is detected. An unreadable
// items file is set aside as "items.damaged" and the store starts empty.
// Secrets, services and accounts are never logged.
//
// Each call can fail: no such item, a store that cannot be read or written,
// or damaged items set aside.
//
// Ownership: static functions over the files. Thread: any (calls are
// serialised).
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

  static std::optional<std::string> read(std::string_view service, std::string_view account);
  // Adds the item or replaces its secret.
  static bool store(std::string_view service, std::string_view account, std::string_view secret);
  // False when there was no such item.
  static bool remove(std::string_view service, std::string_view account);

  // While set, every call fails with Unavailable, so callers can try their
  // error paths.
  static void setFailureForTesting(bool fail);
  // Deletes every item and clears the forced failure.
  static void resetForTesting();
};

}  // namespace platform
