// IMWriteAheadLog: keeps one of the chat stand-in's SQLite files (an
// account's messages, the service's accounts) in write-ahead-log mode and
// moves its syncs off the thread that writes.
//
// The connection commits with synchronous=NORMAL: a commit appends its pages
// to the -wal file and returns without an fsync. Folding the log back into
// the file (a checkpoint, which syncs the log, then the file) is taken from
// SQLite's automatic checkpoint, which would run inside a commit, and runs
// PASSIVE on a worker thread of this object, through a connection of its
// own, once the log has grown by kCheckpointPages. An empty or wholly folded
// log is started again by the next commit, which syncs the new log's header
// once; the worker starts it itself right after each checkpoint (and at
// attach, for a file that a session surely writes), so that sync too stays
// off the committing thread unless a commit comes first. The worker's commit
// goes to a one-row table of this object's own ("write_ahead_log", made on
// the first start): it writes nothing the file's owner keeps, neither its
// rows nor the file's user version, which stays the owner's to set.
//
// A connection that meets another's write lock waits for it in steps of a
// fraction of a millisecond (SQLite's own wait sleeps 1, 2, 5, 10 ms …, so
// a lock held for 1.1 ms would cost 3), at most kBusyLimit; the time each
// thread spent so waiting is kept for the store's figures.
//
// The end of a session: a file the next session will write again (one
// attached with LogStart::Ahead) has its log folded back and started again
// by the worker while the owner ends this object, and the owner's close
// then leaves that started log in place (SQLite's checkpoint on close
// turned off) rather than folding and deleting it. The next session's
// commits then append to it from the first one on: no header sync, so no
// commit of the owner's waits for the worker's at login. When the worker
// cannot fold the whole log, the close folds it as SQLite does. Other
// files are folded back by the close on the closing thread.
//
// What a crash can lose: a process that dies keeps every commit (they are in
// the -wal file, which the next open reads back). A machine that loses power
// or crashes may lose the commits since the last checkpoint, but never
// leaves a corrupt file: the log's frames carry checksums and a torn tail is
// dropped at the next open. A normal exit leaves every commit of the owner's
// in the file, folded back and synced; a log left for the next session holds
// only the worker's own start.
//
// Ownership: the store that owns the connection owns this object and ends it
// before closing the connection. Thread: attach() and the destructor on the
// connection owner's thread; commits may come from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

struct sqlite3;

namespace platform {
class WorkQueue;
}

namespace im {

class IMWriteAheadLog {
 public:
  // Pages the log may hold before the worker folds it back: large enough that
  // a chat session seldom restarts the log, small enough to stay a few MB.
  static constexpr int kCheckpointPages = 1000;
  // How long a commit waits for another connection's write lock before it
  // fails: a log start or a checkpoint's sync takes milliseconds, never this.
  static constexpr std::chrono::milliseconds kBusyLimit{2000};

  enum class LogStart {
    // The worker starts the log at once, and at the end of the session for
    // the next one: for a file every session writes.
    Ahead,
    // The first commit starts it: for a file seldom written, whose log would
    // otherwise hold a frame to fold back at every close.
    AtFirstCommit,
  };

  // Switches `db`, open on `file`, to write-ahead logging with
  // synchronous=NORMAL (a new file, or an older one in rollback-journal
  // mode, is converted here, once, with the syncs of a rollback-journal
  // commit) and takes over its checkpoints. None, with `db` left as it was,
  // when the file refuses the mode.
  static std::unique_ptr<IMWriteAheadLog> attach(sqlite3* db, const std::string& file,
                                                 LogStart start);
  // Another connection of the owner's to the file, one that only reads: it
  // waits for other connections' locks as the owner's does.
  static void attachReader(sqlite3* db);
  ~IMWriteAheadLog();
  IMWriteAheadLog(const IMWriteAheadLog&) = delete;
  IMWriteAheadLog& operator=(const IMWriteAheadLog&) = delete;

  // Folds the log back now, on the worker; waitUntilIdleForTesting() then
  // returns once it has run.
  void checkpointSoon();
  void waitUntilIdleForTesting();
  int checkpointsForTesting() const { return checkpoints_; }
  // Times the worker has started the log.
  int logStartsForTesting() const { return logStarts_; }

  // What the calling thread has waited, all told, for write locks of other
  // connections to files with a log (a figure that only grows).
  static std::chrono::nanoseconds lockWaitsOfThisThread();

 private:
  IMWriteAheadLog(sqlite3* db, std::string file, LogStart start);
  static int logGrew(void* self, sqlite3* db, const char* name, int pages);
  static int waitForLock(void* unused, int tries);
  // On the worker.
  void checkpoint();
  void startLog();
  bool openCheckpointer();
  // Folds the whole log back and starts the next; false when it could not.
  bool handOverLog();

  sqlite3* db_;
  std::string file_;
  LogStart start_;
  // The worker's connection; only the worker touches it until the end.
  sqlite3* checkpointer_ = nullptr;
  std::atomic<bool> scheduled_{false};
  std::atomic<int> checkpoints_{0};
  std::atomic<int> logStarts_{0};
  std::unique_ptr<platform::WorkQueue> worker_;
};

}  // namespace im
