// WorkQueue: up to a few worker threads over a first-in, first-out list of
// jobs, each tied to a cancellable operation (the platform's stand-in for an
// operation queue). A worker is made when a job finds none free, so a queue
// that never gets work costs no thread. The image cache's disk work and the picture decoder run
// on such queues. Jobs must hold no reference whose last release would run a
// view's, delegate's or downloader's destructor off the main thread: they
// post their results to the main run loop.
//
// Ownership: one owner (unique_ptr); the destructor drops the waiting jobs
// and joins the workers after the running jobs end. Thread: any.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// One queued job's cancellation: set from any thread, read by the job and by
// whoever waits for its result.
class WorkOperation {
 public:
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }

 private:
  std::atomic<bool> cancelled_{false};
};

class WorkQueue {
 public:
  // At most `workers` jobs run at once.
  explicit WorkQueue(int workers);
  ~WorkQueue();
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  // A job whose operation is cancelled before it starts is skipped, unless it
  // must run to report back (`always`).
  void add(std::shared_ptr<WorkOperation> op, std::function<void()> job, bool always = false);
  // Cancels and drops what has not started.
  void cancelAll();
  // While suspended, no job starts; running ones finish.
  void setSuspendedForTesting(bool suspended);
  // Returns once no job runs and none waits (waiting jobs of a suspended
  // queue are run first): what was added before has then finished.
  void waitUntilIdle();
  // Whether no job runs and none waits, now.
  bool isIdle();
  // The worker threads made so far.
  std::size_t workersForTesting();

 private:
  struct Job {
    std::shared_ptr<WorkOperation> op;
    std::function<void()> work;
    bool always = false;
  };
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  int running_ = 0;
  bool draining_ = false;
  std::deque<Job> jobs_;
  bool suspended_ = false;
  bool stopping_ = false;
  const std::size_t maxWorkers_;
  // Only grows, under mutex_, until stopping_.
  std::vector<std::thread> threads_;
};

}  // namespace platform
