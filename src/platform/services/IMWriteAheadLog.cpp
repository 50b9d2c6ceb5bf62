#include "platform/services/IMWriteAheadLog.h"

#include <sqlite3.h>

#include <string_view>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/WorkQueue.h"

namespace im {
namespace {

using Clock = std::chrono::steady_clock;

// The log's own table: the worker's commits that start the log write here.
constexpr const char* kLogTable =
    "CREATE TABLE IF NOT EXISTS write_ahead_log("
    "  id INTEGER PRIMARY KEY CHECK(id = 1),"
    "  starts INTEGER NOT NULL)";
constexpr const char* kLogStart =
    "INSERT INTO write_ahead_log(id, starts) VALUES(1, 1)"
    " ON CONFLICT(id) DO UPDATE SET starts = starts + 1";

// The first tries come soon, since a log start holds the lock for one small
// write and a sync; later ones less often, so a long wait costs little.
constexpr std::chrono::microseconds kFirstPause{50};
constexpr std::chrono::microseconds kLaterPause{500};
constexpr int kFirstTries = 40;

// The current wait of this thread, and all it has waited before.
thread_local Clock::time_point waitStart;
thread_local Clock::time_point waitedUntil;
thread_local Clock::duration waitedInAll{};

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool switchToLog(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) != SQLITE_OK) {
    return false;
  }
  bool wal = false;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* mode = sqlite3_column_text(stmt, 0);
    wal = mode && std::string_view(reinterpret_cast<const char*>(mode)) == "wal";
  }
  sqlite3_finalize(stmt);
  return wal;
}

std::shared_ptr<platform::WorkOperation> operation() {
  return std::make_shared<platform::WorkOperation>();
}

}  // namespace

std::unique_ptr<IMWriteAheadLog> IMWriteAheadLog::attach(sqlite3* db, const std::string& file,
                                                         LogStart start) {
  if (!db) return nullptr;
  // Before the switch too: another connection to the file (a store of the
  // same account still closing) may hold its lock as this one opens.
  sqlite3_busy_handler(db, &IMWriteAheadLog::waitForLock, nullptr);
  if (!switchToLog(db)) {
    sqlite3_busy_handler(db, nullptr, nullptr);
    platform::log("chat store: a file stays in rollback-journal mode");
    return nullptr;
  }
  exec(db, "PRAGMA synchronous=NORMAL");
  std::unique_ptr<IMWriteAheadLog> log(new IMWriteAheadLog(db, file, start));
  // Replaces SQLite's automatic checkpoint, which would fold the log back
  // inside a commit, syncs and all.
  sqlite3_wal_hook(db, &IMWriteAheadLog::logGrew, log.get());
  if (start == LogStart::Ahead) {
    log->worker_->add(operation(), [self = log.get()] { self->startLog(); });
  }
  return log;
}

void IMWriteAheadLog::attachReader(sqlite3* db) {
  if (db) sqlite3_busy_handler(db, &IMWriteAheadLog::waitForLock, nullptr);
}

IMWriteAheadLog::IMWriteAheadLog(sqlite3* db, std::string file, LogStart start)
    : db_(db),
      file_(std::move(file)),
      start_(start),
      worker_(std::make_unique<platform::WorkQueue>(1)) {}

IMWriteAheadLog::~IMWriteAheadLog() {
  sqlite3_wal_hook(db_, nullptr, nullptr);
  bool handedOver = false;
  if (start_ == LogStart::Ahead) {
    worker_->add(
        operation(), [this, &handedOver] { handedOver = handOverLog(); }, true);
    worker_->waitUntilIdle();
  }
  worker_.reset();
  // Not the last connection to the file, so closing it folds nothing back:
  // the owner's connection, closed next, does, unless the log is handed over.
  sqlite3_close(checkpointer_);
  if (handedOver) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

int IMWriteAheadLog::waitForLock(void* /*unused*/, int tries) {
  const auto now = Clock::now();
  if (tries == 0) {
    waitStart = now;
    waitedUntil = now;
  }
  if (now - waitStart >= kBusyLimit) return 0;
  std::this_thread::sleep_for(tries < kFirstTries ? kFirstPause : kLaterPause);
  // Counted up to the retry that follows, whether it then gets the lock or
  // comes back here.
  const auto after = Clock::now();
  waitedInAll += after - waitedUntil;
  waitedUntil = after;
  return 1;
}

std::chrono::nanoseconds IMWriteAheadLog::lockWaitsOfThisThread() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(waitedInAll);
}

int IMWriteAheadLog::logGrew(void* self, sqlite3* /*db*/, const char* /*name*/, int pages) {
  if (pages >= kCheckpointPages) static_cast<IMWriteAheadLog*>(self)->checkpointSoon();
  return SQLITE_OK;
}

void IMWriteAheadLog::checkpointSoon() {
  if (scheduled_.exchange(true)) return;
  worker_->add(operation(), [this] { checkpoint(); });
}

void IMWriteAheadLog::waitUntilIdleForTesting() {
  worker_->waitUntilIdle();
}

bool IMWriteAheadLog::openCheckpointer() {
  if (checkpointer_) return true;
  if (sqlite3_open_v2(file_.c_str(), &checkpointer_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(checkpointer_);
    checkpointer_ = nullptr;
    platform::log("chat store: the checkpoint connection cannot open its file");
    return false;
  }
  sqlite3_busy_handler(checkpointer_, &IMWriteAheadLog::waitForLock, nullptr);
  exec(checkpointer_, "PRAGMA synchronous=NORMAL");
  return true;
}

void IMWriteAheadLog::checkpoint() {
  scheduled_ = false;
  if (!openCheckpointer()) return;
  int logFrames = 0;
  int folded = 0;
  // PASSIVE: folds back what no reader still needs and never waits for
  // writers or readers; whatever it leaves, the next round takes.
  if (sqlite3_wal_checkpoint_v2(checkpointer_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                &folded) != SQLITE_OK) {
    return;
  }
  ++checkpoints_;
  if (folded == logFrames) startLog();
}

// Only a log wholly folded back is handed over: every commit of the owner's
// is then in the file and synced, and what the next session finds in the
// log is the start alone.
bool IMWriteAheadLog::handOverLog() {
  scheduled_ = false;
  if (!openCheckpointer()) return false;
  int logFrames = 0;
  int folded = 0;
  if (sqlite3_wal_checkpoint_v2(checkpointer_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                &folded) != SQLITE_OK ||
      logFrames < 0 || folded != logFrames) {
    return false;
  }
  ++checkpoints_;
  startLog();
  return true;
}

// A log that is empty or wholly folded back is started again by the next
// commit, which syncs the new header: a commit of this thread's takes that
// sync here. The commit counts the starts in the log's own table, the only
// thing this connection writes.
void IMWriteAheadLog::startLog() {
  if (!openCheckpointer()) return;
  if (!exec(checkpointer_, kLogTable) || !exec(checkpointer_, kLogStart)) {
    platform::log("chat store: the worker cannot start the log");
    return;
  }
  ++logStarts_;
}

}  // namespace im
