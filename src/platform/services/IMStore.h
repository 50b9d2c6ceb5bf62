// IMStore: one chat account's messages and conversations on disk, a SQLite
// file in the account's folder (bound parameters only), for the
// instant-messaging stand-in. Without a folder it keeps them in memory (the
// client before any login).
//
// The file is in write-ahead-log mode (IMWriteAheadLog): a save returns
// without syncing, and the log is folded back into the file on a worker
// thread, so the thread that saves (mostly the main one) does not wait for
// the disk. A save that has returned survives the process ending in any way;
// a machine crash may lose the last saves before it, never the file.
//
// The file's user version is the store's schema version, set by the store
// alone: opening an older file brings it up to date, step by step.
//
// Each statement is prepared once, on its first use, and kept for the
// store's life; a batch of messages is one transaction.
//
// Unread messages are found through an index on chatter and unread, so
// marking a conversation read changes only its unread rows, in one
// statement, whatever the length of its history.
//
// Ownership: the client holds the store of the logged-in account and every
// conversation of it holds the store too. Thread: any; calls are serialised
// by the store, since the chat screen loads history and stores read marks
// and extensions from its own queue. A call holds the store's lock for its
// statement alone: texts are written out before it takes it and parsed
// after it lets go, so the main thread never waits for another thread's
// JSON. The main thread spins for a lock another thread holds (for a
// while, then sleeps): woken from a sleep on a busy machine, it could wait
// for a core far longer than the statement took.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct sqlite3;
struct sqlite3_stmt;

namespace im {

class IMWriteAheadLog;

class IMStore {
 public:
  // The store in `folder` (made when missing); an empty path keeps it in
  // memory. None, with a log line, when the file cannot be opened.
  static std::shared_ptr<IMStore> open(const std::filesystem::path& folder);
  // The schema this store writes, kept as the file's user version.
  static const int kSchemaVersion;
  ~IMStore();
  IMStore(const IMStore&) = delete;
  IMStore& operator=(const IMStore&) = delete;

  // Where attachments go; empty for a store in memory.
  const std::filesystem::path& folder() const { return folder_; }

  // A message as its row holds it, its text written out: made on any
  // thread without the store, so a batch can be written out in parts
  // before one call stores it.
  struct Row {
    explicit Row(const nlohmann::json& message);
    std::string id;
    std::string chatter;
    std::int64_t ts;
    bool unread;  // received and not read
    int chatType;
    std::string body;
  };

  // Inserts or replaces a message (its toJSON()).
  bool save(const nlohmann::json& message);
  // Messages received, in one transaction with the conversation of each
  // (made when missing, as ensureConversation): all are stored, or none.
  bool saveArrivals(std::span<const Row> rows);
  bool remove(const std::string& messageId);
  bool removeAll(const std::string& chatter);
  // Up to `limit` messages of `chatter` older than `beforeMs`, oldest first.
  std::vector<nlohmann::json> load(const std::string& chatter, std::int64_t beforeMs, int limit);
  std::optional<nlohmann::json> latest(const std::string& chatter);
  std::optional<nlohmann::json> find(const std::string& messageId);
  // Marks every received message of `chatter` read (or unread) and returns
  // the ids of those it changed. Marking read reads only the unread rows.
  std::vector<std::string> markAllRead(const std::string& chatter, bool read);
  // Marks one message of `chatter` read (or unread); false when it has none
  // of that id.
  bool markRead(const std::string& messageId, const std::string& chatter, bool read);

  void ensureConversation(const std::string& chatter, int chatType);
  void removeConversation(const std::string& chatter, bool deleteMessages);

  // The received messages of `chatter` not read yet.
  int unreadCountForTesting(const std::string& chatter);
  // Every chatter with a conversation, in order.
  std::vector<std::string> conversationChattersForTesting();
  // None for a store in memory, or one whose file refused the log.
  IMWriteAheadLog* writeAheadLogForTesting();
  // Rows inserted, replaced or deleted through this store since it opened.
  std::int64_t changesForTesting();
  // The longest the main thread has waited in one call of this store: for
  // the store's lock, held by a call of another thread, and then for the
  // file's write lock, held by another connection.
  std::chrono::nanoseconds longestMainThreadWaitForTesting();

 private:
  class Lock;
  IMStore() = default;
  bool exec(const char* sql);
  // The statement of `sql`, prepared on its first use and kept until the
  // store closes (none when it does not prepare); under the store's lock.
  sqlite3_stmt* prepared(const char* sql);
  bool run(const char* sql);
  bool bringSchemaUpToDate();
  bool insert(const Row& row);

  std::mutex mutex_;
  // By statement text: the texts are the store's constants.
  std::unordered_map<std::string_view, sqlite3_stmt*> statements_;
  std::chrono::nanoseconds longestMainThreadWait_{0};
  sqlite3* db_ = nullptr;
  std::unique_ptr<IMWriteAheadLog> log_;
  std::filesystem::path folder_;
};

}  // namespace im
