// IMStore: one chat account's messages and conversations on disk, a SQLite
// file in the account's folder (bound parameters only), for the
// instant-messaging stand-in. Without a folder it keeps them in memory (the
// client before any login).
//
// Every write (a save, arrivals, a read mark, a removal, a conversation) is
// handed to the store's writer, one thread of the store's own with the one
// connection that writes, and the call returns at once: the writer stores
// them one after the other in the order they were handed over, so a later
// write is never replaced by an earlier one, whichever thread made them. A
// write's text is written out by the caller as it hands it over, so what is
// stored is the message as it was then. A read first waits until the writer
// has stored every write handed over before it (no wait when it has), then
// runs on a reading connection of its own, the main thread's or the one the
// other threads share: the writer holds neither, and in write-ahead-log mode
// a reader never waits for the writer's transaction. So the main thread
// never waits on a lock the writer holds; it waits only when it reads while
// writes it handed over are still under way, which the app's screens do not
// do (the chat screen reads on its own queue). A store in memory has the
// writer's connection alone, which its reads share under a lock.
//
// The file is in write-ahead-log mode (IMWriteAheadLog): a commit returns
// without syncing, and the log is folded back into the file on the log's
// worker. A write survives the process ending in any way once the writer
// has committed it, which is within a statement's time of its hand-over;
// closing the store (log-off, the client ending) stores every write handed
// over first. A machine crash may lose the last commits before it, never
// the file, and never one without those before it.
//
// The file's user version is the store's schema version, set by the store
// alone: opening an older file brings it up to date, step by step.
//
// Each statement is prepared once per connection, on its first use, and
// kept for the store's life; a batch of arrivals is one transaction.
//
// Unread messages are found through an index on chatter and unread, so
// marking a conversation read changes only its unread rows, in one
// statement, whatever the length of its history.
//
// A login opens its account's store on the writer (openOnItsWriter), so
// the main thread runs no SQLite for it: the file, its log, its schema and
// the readers are the writer's first step, which every later write and
// read waits for.
//
// Ownership: the client holds the store of the logged-in account and every
// conversation of it holds the store too; the last holder's release stores
// what is still handed over and closes the file (a login lets the store
// it replaces go on the new one's writer, releaseInTurn, so that it does
// not wait for it; a log-off closes its store before it answers). Thread: any (the chat
// screen loads history and stores read marks and extensions from its own
// queue).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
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
  // The store in `folder`, its SQLite file opened by its writer as the
  // first step of its sequence, so the calling thread runs no SQLite: it
  // only makes the folder and the file when missing (none when it cannot)
  // and returns; the writer then calls `opened` with whether the file
  // opened (a log line when not). Writes handed over meanwhile are stored
  // once it has; reads wait for it, as for any write before them. A store
  // whose file did not open stores nothing and reads nothing.
  static std::shared_ptr<IMStore> openOnItsWriter(const std::filesystem::path& folder,
                                                  std::function<void(bool opened)> opened);
  // The schema this store writes, kept as the file's user version.
  static const int kSchemaVersion;
  ~IMStore();
  IMStore(const IMStore&) = delete;
  IMStore& operator=(const IMStore&) = delete;

  // Where attachments go; empty for a store in memory.
  const std::filesystem::path& folder() const { return folder_; }

  // A message as its row holds it, its text written out: made on any
  // thread without the store, when the message is as it is to be stored.
  struct Row {
    explicit Row(const nlohmann::json& message);
    std::string id;
    std::string chatter;
    std::int64_t ts;
    bool unread;  // received and not read
    int chatType;
    std::string body;
  };

  // --- writes, handed to the writer in their turn (a failure is logged)
  // Inserts or replaces a message (its toJSON()).
  void save(const nlohmann::json& message);
  // Replaces a message that is stored; one that is not stays out.
  void saveIfStored(const nlohmann::json& message);
  // Messages received, in one transaction with the conversation of each
  // (made when missing, as ensureConversation): all are stored, or none.
  void addArrivals(std::vector<Row> rows);
  // As addArrivals, and waits until they are stored: whether they were.
  bool saveArrivals(std::span<const Row> rows);
  void remove(const std::string& messageId);
  void removeAll(const std::string& chatter);
  // Marks every received message of `chatter` read (or unread). Marking
  // read reads only the unread rows.
  void markAllRead(const std::string& chatter, bool read);
  // Marks one message of `chatter` read (or unread); a message of another
  // chatter, or none, stays as it is.
  void markRead(const std::string& messageId, const std::string& chatter, bool read);
  // Notes that the reader of a stored message has told us so.
  void markReadAcked(const std::string& messageId);
  void ensureConversation(const std::string& chatter, int chatType);
  void removeConversation(const std::string& chatter, bool deleteMessages);

  // Lets go of `store` on this store's writer, in its turn: when that was
  // its last holder, `store` stores what it was handed and closes its file
  // before anything handed to this store afterwards is stored, and the
  // calling thread waits for none of it (a store's release joins its
  // writer). For a session's store giving way to the next one's.
  void releaseInTurn(std::shared_ptr<IMStore> store);

  // Returns once every write handed over before the call is stored: for
  // the end of a session, which leaves its writes on disk though another
  // holder keeps the store open.
  void waitUntilStored();

  // --- reads, after every write handed over before them
  // Up to `limit` messages of `chatter` older than `beforeMs`, oldest first.
  std::vector<nlohmann::json> load(const std::string& chatter, std::int64_t beforeMs, int limit);
  std::optional<nlohmann::json> latest(const std::string& chatter);
  std::optional<nlohmann::json> find(const std::string& messageId);

  // The received messages of `chatter` not read yet.
  int unreadCountForTesting(const std::string& chatter);
  // Every chatter with a conversation, in order.
  std::vector<std::string> conversationChattersForTesting();
  // None for a store in memory, or one whose file refused the log.
  IMWriteAheadLog* writeAheadLogForTesting();
  // Rows inserted, replaced or deleted through this store since it opened,
  // once every write handed over is stored.
  std::int64_t changesForTesting();
  // The longest the main thread has waited in one read of this store: for
  // the writes handed over before it, and then for another connection's
  // lock on the file.
  std::chrono::nanoseconds longestMainThreadWaitForTesting();

 private:
  // One connection and the statements prepared on it.
  struct Connection {
    ~Connection();
    // The statement of `sql`, prepared on its first use and kept until the
    // connection closes (none when it does not prepare).
    sqlite3_stmt* prepared(const char* sql);
    // Finalizes the statements and closes the file.
    void close();
    sqlite3* db = nullptr;
    // Held by whoever runs a statement on it.
    std::mutex mutex;
    // By statement text: the texts are the store's constants.
    std::unordered_map<std::string_view, sqlite3_stmt*> statements;
  };
  // A write as the writer runs it: false when it failed.
  using Write = std::function<bool(Connection&)>;
  class Reading;

  IMStore();
  // Makes `folder` and its file when missing (a log line when it cannot),
  // and keeps the folder; nothing to make for a store in memory.
  bool makeFile(const std::filesystem::path& folder);
  // Opens folder_'s file (memory when empty) on the writer's connection,
  // with its log, its schema and its readers; false, with a log line and
  // nothing left open, when it does not open.
  bool openFile();
  bool openReaders(const std::string& file);
  bool bringSchemaUpToDate();
  void hand(Write write);
  static bool storeArrivals(Connection& c, const std::vector<Row>& rows);
  void runWriter();
  // The connection a read of this thread runs on, once the writes handed
  // over before it are stored; held while the read runs.
  Connection& readerOfThisThread();

  std::filesystem::path folder_;
  std::unique_ptr<Connection> writer_;
  // The file's readers: the main thread's, and the one other threads share.
  // None for a store in memory, whose reads take the writer's.
  std::unique_ptr<Connection> mainReader_;
  std::unique_ptr<Connection> otherReader_;
  std::unique_ptr<IMWriteAheadLog> log_;

  std::mutex sequenceMutex_;
  std::condition_variable handedOver_;
  std::condition_variable stored_;
  std::deque<Write> writes_;
  // Writes stored, kept until the next hand-over lets go of them on its
  // thread: the writer frees nothing the main thread made, whose blocks,
  // freed from another thread into the main thread's heap, the main
  // thread's next allocations would otherwise sort back in its pass.
  std::vector<Write> storedWrites_;
  // Writes handed over and stored, counted since the store opened.
  std::uint64_t handed_ = 0;
  std::uint64_t done_ = 0;
  std::int64_t changes_ = 0;
  bool closing_ = false;
  // The file did not open (the writer's alone): writes are counted, not run.
  bool failed_ = false;
  std::chrono::nanoseconds longestMainThreadWait_{0};
  std::thread writerThread_;
};

}  // namespace im
