#include "platform/net/ReplyCache.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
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

// Entries are found by a 64-bit digest of their key, each row keeping its
// whole key to tell a digest's keys apart: keys are long (an address, its
// parameters, the user) and alike, and an index of them grew with the
// cache until a burst of stores rewrote several times the pages its
// replies took.
//
// The rowid is the order of use: storing under a key, or reading it, moves
// its row to the end, so the least recently used entries are the first
// rows and eviction takes them from the front. Nothing else orders the
// rows, so a store writes the page its row leaves, the pages at the end
// (which a burst's rows share) and one page of the small digest index;
// an index of use, or an entry changed where it stood, had every store of
// a large cache rewrite pages scattered through the file (its index's and
// its row's neighbours').
//
// The bytes counted against the cap are kept in a row of their own, so an
// open, or a write after another process wrote, reads one row instead of
// summing the file.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS replies_by_use("
    "  key_digest INTEGER NOT NULL,"
    "  key TEXT NOT NULL,"
    "  bytes BLOB NOT NULL,"
    "  stored_at REAL NOT NULL,"
    "  max_age REAL NOT NULL,"
    "  size INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS replies_by_use_digest ON replies_by_use(key_digest);"
    "CREATE TABLE IF NOT EXISTS reply_totals("
    "  id INTEGER PRIMARY KEY CHECK (id = 1),"
    "  bytes INTEGER NOT NULL);";

// The tables of earlier versions, oldest first, each with the recency mark
// `used` (larger is more recent): their rows are moved over once, in their
// order of use, then they go. The first had the key as its primary key; the
// second found keys by their digest and kept an index of use.
constexpr const char* kEarlierTables[] = {"replies", "reply_entries"};

// FNV-1a over the key's bytes, as a signed 64-bit value (SQLite's integer);
// kept in the file, so it never changes.
std::int64_t keyDigest(std::string_view key) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return static_cast<std::int64_t>(h);
}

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
    prepared_ = rc_ == SQLITE_OK;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Whether it was prepared: it may then be stepped row after row.
  bool ok() const { return prepared_; }
  int rc() const { return rc_; }
  void bind(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void bindBlob(int index, std::string_view bytes) {
    sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  }
  void bind(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
  void bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    rc_ = prepared_ ? SQLITE_OK : rc_;
  }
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
  bool prepared_ = false;
};

}  // namespace

struct ReplyCache::Db {
  std::mutex mutex;
  sqlite3* handle = nullptr;
  std::filesystem::path path;
  // Statements kept prepared for the life of the connection, by their text.
  std::unordered_map<const char*, sqlite3_stmt*> prepared;
  // The bytes counted against the cap, kept by the cache's thread between
  // its transactions; read again from the file's count when another
  // connection (another process) has committed since (PRAGMA
  // data_version), and written back to it by each transaction that moved
  // it (`stored`: the file's count as last read or written).
  std::uint64_t total = 0;
  std::uint64_t stored = 0;
  std::int64_t seenVersion = -1;

  ~Db() { close(); }

  void close() {
    for (auto& [sql, statement] : prepared) sqlite3_finalize(statement);
    prepared.clear();
    seenVersion = -1;
    if (handle) sqlite3_close_v2(handle);
    handle = nullptr;
  }

  int exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

