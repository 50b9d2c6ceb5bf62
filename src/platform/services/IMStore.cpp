#include "platform/services/IMStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <future>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/IMWriteAheadLog.h"

namespace im {
namespace {

// Each step brings a file of the version before it to its own; a new file
// (version 0) takes them all. A file of the store before it kept a version
// also reads 0: its tables stand, so the first step only adds what they lack.
constexpr const char* kSchemaSteps[] = {
    // 1: the messages and conversations, the chatter's history by time and
    // its unread rows.
    "CREATE TABLE IF NOT EXISTS messages("
    "  id TEXT PRIMARY KEY NOT NULL,"
    "  chatter TEXT NOT NULL,"
    "  ts INTEGER NOT NULL,"
    "  unread INTEGER NOT NULL,"
    "  body TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS messages_by_chatter ON messages(chatter, ts);"
    "CREATE INDEX IF NOT EXISTS messages_unread ON messages(chatter, unread);"
    "CREATE TABLE IF NOT EXISTS conversations("
    "  chatter TEXT PRIMARY KEY NOT NULL,"
    "  chat_type INTEGER NOT NULL);",
};

// The stored text keeps the flag the message reads back. A body that is not
// JSON (which a load skips) keeps its text rather than fail the statement.
constexpr const char* kMarkRead =
    "UPDATE messages SET unread = 0,"
    " body = CASE WHEN json_valid(body) THEN json_set(body, '$.read', json('true')) ELSE body END"
    " WHERE chatter = ?1 AND unread = 1";
// One message, received or sent: only a received one counts as unread.
constexpr const char* kMarkOne =
    "UPDATE messages SET"
    " unread = CASE WHEN ?3 THEN 0 ELSE json_extract(body, '$.from') = chatter END,"
    " body = json_set(body, '$.read', json(CASE WHEN ?3 THEN 'true' ELSE 'false' END))"
    " WHERE id = ?1 AND chatter = ?2 AND json_valid(body)";
// Rare (nothing in the app marks a whole conversation unread), so it may
// read the read rows to find the received ones.
constexpr const char* kMarkUnread =
    "UPDATE messages SET unread = 1, body = json_set(body, '$.read', json('false'))"
    " WHERE chatter = ?1 AND unread = 0"
    " AND (CASE WHEN json_valid(body) THEN json_extract(body, '$.from') END) = ?1";

// One statement text, prepared on its first use and kept until the store
// closes: a call binds, steps and resets it, and prepares nothing.
constexpr const char* kInsert =
    "INSERT OR REPLACE INTO messages(id, chatter, ts, unread, body) VALUES(?, ?, ?, ?, ?)";
// Keeps the row's place among messages of the same time, as a replace would not.
constexpr const char* kUpdateStored =
    "UPDATE messages SET chatter = ?2, ts = ?3, unread = ?4, body = ?5 WHERE id = ?1";
constexpr const char* kMarkReadAcked =
    "UPDATE messages SET body = json_set(body, '$.readAcked', json('true'))"
    " WHERE id = ?1 AND json_valid(body)";
constexpr const char* kEnsureConversation =
    "INSERT OR IGNORE INTO conversations(chatter, chat_type) VALUES(?, ?)";
constexpr const char* kDeleteMessagesOf = "DELETE FROM messages WHERE chatter = ?";
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollback = "ROLLBACK";

class Prepared {
 public:
  explicit Prepared(sqlite3_stmt* stmt) : stmt_(stmt) {}
  // Ready for the next call: no row half read, no value bound.
  ~Prepared() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Prepared(const Prepared&) = delete;
  Prepared& operator=(const Prepared&) = delete;
  Prepared& bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // A text the caller keeps until the statement is reset.
  Prepared& bindKept(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    return *this;
  }
  Prepared& bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  bool run() { return step() == SQLITE_DONE; }
  std::int64_t integer(int column) { return sqlite3_column_int64(stmt_, column); }
  std::string text(int column) {
    const auto* data = sqlite3_column_text(stmt_, column);
    return data ? std::string(reinterpret_cast<const char*>(data),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
  }

 private:
  sqlite3_stmt* stmt_;
};

std::optional<nlohmann::json> parsed(const std::string& text) {
  auto value = platform::json::parse(text);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

std::optional<nlohmann::json> parsed(const std::optional<std::string>& text) {
  return text ? parsed(*text) : std::nullopt;
}

// The insert and the update of a stored row take the row's values alike.
bool writeRow(sqlite3_stmt* statement, const IMStore::Row& row) {
  return Prepared(statement)
      .bindKept(1, row.id)
      .bindKept(2, row.chatter)
      .bind(3, row.ts)
      .bind(4, std::int64_t{row.unread ? 1 : 0})
      .bindKept(5, row.body)
      .run();
}

}  // namespace

const int IMStore::kSchemaVersion = static_cast<int>(std::size(kSchemaSteps));

// Every read goes through this: it waits for the writes handed over before
// it, then holds its connection. On the main thread it notes its waits: for
// those writes, and for other connections' locks on the file inside it.
class IMStore::Reading {
 public:
  explicit Reading(IMStore& store)
      : store_(store), main_(platform::RunLoop::main().isMainThread()) {
    const auto start =
        main_ ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    if (main_) fileWaitsBefore_ = IMWriteAheadLog::lockWaitsOfThisThread();
    store.waitUntilStored();
    connection_ = main_ && store.mainReader_ ? store.mainReader_.get()
                  : store.otherReader_       ? store.otherReader_.get()
                                             : store.writer_.get();
    lock_ = std::unique_lock(connection_->mutex);
    if (main_) waited_ = std::chrono::steady_clock::now() - start;
  }
  ~Reading() {
    lock_.unlock();
    if (!main_) return;
    const auto waited = std::chrono::duration_cast<std::chrono::nanoseconds>(waited_) +
                        (IMWriteAheadLog::lockWaitsOfThisThread() - fileWaitsBefore_);
    std::lock_guard lock(store_.sequenceMutex_);
    store_.longestMainThreadWait_ = std::max(store_.longestMainThreadWait_, waited);
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  sqlite3_stmt* prepared(const char* sql) { return connection_->prepared(sql); }

 private:
  IMStore& store_;
  bool main_;
  Connection* connection_ = nullptr;
  std::unique_lock<std::mutex> lock_;
  std::chrono::steady_clock::duration waited_{};
  std::chrono::nanoseconds fileWaitsBefore_{};
};

IMStore::Connection::~Connection() {
  close();
}

void IMStore::Connection::close() {
  for (const auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
  statements.clear();
  sqlite3_close(db);
  db = nullptr;
}

sqlite3_stmt* IMStore::Connection::prepared(const char* sql) {
  if (!db) return nullptr;
  auto& stmt = statements[sql];
  if (!stmt &&
      sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  return stmt;
}

IMStore::IMStore() : writer_(std::make_unique<Connection>()) {}

std::shared_ptr<IMStore> IMStore::open(const std::filesystem::path& folder) {
  std::shared_ptr<IMStore> store(new IMStore());
  if (!store->makeFile(folder) || !store->openFile()) return nullptr;
  store->writerThread_ = std::thread([raw = store.get()] { raw->runWriter(); });
  return store;
}

std::shared_ptr<IMStore> IMStore::openOnItsWriter(const std::filesystem::path& folder,
                                                  std::function<void(bool opened)> opened) {
  std::shared_ptr<IMStore> store(new IMStore());
  if (!store->makeFile(folder)) return nullptr;
  // The first step of the sequence: every write and read waits for it.
  store->hand([raw = store.get(), opened = std::move(opened)](Connection&) {
    const bool ok = raw->openFile();
    raw->failed_ = !ok;
    if (opened) opened(ok);
    return ok;
  });
  store->writerThread_ = std::thread([raw = store.get()] { raw->runWriter(); });
  return store;
}

bool IMStore::makeFile(const std::filesystem::path& folder) {
  folder_ = folder;
  if (folder.empty()) return true;
  // Made 0600 before SQLite opens it: SQLite gives its journals the file's mode.
  if (platform::PrivateFiles::createDirectories(folder) &&
      platform::PrivateFiles::createFile(folder / "messages.sqlite")) {
    return true;
  }
  platform::log("chat store: cannot make the message store of an account");
  return false;
}

bool IMStore::openFile() {
  const std::string file = folder_.empty() ? ":memory:" : (folder_ / "messages.sqlite").string();
  const auto fail = [this] {
    platform::log("chat store: cannot open the message store of an account");
    mainReader_.reset();
    otherReader_.reset();
    log_.reset();
    writer_->close();
    return false;
  };
  if (sqlite3_open_v2(file.c_str(), &writer_->db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    return fail();
  }
  // A chat session writes its store (sends, arrivals, read marks): the log
  // is started ahead of the first of them.
  if (!folder_.empty()) {
    log_ = IMWriteAheadLog::attach(writer_->db, file, IMWriteAheadLog::LogStart::Ahead);
  }
  if (!bringSchemaUpToDate() || (!folder_.empty() && !openReaders(file))) return fail();
  return true;
}

bool IMStore::openReaders(const std::string& file) {
  for (auto* reader : {&mainReader_, &otherReader_}) {
    *reader = std::make_unique<Connection>();
    if (sqlite3_open_v2(file.c_str(), &(*reader)->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
      return false;
    }
    IMWriteAheadLog::attachReader((*reader)->db);
    sqlite3_exec((*reader)->db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
  }
  return true;
}

// The writes handed over are stored before the file closes: the readers
// go first, so the log's end of session folds back a log nobody reads.
IMStore::~IMStore() {
  if (writerThread_.joinable()) {
    {
      std::lock_guard lock(sequenceMutex_);
      closing_ = true;
    }
    handedOver_.notify_one();
    writerThread_.join();
  }
  mainReader_.reset();
  otherReader_.reset();
  log_.reset();
  writer_.reset();
}

// What the writes stored since the last hand-over held (rows made on this
// thread, mostly) is let go of here, after the lock.
void IMStore::hand(Write write) {
  std::vector<Write> stored;
  {
    std::lock_guard lock(sequenceMutex_);
    writes_.push_back(std::move(write));
    ++handed_;
    stored.swap(storedWrites_);
  }
  handedOver_.notify_one();
}

void IMStore::releaseInTurn(std::shared_ptr<IMStore> store) {
  if (!store || store.get() == this) return;
  // Reset as the step runs: a stored step is freed later on the thread of
  // the next hand-over, which is the main thread's as often as not.
  hand([held = std::move(store)](Connection&) mutable {
    held.reset();
    return true;
  });
}

void IMStore::waitUntilStored() {
  std::unique_lock lock(sequenceMutex_);
  const auto ticket = handed_;
  stored_.wait(lock, [&] { return done_ >= ticket; });
}

// The sequence lock is held only to take the next write and to count it
// stored, never while a statement runs.
void IMStore::runWriter() {
  std::unique_lock lock(sequenceMutex_);
  for (;;) {
    handedOver_.wait(lock, [this] { return closing_ || !writes_.empty(); });
    if (writes_.empty()) return;
    Write write = std::move(writes_.front());
    writes_.pop_front();
    lock.unlock();
    bool ok = false;
    std::int64_t changes = 0;
    if (!failed_) {
      std::lock_guard use(writer_->mutex);
      ok = write(*writer_);
      changes = writer_->db ? sqlite3_total_changes64(writer_->db) : 0;
    }
    if (!ok && !failed_) platform::log("chat store: a write was not stored");
    lock.lock();
    storedWrites_.push_back(std::move(write));
    ++done_;
    changes_ = changes;
    stored_.notify_all();
  }
}

IMWriteAheadLog* IMStore::writeAheadLogForTesting() {
  waitUntilStored();
  return log_.get();
}

std::int64_t IMStore::changesForTesting() {
  Reading reading(*this);
  std::lock_guard lock(sequenceMutex_);
  return changes_;
}

std::chrono::nanoseconds IMStore::longestMainThreadWaitForTesting() {
  std::lock_guard lock(sequenceMutex_);
  return longestMainThreadWait_;
}

// One transaction, so a file is at a version whose steps have all been
// taken. A file of a newer store opens as it is: it keeps these tables.
// Run as the store opens, before its writer starts.
bool IMStore::bringSchemaUpToDate() {
  auto& c = *writer_;
  const auto run = [&c](const char* sql) { return Prepared(c.prepared(sql)).run(); };
  const auto exec = [&c](const char* sql) {
    return sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  };
  std::int64_t version = 0;
  {
    Prepared read(c.prepared("PRAGMA user_version"));
    if (read.step() != SQLITE_ROW) return false;
    version = read.integer(0);
  }
  if (version >= kSchemaVersion) return true;
  if (!run(kBegin)) return false;
  bool ok = true;
  for (auto step = version; ok && step < kSchemaVersion; ++step) {
    ok = exec(kSchemaSteps[step]);
  }
  const std::string mark = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
  if (ok && exec(mark.c_str()) && run(kCommit)) return true;
  run(kRollback);
  return false;
}

IMStore::Row::Row(const nlohmann::json& message)
    : id(message.value("id", "")),
      chatter(message.value("chatter", "")),
      ts(message.value("timestamp", std::int64_t{0})),
      unread(message.value("from", "") == chatter && !message.value("read", false)),
      chatType(message.value("chatType", 0)),
      body(platform::json::dump(message)) {}

void IMStore::save(const nlohmann::json& message) {
  hand([row = Row(message)](Connection& c) { return writeRow(c.prepared(kInsert), row); });
}

void IMStore::saveIfStored(const nlohmann::json& message) {
  hand([row = Row(message)](Connection& c) { return writeRow(c.prepared(kUpdateStored), row); });
}

bool IMStore::storeArrivals(Connection& c, const std::vector<Row>& rows) {
  if (!Prepared(c.prepared(kBegin)).run()) return false;
  bool ok = true;
  const std::string* chatter = nullptr;
  for (const auto& row : rows) {
    // A batch comes mostly from one chatter: asked once per run of them.
    if (!chatter || *chatter != row.chatter) {
      chatter = &row.chatter;
      ok = Prepared(c.prepared(kEnsureConversation))
               .bind(1, row.chatter)
               .bind(2, std::int64_t{row.chatType})
               .run();
    }
    if (!ok || !writeRow(c.prepared(kInsert), row)) {
      ok = false;
      break;
    }
  }
  if (ok && Prepared(c.prepared(kCommit)).run()) return true;
  Prepared(c.prepared(kRollback)).run();
  return false;
}

void IMStore::addArrivals(std::vector<Row> rows) {
  if (rows.empty()) return;
  hand([rows = std::move(rows)](Connection& c) { return storeArrivals(c, rows); });
}

bool IMStore::saveArrivals(std::span<const Row> rows) {
  if (rows.empty()) return true;
  auto outcome = std::make_shared<std::promise<bool>>();
  auto stored = outcome->get_future();
  hand([rows = std::vector<Row>(rows.begin(), rows.end()), outcome](Connection& c) {
    const bool ok = storeArrivals(c, rows);
    outcome->set_value(ok);
    return ok;
  });
  return stored.get();
}

void IMStore::remove(const std::string& messageId) {
  hand([messageId](Connection& c) {
    return Prepared(c.prepared("DELETE FROM messages WHERE id = ?")).bind(1, messageId).run();
  });
}

void IMStore::removeAll(const std::string& chatter) {
  hand([chatter](Connection& c) {
    return Prepared(c.prepared(kDeleteMessagesOf)).bind(1, chatter).run();
  });
}

void IMStore::markAllRead(const std::string& chatter, bool read) {
  hand([chatter, read](Connection& c) {
    return Prepared(c.prepared(read ? kMarkRead : kMarkUnread)).bind(1, chatter).run();
  });
}

void IMStore::markRead(const std::string& messageId, const std::string& chatter, bool read) {
  hand([messageId, chatter, read](Connection& c) {
    return Prepared(c.prepared(kMarkOne))
        .bind(1, messageId)
        .bind(2, chatter)
        .bind(3, std::int64_t{read ? 1 : 0})
        .run();
  });
}

void IMStore::markReadAcked(const std::string& messageId) {
  hand([messageId](Connection& c) {
    return Prepared(c.prepared(kMarkReadAcked)).bind(1, messageId).run();
  });
}

void IMStore::ensureConversation(const std::string& chatter, int chatType) {
  hand([chatter, chatType](Connection& c) {
    return Prepared(c.prepared(kEnsureConversation))
        .bind(1, chatter)
        .bind(2, std::int64_t{chatType})
        .run();
  });
}

void IMStore::removeConversation(const std::string& chatter, bool deleteMessages) {
  hand([chatter, deleteMessages](Connection& c) {
    bool ok =
        Prepared(c.prepared("DELETE FROM conversations WHERE chatter = ?")).bind(1, chatter).run();
    if (deleteMessages) ok = Prepared(c.prepared(kDeleteMessagesOf)).bind(1, chatter).run() && ok;
    return ok;
  });
}

std::vector<nlohmann::json> IMStore::load(const std::string& chatter, std::int64_t beforeMs,
                                          int limit) {
  std::vector<nlohmann::json> out;
  if (limit <= 0) return out;
  std::vector<std::string> texts;
  {
    Reading reading(*this);
    Prepared s(reading.prepared(
        "SELECT body FROM messages WHERE chatter = ? AND ts < ? ORDER BY ts DESC, rowid "
        "DESC LIMIT ?"));
    s.bind(1, chatter).bind(2, beforeMs).bind(3, std::int64_t{limit});
    while (s.step() == SQLITE_ROW) texts.push_back(s.text(0));
  }
  out.reserve(texts.size());
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
    if (auto value = parsed(*it)) out.push_back(std::move(*value));
  }
  return out;
}

std::optional<nlohmann::json> IMStore::latest(const std::string& chatter) {
  std::optional<std::string> text;
  {
    Reading reading(*this);
    Prepared s(reading.prepared(
        "SELECT body FROM messages WHERE chatter = ? ORDER BY ts DESC, rowid DESC LIMIT 1"));
    s.bind(1, chatter);
    if (s.step() == SQLITE_ROW) text = s.text(0);
  }
  return parsed(text);
}

std::optional<nlohmann::json> IMStore::find(const std::string& messageId) {
  std::optional<std::string> text;
  {
    Reading reading(*this);
    Prepared s(reading.prepared("SELECT body FROM messages WHERE id = ?"));
    s.bind(1, messageId);
    if (s.step() == SQLITE_ROW) text = s.text(0);
  }
  return parsed(text);
}

int IMStore::unreadCountForTesting(const std::string& chatter) {
  Reading reading(*this);
  Prepared s(reading.prepared("SELECT COUNT(*) FROM messages WHERE chatter = ? AND unread = 1"));
  s.bind(1, chatter);
  return s.step() == SQLITE_ROW ? static_cast<int>(s.integer(0)) : 0;
}

std::vector<std::string> IMStore::conversationChattersForTesting() {
  std::vector<std::string> out;
  Reading reading(*this);
  Prepared s(reading.prepared("SELECT chatter FROM conversations ORDER BY chatter"));
  while (s.step() == SQLITE_ROW) out.push_back(s.text(0));
  return out;
}

}  // namespace im
