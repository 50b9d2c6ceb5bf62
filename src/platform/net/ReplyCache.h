// ReplyCache: server replies kept on disk, so a cacheable call that fails can
// still be answered with the last good reply, even after a restart.
//
// One SQLite file (by default Library/Caches/replies.sqlite). Writes land
// in transactions in write-ahead-log mode, so a crash never leaves half an
// entry: a new instance on the same file sees exactly what was committed.
// The entries together stay under a size cap (the setting
// "replyCacheMaxBytes", 16 MiB by default); past it the least recently used
// entries go first, and reading an entry counts as using it. A file that
// turns out to be damaged is set aside (renamed with ".damaged") and a fresh
// one is made, with a log line.
//
// Writes (put, remove, clear, and the use a read records) go to the cache's
// own thread, so the caller never waits for the disk; the file is opened
// there too. Writes handed over within a few milliseconds of each other land
// in one transaction. A read first lets the writes handed over before it
// land, so it sees them, then answers with one indexed look-up. The index
// holds a 64-bit digest of each key, not the key (keys are long and alike:
// an index of them made a burst of stores into a large cache rewrite many
// of its pages). The rows are kept in their order of use, a stored or read
// entry moving to the end, so a store writes about as many pages into a
// large cache as into a small one, and eviction takes the first rows. A
// file of an earlier layout is moved over when opened. The full check of
// the file (quick_check) runs only after an open fails or a statement
// finds damage, never on a healthy start.
//
// The cache only stores and finds: the request layer decides what to store
// and whether an old reply may be served (get() answers whatever the age).
//
// Ownership: shared; shared() is the process's instance (a
// platform::SharedObject), made on first use.
// Thread: any. One connection, used by the cache's thread and, for reads,
// under a mutex by the reading thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ReplyCache {
 public:
  static constexpr const char* kMaxBytesSetting = "replyCacheMaxBytes";
  static constexpr std::uint64_t kDefaultMaxBytes = 16 * 1024 * 1024;

  struct Entry {
    std::string bytes;
    double storedAt = 0;  // run-loop clock, seconds since 1970
    double maxAge = 0;    // seconds
    bool fresh = false;   // storedAt + maxAge is still ahead of the run-loop clock
  };

  // The process's cache under AppFolders::caches(), capped by the setting.
  static std::shared_ptr<ReplyCache> shared();

  // Opens (or makes) the cache file at `path`. Never fails: when the file
  // cannot be opened even afresh, the cache works in memory for this run.
  static std::shared_ptr<ReplyCache> open(const std::filesystem::path& path,
                                          std::uint64_t maxBytes = kDefaultMaxBytes);

  ~ReplyCache();
  ReplyCache(const ReplyCache&) = delete;
  ReplyCache& operator=(const ReplyCache&) = delete;

  // Hands `bytes` under `key` to the cache's thread, which replaces what was
  // there, then evicts the least recently used entries until the cache fits
  // its cap. An entry larger than the whole cap is refused (false).
  bool put(std::string_view key, std::string_view bytes, double storedAt, double maxAge);
  // The entry under `key`, whatever its age; marks it as most recently used.
  std::optional<Entry> get(std::string_view key);
  void remove(std::string_view key);
  void clear();

  // Bytes counted against the cap (keys and replies).
  std::uint64_t totalBytesForTesting();
  // Blocks until every write handed over so far is on disk.
  void flush();

  // How many times any cache has run the full check of its file.
  static int quickChecksForTesting();
  std::uint64_t maxBytes() const { return maxBytes_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  struct Db;
  struct Job;
  struct Writer;
  ReplyCache(std::filesystem::path path, std::uint64_t maxBytes);
  std::optional<Entry> read(std::string_view key);

  std::filesystem::path path_;
  std::uint64_t maxBytes_;
  std::unique_ptr<Db> db_;
  std::unique_ptr<Writer> writer_;
};

}  // namespace platform
