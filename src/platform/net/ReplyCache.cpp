#include "platform/net/ReplyCache.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFiles.h"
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

std::atomic<int> gQuickChecks{0};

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
    // Made 0600 before SQLite opens it: SQLite gives its -wal, -shm and
    // -journal files the database's mode.
    if (file != ":memory:" && !PrivateFiles::createFile(file)) return SQLITE_CANTOPEN;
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
    // No check of the whole file here: on a healthy start it would read
    // every page. Damage shows up as a failing statement, and only then is
    // the file checked (recoverFrom).
    return exec(kSchema);
  }

  // The full check of the open file: SQLITE_OK, or why it is not sound.
  int quickCheck() {
    ++gQuickChecks;
    if (!handle) return SQLITE_CANTOPEN;
    Statement check(handle, "PRAGMA quick_check");
    int rc = check.step();
    if (rc != SQLITE_ROW) return rc;
    return check.text(0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
  }

  void open() {
    int rc = openFile(path.string());
    if (rc == SQLITE_OK) return;
    // A failure that does not name damage may still come from it (a page
    // the schema needs cannot be read): the full check decides.
    if (isDamage(rc) || (handle && isDamage(quickCheck()))) {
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

  // After a failed statement: when it found damage and the full check
  // agrees, the file is replaced at once, so the next call works on a fresh
  // one. True when it was replaced.
  bool recoverFrom(int rc) {
    if (!isDamage(rc) || quickCheck() == SQLITE_OK) return false;
    setAside();
    open();
    return true;
  }

  // One put as a transaction: the entry, then eviction down to the cap.
  // SQLITE_OK or the failing result code (rolled back).
  int put(std::string_view key, std::string_view bytes, double storedAt, double maxAge,
          std::uint64_t maxBytes);
};

// The cache's own thread: runs handed-over writes in order.
struct ReplyCache::Writer {
  using Job = std::function<void()>;

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable drained;
  std::deque<Job> jobs;
  bool busy = false;
  bool stopping = false;
  std::thread thread;

  Writer() : thread([this] { run(); }) {}
  ~Writer() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_one();
    thread.join();  // after every job handed over has run
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void hand(Job job) {
    {
      std::lock_guard lock(mutex);
      jobs.push_back(std::move(job));
    }
    wake.notify_one();
  }

  void flush() {
    std::unique_lock lock(mutex);
    drained.wait(lock, [this] { return jobs.empty() && !busy; });
  }

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      if (jobs.empty()) break;  // stopping, with nothing left
      Job job = std::move(jobs.front());
      jobs.pop_front();
      busy = true;
      lock.unlock();
      job();
      job = nullptr;
      lock.lock();
      busy = false;
      if (jobs.empty()) drained.notify_all();
    }
    drained.notify_all();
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
  writer_ = std::make_unique<Writer>();
  writer_->hand([db = db_.get()] {
    if (db->path.has_parent_path()) PrivateFiles::createDirectories(db->path.parent_path());
    std::lock_guard lock(db->mutex);
    db->open();
  });
}

ReplyCache::~ReplyCache() {
  writer_.reset();  // lands every write handed over
}

int ReplyCache::quickChecksForTesting() {
  return gQuickChecks.load();
}

void ReplyCache::flush() {
  writer_->flush();
}

bool ReplyCache::put(std::string_view key, std::string_view bytes, double storedAt, double maxAge) {
  const std::uint64_t size = key.size() + bytes.size();
  if (size > maxBytes_) return false;
  writer_->hand([db = db_.get(), key = std::string(key), bytes = std::string(bytes), storedAt,
                 maxAge, cap = maxBytes_] {
    std::lock_guard lock(db->mutex);
    if (!db->handle) return;
    int rc = db->put(key, bytes, storedAt, maxAge, cap);
    // A damaged file has just been replaced: the entry goes into the new one.
    if (rc != SQLITE_OK && db->recoverFrom(rc) && db->handle) {
      db->put(key, bytes, storedAt, maxAge, cap);
    }
  });
  return true;
}

int ReplyCache::Db::put(std::string_view key, std::string_view bytes, double storedAt,
                        double maxAge, std::uint64_t maxBytes) {
  const std::uint64_t size = key.size() + bytes.size();
  int rc = exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  auto fail = [&](int code) {
    exec("ROLLBACK");
    return code;
  };

  {
    Statement insert(handle,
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
    Statement sum(handle, "SELECT IFNULL(SUM(size), 0) FROM replies");
    if ((rc = sum.step()) != SQLITE_ROW) return fail(rc);
    total = static_cast<std::uint64_t>(sum.integer(0));
  }
  if (total > maxBytes) {
    std::vector<std::pair<std::string, std::uint64_t>> victims;
    {
      Statement oldest(handle, "SELECT key, size FROM replies WHERE key <> ?1 ORDER BY used ASC");
      oldest.bind(1, key);
      while (total > maxBytes && (rc = oldest.step()) == SQLITE_ROW) {
        auto victimSize = static_cast<std::uint64_t>(oldest.integer(1));
        victims.emplace_back(oldest.text(0), victimSize);
        total -= victimSize;
      }
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    }
    for (const auto& victim : victims) {
      Statement erase(handle, "DELETE FROM replies WHERE key = ?1");
      erase.bind(1, victim.first);
      if ((rc = erase.step()) != SQLITE_DONE) return fail(rc);
    }
  }

  if ((rc = exec("COMMIT")) != SQLITE_OK) return fail(rc);
  return SQLITE_OK;
}

std::optional<ReplyCache::Entry> ReplyCache::get(std::string_view key) {
  writer_->flush();
  std::optional<Entry> found = read(key);
  if (found) {
    // Recording the use is a write: the cache's thread does it.
    writer_->hand([db = db_.get(), key = std::string(key)] {
      std::lock_guard lock(db->mutex);
      if (!db->handle) return;
      Statement touch(
          db->handle,
          "UPDATE replies SET used = (SELECT MAX(used) + 1 FROM replies) WHERE key = ?1");
      touch.bind(1, key);
      if (int rc = touch.step(); rc != SQLITE_DONE) db->recoverFrom(rc);
    });
  }
  return found;
}

std::optional<ReplyCache::Entry> ReplyCache::read(std::string_view key) {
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
  return entry;
}

void ReplyCache::remove(std::string_view key) {
  writer_->hand([db = db_.get(), key = std::string(key)] {
    std::lock_guard lock(db->mutex);
    if (!db->handle) return;
    Statement erase(db->handle, "DELETE FROM replies WHERE key = ?1");
    erase.bind(1, key);
    if (int rc = erase.step(); rc != SQLITE_DONE) db->recoverFrom(rc);
  });
}

void ReplyCache::clear() {
  writer_->hand([db = db_.get()] {
    std::lock_guard lock(db->mutex);
    if (!db->handle) return;
    if (int rc = db->exec("DELETE FROM replies"); rc != SQLITE_OK) db->recoverFrom(rc);
  });
}

std::uint64_t ReplyCache::totalBytes() {
  writer_->flush();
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
