#include "platform/net/ReplyCache.h"

#include <sqlite3.h>

#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"

namespace platform {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS replies("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  bytes BLOB NOT NULL,"
    "  stored_at REAL NOT NULL,"
    "  max_age REAL NOT NULL,"
    "  used INTEGER NOT NULL,"  // recency: larger is more recent
    "  size INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS replies_used ON replies(used);";

bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// One prepared statement, finalized when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return rc_ == SQLITE_OK; }
  int rc() const { return rc_; }
  void bind(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bindBlob(int index, std::string_view bytes) {
    sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  }
  void bind(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
  void bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() {
    if (!ok()) return rc_;
    rc_ = sqlite3_step(stmt_);
    return rc_;
  }
  std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  double real(int column) const { return sqlite3_column_double(stmt_, column); }
  std::string text(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

}  // namespace

struct ReplyCache::Db {
  std::mutex mutex;
  sqlite3* handle = nullptr;
  std::filesystem::path path;

  ~Db() { close(); }

  void close() {
    if (handle) sqlite3_close_v2(handle);
    handle = nullptr;
  }

  int exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

  // Opens `path` and checks it; returns the first failing result code.
  int openFile(const std::string& file) {
    close();
    int rc =
        sqlite3_open_v2(file.c_str(), &handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return rc;
    // Another process (a second app instance, a test's child) may hold the
    // write lock briefly; wait for it rather than failing the write.
    sqlite3_busy_timeout(handle, 2000);
    if ((rc = exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return rc;
    // In WAL mode NORMAL keeps every commit atomic; only the last commits
    // before a power cut may be lost, which a cache can afford.
    if ((rc = exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return rc;
    Statement check(handle, "PRAGMA quick_check");
    rc = check.step();
    if (rc != SQLITE_ROW) return rc;
    if (check.text(0) != "ok") return SQLITE_CORRUPT;
    return exec(kSchema);
  }

  void open() {
    int rc = openFile(path.string());
    if (rc == SQLITE_OK) return;
    if (isDamage(rc)) {
      setAside();
      rc = openFile(path.string());
      if (rc == SQLITE_OK) return;
    }
    log("reply cache: cannot open " + path.string() + " (" + sqlite3_errstr(rc) +
        "); keeping replies in memory for this run");
    if (openFile(":memory:") != SQLITE_OK) close();
  }

  void setAside() {
    close();
    std::error_code ec;
    auto aside = path;
    aside += ".damaged";
    std::filesystem::rename(path, aside, ec);
    if (ec) std::filesystem::remove(path, ec);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      auto companion = path;
      companion += suffix;
      std::filesystem::remove(companion, ec);
    }
    log("reply cache: " + path.string() + " was damaged; set aside as " + aside.string() +
        " and started afresh");
  }

  // After a failed statement: a damaged file is replaced at once, so the
  // next call works on a fresh one.
  void recoverFrom(int rc) {
    if (isDamage(rc)) {
      setAside();
      open();
    }
  }
};

std::shared_ptr<ReplyCache> ReplyCache::shared() {
  static SharedObject<ReplyCache> slot({
      .stage = SharedObjectStage::Service,
      .make =
          [] {
            std::uint64_t cap = kDefaultMaxBytes;
            if (auto setting = Settings::shared().number(kMaxBytesSetting);
                setting && *setting >= 1) {
              cap = static_cast<std::uint64_t>(*setting);
            }
            return open(AppFolders::ensure(AppFolders::caches()) / "replies.sqlite", cap);
          },
  });
  return slot.get();
}

std::shared_ptr<ReplyCache> ReplyCache::open(const std::filesystem::path& path,
                                             std::uint64_t maxBytes) {
  // The constructor is private, so make_shared cannot reach it.
  return std::shared_ptr<ReplyCache>(new ReplyCache(path, maxBytes));
}

ReplyCache::ReplyCache(std::filesystem::path path, std::uint64_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes), db_(std::make_unique<Db>()) {
  db_->path = path_;
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  db_->open();
}

ReplyCache::~ReplyCache() = default;

bool ReplyCache::put(std::string_view key, std::string_view bytes, double storedAt, double maxAge) {
  const std::uint64_t size = key.size() + bytes.size();
  if (size > maxBytes_) return false;
  std::lock_guard lock(db_->mutex);
  if (!db_->handle) return false;

  int rc = db_->exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    db_->recoverFrom(rc);
    return false;
  }
  auto fail = [&](int code) {
    db_->exec("ROLLBACK");
    db_->recoverFrom(code);
    return false;
  };

  {
    Statement insert(db_->handle,
                     "INSERT OR REPLACE INTO replies(key, bytes, stored_at, max_age, used, size) "
                     "VALUES(?1, ?2, ?3, ?4, (SELECT IFNULL(MAX(used), 0) + 1 FROM replies), ?5)");
    insert.bind(1, key);
    insert.bindBlob(2, bytes);
    insert.bind(3, storedAt);
    insert.bind(4, maxAge);
    insert.bind(5, static_cast<std::int64_t>(size));
    if ((rc = insert.step()) != SQLITE_DONE) return fail(rc);
  }

  std::uint64_t total = 0;
  {
    Statement sum(db_->handle, "SELECT IFNULL(SUM(size), 0) FROM replies");
    if ((rc = sum.step()) != SQLITE_ROW) return fail(rc);
    total = static_cast<std::uint64_t>(sum.integer(0));
  }
  if (total > maxBytes_) {
    std::vector<std::pair<std::string, std::uint64_t>> victims;
    {
      Statement oldest(db_->handle,
                       "SELECT key, size FROM replies WHERE key <> ?1 ORDER BY used ASC");
      oldest.bind(1, key);
      while (total > maxBytes_ && (rc = oldest.step()) == SQLITE_ROW) {
        auto victimSize = static_cast<std::uint64_t>(oldest.integer(1));
        victims.emplace_back(oldest.text(0), victimSize);
        total -= victimSize;
      }
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    }
    for (const auto& victim : victims) {
      Statement erase(db_->handle, "DELETE FROM replies WHERE key = ?1");
      erase.bind(1, victim.first);
      if ((rc = erase.step()) != SQLITE_DONE) return fail(rc);
    }
  }

  if ((rc = db_->exec("COMMIT")) != SQLITE_OK) return fail(rc);
  return true;
}

std::optional<ReplyCache::Entry> ReplyCache::get(std::string_view key) {
  std::lock_guard lock(db_->mutex);
  if (!db_->handle) return std::nullopt;
  Entry entry;
  {
    Statement find(db_->handle, "SELECT bytes, stored_at, max_age FROM replies WHERE key = ?1");
    find.bind(1, key);
    int rc = find.step();
    if (rc != SQLITE_ROW) {
      if (rc != SQLITE_DONE) db_->recoverFrom(rc);
      return std::nullopt;
    }
    entry.bytes = find.text(0);
    entry.storedAt = find.real(1);
    entry.maxAge = find.real(2);
  }
  entry.fresh = RunLoop::main().now() < entry.storedAt + entry.maxAge;

  Statement touch(db_->handle,
                  "UPDATE replies SET used = (SELECT MAX(used) + 1 FROM replies) WHERE key = ?1");
  touch.bind(1, key);
  if (int rc = touch.step(); rc != SQLITE_DONE) db_->recoverFrom(rc);
  return entry;
}

void ReplyCache::remove(std::string_view key) {
  std::lock_guard lock(db_->mutex);
  if (!db_->handle) return;
  Statement erase(db_->handle, "DELETE FROM replies WHERE key = ?1");
  erase.bind(1, key);
  if (int rc = erase.step(); rc != SQLITE_DONE) db_->recoverFrom(rc);
}

void ReplyCache::clear() {
  std::lock_guard lock(db_->mutex);
  if (!db_->handle) return;
  if (int rc = db_->exec("DELETE FROM replies"); rc != SQLITE_OK) db_->recoverFrom(rc);
}

std::uint64_t ReplyCache::totalBytes() {
  std::lock_guard lock(db_->mutex);
  if (!db_->handle) return 0;
  Statement sum(db_->handle, "SELECT IFNULL(SUM(size), 0) FROM replies");
  int rc = sum.step();
  if (rc != SQLITE_ROW) {
    db_->recoverFrom(rc);
    return 0;
  }
  return static_cast<std::uint64_t>(sum.integer(0));
}

}  // namespace platform
