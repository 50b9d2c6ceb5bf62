#include "platform/services/IMStore.h"

#include <sqlite3.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/services/IMWriteAheadLog.h"

namespace im {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS messages("
    "  id TEXT PRIMARY KEY NOT NULL,"
    "  chatter TEXT NOT NULL,"
    "  ts INTEGER NOT NULL,"
    "  unread INTEGER NOT NULL,"
    "  body TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS messages_by_chatter ON messages(chatter, ts);"
    "CREATE TABLE IF NOT EXISTS conversations("
    "  chatter TEXT PRIMARY KEY NOT NULL,"
    "  chat_type INTEGER NOT NULL);";

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind(int index, std::int64_t value) {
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
  sqlite3_stmt* stmt_ = nullptr;
};

std::optional<nlohmann::json> parsed(const std::string& text) {
  auto value = platform::json::parse(text);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

}  // namespace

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
  if (!store->exec(kSchema)) {
    platform::log("chat store: cannot open the message store of an account");
    return nullptr;
  }
  return store;
}

IMStore::~IMStore() {
  log_.reset();
  sqlite3_close(db_);
}

IMWriteAheadLog* IMStore::writeAheadLogForTesting() {
  return log_.get();
}

std::int64_t IMStore::changesForTesting() {
  std::lock_guard lock(mutex_);
  return sqlite3_total_changes64(db_);
}

bool IMStore::exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool IMStore::save(const nlohmann::json& message) {
  const std::string id = message.value("id", "");
  const std::string chatter = message.value("chatter", "");
  const std::int64_t ts = message.value("timestamp", std::int64_t{0});
  const bool incoming = message.value("from", "") == chatter;
  const bool unread = incoming && !message.value("read", false);
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "INSERT OR REPLACE INTO messages(id, chatter, ts, unread, body) "
              "VALUES(?, ?, ?, ?, ?)");
  return s.bind(1, id)
      .bind(2, chatter)
      .bind(3, ts)
      .bind(4, std::int64_t{unread ? 1 : 0})
      .bind(5, platform::json::dump(message))
      .run();
}

bool IMStore::remove(const std::string& messageId) {
  std::lock_guard lock(mutex_);
  return Statement(db_, "DELETE FROM messages WHERE id = ?").bind(1, messageId).run();
}

bool IMStore::removeAll(const std::string& chatter) {
  std::lock_guard lock(mutex_);
  return Statement(db_, "DELETE FROM messages WHERE chatter = ?").bind(1, chatter).run();
}

std::vector<nlohmann::json> IMStore::load(const std::string& chatter, std::int64_t beforeMs,
                                          int limit) {
  std::vector<nlohmann::json> out;
  if (limit <= 0) return out;
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "SELECT body FROM messages WHERE chatter = ? AND ts < ? "
              "ORDER BY ts DESC, rowid DESC LIMIT ?");
  s.bind(1, chatter).bind(2, beforeMs).bind(3, std::int64_t{limit});
  while (s.step() == SQLITE_ROW) {
    if (auto value = parsed(s.text(0))) out.push_back(std::move(*value));
  }
  std::reverse(out.begin(), out.end());
  return out;
}

std::optional<nlohmann::json> IMStore::latest(const std::string& chatter) {
  std::lock_guard lock(mutex_);
  Statement s(db_,
              "SELECT body FROM messages WHERE chatter = ? ORDER BY ts DESC, rowid DESC LIMIT 1");
  s.bind(1, chatter);
  if (s.step() != SQLITE_ROW) return std::nullopt;
  return parsed(s.text(0));
}

std::optional<nlohmann::json> IMStore::find(const std::string& messageId) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT body FROM messages WHERE id = ?");
  s.bind(1, messageId);
  if (s.step() != SQLITE_ROW) return std::nullopt;
  return parsed(s.text(0));
}

int IMStore::unreadCount(const std::string& chatter) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT COUNT(*) FROM messages WHERE chatter = ? AND unread = 1");
  s.bind(1, chatter);
  return s.step() == SQLITE_ROW ? static_cast<int>(s.integer(0)) : 0;
}

void IMStore::ensureConversation(const std::string& chatter, int chatType) {
  std::lock_guard lock(mutex_);
  Statement(db_, "INSERT OR IGNORE INTO conversations(chatter, chat_type) VALUES(?, ?)")
      .bind(1, chatter)
      .bind(2, std::int64_t{chatType})
      .run();
}

bool IMStore::hasConversation(const std::string& chatter) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT 1 FROM conversations WHERE chatter = ?");
  s.bind(1, chatter);
  return s.step() == SQLITE_ROW;
}

void IMStore::removeConversation(const std::string& chatter, bool deleteMessages) {
  std::lock_guard lock(mutex_);
  Statement(db_, "DELETE FROM conversations WHERE chatter = ?").bind(1, chatter).run();
  if (deleteMessages) {
    Statement(db_, "DELETE FROM messages WHERE chatter = ?").bind(1, chatter).run();
  }
}

std::vector<std::string> IMStore::conversationChatters() {
  std::vector<std::string> out;
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT chatter FROM conversations ORDER BY chatter");
  while (s.step() == SQLITE_ROW) out.push_back(s.text(0));
  return out;
}

}  // namespace im
