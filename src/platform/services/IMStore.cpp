#include "platform/services/IMStore.h"

#include <sqlite3.h>

#include <algorithm>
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
    " WHERE chatter = ?1 AND unread = 1 RETURNING id";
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
    " AND (CASE WHEN json_valid(body) THEN json_extract(body, '$.from') END) = ?1"
    " RETURNING id";

// One statement text, prepared on its first use and kept until the store
// closes: a call binds, steps and resets it, and prepares nothing.
constexpr const char* kInsert =
    "INSERT OR REPLACE INTO messages(id, chatter, ts, unread, body) VALUES(?, ?, ?, ?, ?)";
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

// How long the main thread spins for the store's lock before it sleeps.
constexpr std::chrono::milliseconds kMainThreadSpin{2};

void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

}  // namespace

const int IMStore::kSchemaVersion = static_cast<int>(std::size(kSchemaSteps));

// Every call takes the store's lock through this. On the main thread it
// notes the call's waits: for the lock itself, and for the file's write
// lock inside the call.
class IMStore::Lock {
 public:
  explicit Lock(IMStore& store)
      : store_(store),
        lock_(store.mutex_, std::try_to_lock),
        main_(platform::RunLoop::main().isMainThread()) {
    if (!main_) {
      if (!lock_.owns_lock()) lock_.lock();
      return;
    }
    fileWaitsBefore_ = IMWriteAheadLog::lockWaitsOfThisThread();
    if (lock_.owns_lock()) return;
    const auto start = std::chrono::steady_clock::now();
    // The holder runs one statement, a fraction of a millisecond. Spun for
    // rather than slept on: on a busy machine a main thread that sleeps may
    // wait for a core long after the lock is free.
    while (!lock_.try_lock()) {
      if (std::chrono::steady_clock::now() - start >= kMainThreadSpin) {
        lock_.lock();
        break;
      }
      spinPause();
    }
    waited_ = std::chrono::steady_clock::now() - start;
  }
  ~Lock() {
    if (!main_) return;
    const auto waited = std::chrono::duration_cast<std::chrono::nanoseconds>(waited_) +
                        (IMWriteAheadLog::lockWaitsOfThisThread() - fileWaitsBefore_);
    store_.longestMainThreadWait_ = std::max(store_.longestMainThreadWait_, waited);
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  IMStore& store_;
  std::unique_lock<std::mutex> lock_;
  bool main_;
  std::chrono::steady_clock::duration waited_{};
  std::chrono::nanoseconds fileWaitsBefore_{};
};

std::shared_ptr<IMStore> IMStore::open(const std::filesystem::path& folder) {
  std::shared_ptr<IMStore> store(new IMStore());
  std::string file = ":memory:";
  if (!folder.empty()) {
    store->folder_ = folder;
    file = (folder / "messages.sqlite").string();
    // Made 0600 before SQLite opens it: SQLite gives its journals the file's mode.
    if (!platform::PrivateFiles::createDirectories(folder) ||
        !platform::PrivateFiles::createFile(file)) {
      return nullptr;
    }
  }
  if (sqlite3_open_v2(file.c_str(), &store->db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    platform::log("chat store: cannot open the message store of an account");
    return nullptr;
  }
  // A chat session writes its store (sends, arrivals, read marks): the log
  // is started ahead of the first of them.
  if (!folder.empty()) {
    store->log_ = IMWriteAheadLog::attach(store->db_, file, IMWriteAheadLog::LogStart::Ahead);
  }
  if (!store->bringSchemaUpToDate()) {
    platform::log("chat store: cannot open the message store of an account");
    return nullptr;
  }
  return store;
}

IMStore::~IMStore() {
  log_.reset();
  for (const auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

sqlite3_stmt* IMStore::prepared(const char* sql) {
  auto& stmt = statements_[sql];
  if (!stmt &&
      sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  return stmt;
}

bool IMStore::run(const char* sql) {
  return Prepared(prepared(sql)).run();
}

IMWriteAheadLog* IMStore::writeAheadLogForTesting() {
  return log_.get();
}

std::int64_t IMStore::changesForTesting() {
  Lock lock(*this);
  return sqlite3_total_changes64(db_);
}

std::chrono::nanoseconds IMStore::longestMainThreadWaitForTesting() {
  std::lock_guard lock(mutex_);
  return longestMainThreadWait_;
}

bool IMStore::exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// One transaction, so a file is at a version whose steps have all been
// taken. A file of a newer store opens as it is: it keeps these tables.
bool IMStore::bringSchemaUpToDate() {
  Lock lock(*this);
  std::int64_t version = 0;
  {
    Prepared read(prepared("PRAGMA user_version"));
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

bool IMStore::insert(const Row& row) {
  return Prepared(prepared(kInsert))
      .bindKept(1, row.id)
      .bindKept(2, row.chatter)
      .bind(3, row.ts)
      .bind(4, std::int64_t{row.unread ? 1 : 0})
      .bindKept(5, row.body)
      .run();
}

bool IMStore::save(const nlohmann::json& message) {
  const Row row(message);
  Lock lock(*this);
  return insert(row);
}

bool IMStore::saveArrivals(std::span<const Row> rows) {
  Lock lock(*this);
  if (!run(kBegin)) return false;
  bool ok = true;
  const std::string* chatter = nullptr;
  for (const auto& row : rows) {
    // A batch comes mostly from one chatter: asked once per run of them.
    if (!chatter || *chatter != row.chatter) {
      chatter = &row.chatter;
      ok = Prepared(prepared(kEnsureConversation))
               .bind(1, row.chatter)
               .bind(2, std::int64_t{row.chatType})
               .run();
    }
    if (!ok || !insert(row)) {
      ok = false;
      break;
    }
  }
  if (ok && run(kCommit)) return true;
  run(kRollback);
  return false;
}

bool IMStore::remove(const std::string& messageId) {
  Lock lock(*this);
  return Prepared(prepared("DELETE FROM messages WHERE id = ?")).bind(1, messageId).run();
}

bool IMStore::removeAll(const std::string& chatter) {
  Lock lock(*this);
  return Prepared(prepared(kDeleteMessagesOf)).bind(1, chatter).run();
}

std::vector<nlohmann::json> IMStore::load(const std::string& chatter, std::int64_t beforeMs,
                                          int limit) {
  std::vector<nlohmann::json> out;
  if (limit <= 0) return out;
  std::vector<std::string> texts;
  {
    Lock lock(*this);
    Prepared s(
        prepared("SELECT body FROM messages WHERE chatter = ? AND ts < ? ORDER BY ts DESC, rowid "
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
    Lock lock(*this);
    Prepared s(prepared(
        "SELECT body FROM messages WHERE chatter = ? ORDER BY ts DESC, rowid DESC LIMIT 1"));
    s.bind(1, chatter);
    if (s.step() == SQLITE_ROW) text = s.text(0);
  }
  return parsed(text);
}

std::optional<nlohmann::json> IMStore::find(const std::string& messageId) {
  std::optional<std::string> text;
  {
    Lock lock(*this);
    Prepared s(prepared("SELECT body FROM messages WHERE id = ?"));
    s.bind(1, messageId);
    if (s.step() == SQLITE_ROW) text = s.text(0);
  }
  return parsed(text);
}

int IMStore::unreadCountForTesting(const std::string& chatter) {
  Lock lock(*this);
  Prepared s(prepared("SELECT COUNT(*) FROM messages WHERE chatter = ? AND unread = 1"));
  s.bind(1, chatter);
  return s.step() == SQLITE_ROW ? static_cast<int>(s.integer(0)) : 0;
}

std::vector<std::string> IMStore::markAllRead(const std::string& chatter, bool read) {
  std::vector<std::string> ids;
  Lock lock(*this);
  Prepared s(prepared(read ? kMarkRead : kMarkUnread));
  s.bind(1, chatter);
  int rc = SQLITE_ROW;
  while ((rc = s.step()) == SQLITE_ROW) ids.push_back(s.text(0));
  // A failed statement changed nothing.
  if (rc != SQLITE_DONE) ids.clear();
  return ids;
}

bool IMStore::markRead(const std::string& messageId, const std::string& chatter, bool read) {
  Lock lock(*this);
  Prepared s(prepared(kMarkOne));
  s.bind(1, messageId).bind(2, chatter).bind(3, std::int64_t{read ? 1 : 0});
  return s.run() && sqlite3_changes(db_) > 0;
}

void IMStore::ensureConversation(const std::string& chatter, int chatType) {
  Lock lock(*this);
  Prepared(prepared(kEnsureConversation)).bind(1, chatter).bind(2, std::int64_t{chatType}).run();
}

void IMStore::removeConversation(const std::string& chatter, bool deleteMessages) {
  Lock lock(*this);
  Prepared(prepared("DELETE FROM conversations WHERE chatter = ?")).bind(1, chatter).run();
  if (deleteMessages) {
    Prepared(prepared(kDeleteMessagesOf)).bind(1, chatter).run();
  }
}

std::vector<std::string> IMStore::conversationChattersForTesting() {
  std::vector<std::string> out;
  Lock lock(*this);
  Prepared s(prepared("SELECT chatter FROM conversations ORDER BY chatter"));
  while (s.step() == SQLITE_ROW) out.push_back(s.text(0));
  return out;
}

}  // namespace im
