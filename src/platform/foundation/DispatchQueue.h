// DispatchQueue: the platform's stand-in for the phone's dispatch queues.
// The global concurrent queue runs short background jobs (a recording's
// stop and conversion); a serial queue runs its jobs one after another, in
// the order they came (the chat screen keeps one as its message queue).
//
// A job that has a result hands it to a block on the main loop
// (`async(work, done)`): `done` runs through RunLoop::post, and the job's
// captures, `work`'s as well as `done`'s, are released on the main thread,
// so a job may hold views, delegates and completions. A job without a
// result (`async(work)`) releases its captures on its worker, so it must
// hold nothing whose last release belongs to the main thread.
//
// Jobs still waiting when their queue ends are dropped without running (on
// the thread that ends it); running ones finish first.
//
// While a job waits or runs (until its answer is posted), the queue tells
// the main run loop it is busy (a busy probe naming its label), so the UI
// driver's settling and waiting on the manual clock wait for it in real
// time instead of racing past it.
//
// Ownership: the global queue is a shared object of the service stage
// (global()); a serial queue has one owner (serial() answers a unique_ptr),
// and a job never holds its own queue. Thread: any.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/foundation/RunLoop.h"

namespace platform {

class WorkQueue;

class DispatchQueue {
 public:
  // The process's concurrent queue, made on first use.
  static std::shared_ptr<DispatchQueue> global();
  // A new queue with one worker.
  static std::unique_ptr<DispatchQueue> serial(std::string label);

  DispatchQueue(std::string label, int workers);
  ~DispatchQueue();
  DispatchQueue(const DispatchQueue&) = delete;
  DispatchQueue& operator=(const DispatchQueue&) = delete;

  const std::string& label() const { return label_; }

  void async(std::function<void()> work);
  // Runs `work` on the queue, then `done` on the main loop with what `work`
  // answered (nothing when it answers void).
  template <class Work, class Done>
  void async(Work work, Done done);

  // Returns once every job added before has run (their main-loop blocks
  // are then posted, not yet run).
  void waitUntilIdle();
  // Whether no job runs and none waits, now.
  bool isIdleForTesting();
  // The queue under it, which a test suspends to hold work "in flight".
  WorkQueue& workQueueForTesting() { return *queue_; }

 private:
  void add(std::function<void()> work);

  std::string label_;
  int workers_;
  std::unique_ptr<WorkQueue> queue_;
  // Jobs added and not yet through (their answer posted, or run when they
  // have none); shared with the busy probe.
  std::shared_ptr<std::atomic<int>> inFlight_ = std::make_shared<std::atomic<int>>(0);
  int busyProbe_ = 0;
};

template <class Work, class Done>
void DispatchQueue::async(Work work, Done done) {
  using Result = std::invoke_result_t<Work&>;
  struct Job {
    Work work;
    Done done;
    std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
  };
  auto job = std::make_shared<Job>(Job{std::move(work), std::move(done), std::nullopt});
  // The worker keeps no reference once it has posted the job back, so the
  // main thread releases it whichever finishes first.
  add([job = std::move(job)]() mutable {
    if constexpr (std::is_void_v<Result>) {
      job->work();
      job->result.emplace(true);
    } else {
      job->result.emplace(job->work());
    }
    RunLoop::main().post([job = std::move(job)] {
      if constexpr (std::is_void_v<Result>) {
        std::invoke(std::move(job->done));
      } else {
        std::invoke(std::move(job->done), std::move(*job->result));
      }
    });
  });
}

}  // namespace platform