  // The statement for `sql` (a string literal), reset and unbound; null when
  // it cannot be prepared (rc then says why).
  sqlite3_stmt* statement(const char* sql, int& rc) {
    auto found = prepared.find(sql);
    if (found != prepared.end()) {
      sqlite3_reset(found->second);
      sqlite3_clear_bindings(found->second);
      rc = SQLITE_OK;
      return found->second;
    }
    sqlite3_stmt* made = nullptr;
    rc = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &made, nullptr);
    if (rc != SQLITE_OK) return nullptr;
    prepared.emplace(sql, made);
    return made;
  }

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
    return prepareTables();
  }

  // Makes the tables, moves the entries of an earlier version's tables
  // over and counts the bytes of a file that has no count yet, in one
  // transaction: a second process opening the same file at the same time
  // finds either the earlier layout or the finished one, never half of
  // each.
  int prepareTables() {
    // A file already in this layout is only read: an open takes no write
    // lock that another process's open or writes would wait for.
    int rc = isPrepared();
    if (rc != SQLITE_DONE) return rc;
    if ((rc = exec("BEGIN IMMEDIATE")) != SQLITE_OK) return rc;
    rc = exec(kSchema);
    for (const char* table : kEarlierTables) {
      if (rc == SQLITE_OK) rc = moveEntriesOf(table);
    }
    if (rc == SQLITE_OK) rc = countBytesOnce();
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    if (rc != SQLITE_OK) exec("ROLLBACK");
    return rc;
  }

  // SQLITE_ROW when the table `name` exists, SQLITE_DONE when not.
  int findTable(const char* name) {
    Statement exists(handle, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    exists.bind(1, std::string_view(name));
    return exists.step();
  }

  // SQLITE_OK when the file has this layout's tables, none of an earlier
  // one and its count; SQLITE_DONE when something is to be done.
  int isPrepared() {
    int rc;
    for (const char* table : {"replies_by_use", "reply_totals"}) {
      if ((rc = findTable(table)) != SQLITE_ROW) return rc;
    }
    for (const char* table : kEarlierTables) {
      if ((rc = findTable(table)) != SQLITE_DONE) return rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }
    Statement counted(handle, "SELECT 1 FROM reply_totals");
    rc = counted.step();
    return rc == SQLITE_ROW ? SQLITE_OK : rc;
  }

  // Moves the rows of the earlier table `table` to the end of the table of
  // use, least recently used first, and drops it (with its indexes).
  int moveEntriesOf(const char* table) {
    // The look-up is done with before the earlier table is dropped: a
    // statement still running would hold it.
    int rc = findTable(table);
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_ROW) return rc;
    const std::string name = table;  // one of kEarlierTables, never outside input
    {
      Statement rows(handle, ("SELECT key, bytes, stored_at, max_age, size FROM " + name +
                              " ORDER BY used ASC")
                                 .c_str());
      Statement insert(handle,
                       "INSERT INTO replies_by_use(key_digest, key, bytes, stored_at, max_age, "
                       "size) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
      while ((rc = rows.step()) == SQLITE_ROW) {
        const std::string key = rows.text(0);
        insert.reset();
        insert.bind(1, keyDigest(key));
        insert.bind(2, std::string_view(key));
        insert.bindBlob(3, rows.text(1));
        insert.bind(4, rows.real(2));
        insert.bind(5, rows.real(3));
        insert.bind(6, rows.integer(4));
        if ((rc = insert.step()) != SQLITE_DONE) break;
      }
    }
    if (rc != SQLITE_DONE) return rc;
    if ((rc = exec(("DROP TABLE " + name).c_str())) != SQLITE_OK) return rc;
    // The entries moved over change the count.
    return exec("DELETE FROM reply_totals");
  }

  // A file without a count (a new one, or one just moved over) gets one:
  // the only time the entries are summed.
  int countBytesOnce() {
    int rc;
    {
      Statement counted(handle, "SELECT 1 FROM reply_totals");
      rc = counted.step();
    }
    if (rc == SQLITE_ROW) return SQLITE_OK;
    if (rc != SQLITE_DONE) return rc;
    return exec(
        "INSERT INTO reply_totals(id, bytes) SELECT 1, IFNULL(SUM(size), 0) FROM replies_by_use");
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

  // Inside a write transaction: reads the count again when the file may
  // have changed under another connection.
  int refreshTotals();
  // Inside a write transaction, last: writes the count back when it moved.
  int storeTotals();
  // The writes of one batch, inside the caller's transaction. SQLITE_OK or
  // the first failing result code.
  int put(const std::string& key, const std::string& bytes, double storedAt, double maxAge,
          std::uint64_t maxBytes);
  int remove(const std::string& key);
  int clear();
  int touch(const std::string& key);
};

// What the cache's thread is handed: one write.
struct ReplyCache::Job {
  enum class Kind { Open, Put, Remove, Clear, Touch };
  Kind kind;
  std::string key;
  std::string bytes;
  double storedAt = 0;
  double maxAge = 0;
};

// The cache's own thread: runs handed-over writes in order. Writes handed
// over close together (replies of one screen, a burst of uses) share one
// transaction: the first one opens a short window, and what arrives within
// it lands with it, so the thread wakes and commits once per burst. A
// flush (every read) ends the window at once.
struct ReplyCache::Writer {
  static constexpr auto kBatchWindow = std::chrono::milliseconds(4);

  Db& db;
  const std::uint64_t maxBytes;
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable drained;
  std::vector<Job> jobs;
  bool busy = false;
  bool urgent = false;
  bool stopping = false;
  std::thread thread;

  Writer(Db& d, std::uint64_t cap) : db(d), maxBytes(cap), thread([this] { run(); }) {}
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
    bool first;
    {
      std::lock_guard lock(mutex);
      jobs.push_back(std::move(job));
      // Only a thread asleep with nothing to do needs waking: one that is
      // gathering a batch or writing one looks at the queue again.
      first = jobs.size() == 1 && !busy;
    }
    if (first) wake.notify_one();
  }

  void flush() {
    std::unique_lock lock(mutex);
    if (jobs.empty() && !busy) return;
    urgent = true;
    wake.notify_one();
    drained.wait(lock, [this] { return jobs.empty() && !busy; });
  }

  void run() {
    std::unique_lock lock(mutex);
    std::vector<Job> batch;
    for (;;) {
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      if (jobs.empty()) break;  // stopping, with nothing left
      if (!urgent && !stopping) {
        wake.wait_for(lock, kBatchWindow, [this] { return stopping || urgent; });
      }
      urgent = false;
      batch.swap(jobs);
      busy = true;
      lock.unlock();
      runBatch(batch);
      batch.clear();
      lock.lock();
      busy = false;
      if (jobs.empty()) drained.notify_all();
    }
    drained.notify_all();
  }

  void runBatch(const std::vector<Job>& batch) {
    std::lock_guard lock(db.mutex);
    std::size_t begin = 0;
    while (begin < batch.size()) {
      if (batch[begin].kind == Job::Kind::Open) {
        if (db.path.has_parent_path()) PrivateFiles::createDirectories(db.path.parent_path());
        db.open();
        ++begin;
        continue;
      }
      std::size_t end = begin;
      while (end < batch.size() && batch[end].kind != Job::Kind::Open) ++end;
      writeAll(batch, begin, end);
      begin = end;
    }
  }

  // Jobs [begin, end) in one transaction. When it fails, it is rolled back
  // and, after a damaged file was replaced, run again on the new one; any
  // other failure runs each job in a transaction of its own, so one failing
  // write does not take the others with it.
  void writeAll(const std::vector<Job>& batch, std::size_t begin, std::size_t end) {
    if (!db.handle) return;
    int rc = transaction(batch, begin, end);
    if (rc == SQLITE_OK) return;
    if (db.recoverFrom(rc)) {
      if (db.handle) transaction(batch, begin, end);
      return;
    }
    if (end - begin == 1) return;
    for (std::size_t i = begin; i < end && db.handle; ++i) {
      if (int one = transaction(batch, i, i + 1); one != SQLITE_OK && db.recoverFrom(one)) {
        if (db.handle) transaction(batch, i, i + 1);
      }
    }
  }

  int transaction(const std::vector<Job>& batch, std::size_t begin, std::size_t end) {
    int rc = db.exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    if ((rc = db.refreshTotals()) == SQLITE_OK) {
      for (std::size_t i = begin; i < end && rc == SQLITE_OK; ++i) {
        const Job& job = batch[i];
        switch (job.kind) {
          case Job::Kind::Put:
            rc = db.put(job.key, job.bytes, job.storedAt, job.maxAge, maxBytes);
            break;
          case Job::Kind::Remove:
            rc = db.remove(job.key);
            break;
          case Job::Kind::Clear:
            rc = db.clear();
            break;
          case Job::Kind::Touch:
            rc = db.touch(job.key);
            break;
          case Job::Kind::Open:
            break;
        }
      }
    }
    if (rc == SQLITE_OK) rc = db.storeTotals();
    if (rc == SQLITE_OK) rc = db.exec("COMMIT");
    if (rc != SQLITE_OK) {
      db.exec("ROLLBACK");
      db.seenVersion = -1;  // the count may have moved with the rolled-back writes
    }
    return rc;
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
  writer_ = std::make_unique<Writer>(*db_, maxBytes_);
  writer_->hand(Job{Job::Kind::Open, {}, {}, 0, 0});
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
  writer_->hand(Job{Job::Kind::Put, std::string(key), std::string(bytes), storedAt, maxAge});
  return true;
}

int ReplyCache::Db::refreshTotals() {
  int rc;
  sqlite3_stmt* version = statement("PRAGMA data_version", rc);
  if (!version) return rc;
  // Every statement is reset once read: one left on a row would hold its
  // read transaction, and with it an old view of the file, open.
  rc = sqlite3_step(version);
  const std::int64_t now = sqlite3_column_int64(version, 0);
  sqlite3_reset(version);
  if (rc != SQLITE_ROW) return rc;
  if (now == seenVersion) return SQLITE_OK;
  sqlite3_stmt* count = statement("SELECT bytes FROM reply_totals", rc);
  if (!count) return rc;
  rc = sqlite3_step(count);
  stored = total = static_cast<std::uint64_t>(sqlite3_column_int64(count, 0));
  sqlite3_reset(count);
  if (rc == SQLITE_DONE) {
    // Every open makes the count; only a file changed by hand lacks it.
    rc = countBytesOnce();
    seenVersion = -1;
    return rc == SQLITE_OK ? refreshTotals() : rc;
  }
  if (rc != SQLITE_ROW) return rc;
  seenVersion = now;
  return SQLITE_OK;
}

int ReplyCache::Db::storeTotals() {
  if (total == stored) return SQLITE_OK;
  int rc;
  sqlite3_stmt* count = statement("UPDATE reply_totals SET bytes = ?1", rc);
  if (!count) return rc;
  sqlite3_bind_int64(count, 1, static_cast<std::int64_t>(total));
  rc = sqlite3_step(count);
  sqlite3_reset(count);
  if (rc != SQLITE_DONE) return rc;
  stored = total;
  return SQLITE_OK;
}

namespace {

// Binds the key's digest to ?1 and the key to ?2.
void bindKey(sqlite3_stmt* statement, const std::string& key) {
  sqlite3_bind_int64(statement, 1, keyDigest(key));
  sqlite3_bind_text(statement, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

}  // namespace

int ReplyCache::Db::put(const std::string& key, const std::string& bytes, double storedAt,
                        double maxAge, std::uint64_t maxBytes) {
  const std::uint64_t size = key.size() + bytes.size();
  // What was stored under the key goes, and the reply takes a new row at
  // the end: the most recently used.
  int rc = remove(key);
  if (rc != SQLITE_OK) return rc;
  sqlite3_stmt* insert = statement(
      "INSERT INTO replies_by_use(key_digest, key, bytes, stored_at, max_age, size) "
      "VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
      rc);
  if (!insert) return rc;
  bindKey(insert, key);
  sqlite3_bind_blob64(insert, 3, bytes.data(), bytes.size(), SQLITE_STATIC);
  sqlite3_bind_double(insert, 4, storedAt);
  sqlite3_bind_double(insert, 5, maxAge);
  sqlite3_bind_int64(insert, 6, static_cast<std::int64_t>(size));
  rc = sqlite3_step(insert);
  sqlite3_reset(insert);
  if (rc != SQLITE_DONE) return rc;
  const std::int64_t row = sqlite3_last_insert_rowid(handle);
  total += size;
  if (total <= maxBytes) return SQLITE_OK;

  // The least recently used are the first rows: they go, in one range,
  // until the rest fits. The new row is the last and fits on its own.
  std::int64_t last = 0;
  std::uint64_t left = total;
  {
    sqlite3_stmt* oldest = statement("SELECT rowid, size FROM replies_by_use ORDER BY rowid", rc);
    if (!oldest) return rc;
    while (left > maxBytes && (rc = sqlite3_step(oldest)) == SQLITE_ROW) {
      const std::int64_t victim = sqlite3_column_int64(oldest, 0);
      if (victim == row) break;
      last = victim;
      left -= static_cast<std::uint64_t>(sqlite3_column_int64(oldest, 1));
    }
    sqlite3_reset(oldest);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
  }
  if (last == 0) return SQLITE_OK;
  sqlite3_stmt* erase = statement("DELETE FROM replies_by_use WHERE rowid <= ?1", rc);
  if (!erase) return rc;
  sqlite3_bind_int64(erase, 1, last);
  rc = sqlite3_step(erase);
  sqlite3_reset(erase);
  if (rc != SQLITE_DONE) return rc;
  total = left;
  return SQLITE_OK;
}

int ReplyCache::Db::remove(const std::string& key) {
  int rc;
  sqlite3_stmt* erase =
      statement("DELETE FROM replies_by_use WHERE key_digest = ?1 AND key = ?2 RETURNING size", rc);
  if (!erase) return rc;
  bindKey(erase, key);
  while ((rc = sqlite3_step(erase)) == SQLITE_ROW) {
    total -= static_cast<std::uint64_t>(sqlite3_column_int64(erase, 0));
  }
  sqlite3_reset(erase);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int ReplyCache::Db::clear() {
  int rc = exec("DELETE FROM replies_by_use");
  if (rc == SQLITE_OK) total = 0;
  return rc;
}

int ReplyCache::Db::touch(const std::string& key) {
  int rc;
  sqlite3_stmt* find = statement(
      "SELECT rowid, rowid = (SELECT MAX(rowid) FROM replies_by_use) FROM replies_by_use "
      "WHERE key_digest = ?1 AND key = ?2",
      rc);
  if (!find) return rc;
  bindKey(find, key);
  rc = sqlite3_step(find);
  const std::int64_t row = sqlite3_column_int64(find, 0);
  const bool last = sqlite3_column_int(find, 1) != 0;
  sqlite3_reset(find);
  // Gone since it was read, or already the most recently used.
  if (rc == SQLITE_DONE || (rc == SQLITE_ROW && last)) return SQLITE_OK;
  if (rc != SQLITE_ROW) return rc;
  sqlite3_stmt* move = statement(
      "INSERT INTO replies_by_use(key_digest, key, bytes, stored_at, max_age, size) "
      "SELECT key_digest, key, bytes, stored_at, max_age, size FROM replies_by_use "
      "WHERE rowid = ?1",
      rc);
  if (!move) return rc;
  sqlite3_bind_int64(move, 1, row);
  rc = sqlite3_step(move);
  sqlite3_reset(move);
  if (rc != SQLITE_DONE) return rc;
  sqlite3_stmt* erase = statement("DELETE FROM replies_by_use WHERE rowid = ?1", rc);
  if (!erase) return rc;
  sqlite3_bind_int64(erase, 1, row);
  rc = sqlite3_step(erase);
  sqlite3_reset(erase);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::optional<ReplyCache::Entry> ReplyCache::get(std::string_view key) {
  writer_->flush();
  std::optional<Entry> found = read(key);
  // Recording the use is a write: the cache's thread does it.
  if (found) writer_->hand(Job{Job::Kind::Touch, std::string(key), {}, 0, 0});
  return found;
}

std::optional<ReplyCache::Entry> ReplyCache::read(std::string_view key) {
  std::lock_guard lock(db_->mutex);
  if (!db_->handle) return std::nullopt;
  Entry entry;
  int rc;
  sqlite3_stmt* find = db_->statement(
      "SELECT bytes, stored_at, max_age FROM replies_by_use WHERE key_digest = ?1 AND key = ?2",
      rc);
  if (find) {
    sqlite3_bind_int64(find, 1, keyDigest(key));
    sqlite3_bind_text(find, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    rc = sqlite3_step(find);
  }
  if (rc != SQLITE_ROW) {
    if (find) sqlite3_reset(find);
    if (rc != SQLITE_DONE) db_->recoverFrom(rc);
    return std::nullopt;
  }
  const void* data = sqlite3_column_blob(find, 0);
  const int size = sqlite3_column_bytes(find, 0);
  if (data) entry.bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
  entry.storedAt = sqlite3_column_double(find, 1);
  entry.maxAge = sqlite3_column_double(find, 2);
  sqlite3_reset(find);
  entry.fresh = RunLoop::main().now() < entry.storedAt + entry.maxAge;
  return entry;
}

void ReplyCache::remove(std::string_view key) {
  writer_->hand(Job{Job::Kind::Remove, std::string(key), {}, 0, 0});
}

void ReplyCache::clear() {
  writer_->hand(Job{Job::Kind::Clear, {}, {}, 0, 0});
}

std::uint64_t ReplyCache::totalBytesForTesting() {
  writer_->flush();
  std::lock_guard lock(db_->mutex);
  if (!db_->handle) return 0;
  Statement sum(db_->handle, "SELECT IFNULL(SUM(size), 0) FROM replies_by_use");
  int rc = sum.step();
  if (rc != SQLITE_ROW) {
    db_->recoverFrom(rc);
    return 0;
  }
  return static_cast<std::uint64_t>(sum.integer(0));
}

}  // namespace platform
