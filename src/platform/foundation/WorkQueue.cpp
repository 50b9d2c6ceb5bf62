/*
 * Runs queued jobs on threads made on demand; one mutex guards the job list, running count and
 * flags. add() queues a job and may start a thread in run(), which takes jobs from the front and
 * works them unlocked. Workers sleep on wake_, waitUntilIdle() on idle_.
 */
#include "platform/foundation/WorkQueue.h"

#include <algorithm>
#include <utility>

namespace platform {

WorkQueue::WorkQueue(int workers) : maxWorkers_(static_cast<std::size_t>(std::max(workers, 0))) {}

WorkQueue::~WorkQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  idle_.notify_all();
  // Joined without the mutex, since a worker ending its job must lock it to lower running_.
  for (auto& t : threads_) t.join();
}

void WorkQueue::add(std::shared_ptr<WorkOperation> op, std::function<void()> job, bool always) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({std::move(op), std::move(job), always});
    // Threads not running a job, though waiting jobs may claim them: with 2 threads, 1 running and
    // 2 jobs waiting, 2 > 1 makes a third if the limit allows.
    const std::size_t free = threads_.size() - static_cast<std::size_t>(running_);
    if (!stopping_ && jobs_.size() > free && threads_.size() < maxWorkers_) {
      threads_.emplace_back([this] { run(); });
    }
  }
  wake_.notify_one();
}

void WorkQueue::cancelAll() {
  {
    std::lock_guard lock(mutex_);
    for (auto& job : jobs_) job.op->cancel();
    jobs_.clear();
  }
  // Dropping the waiting jobs can itself make the queue idle.
  idle_.notify_all();
}

void WorkQueue::setSuspendedForTesting(bool suspended) {
  {
    std::lock_guard lock(mutex_);
    suspended_ = suspended;
  }
  wake_.notify_all();
}

void WorkQueue::waitUntilIdle() {
  std::unique_lock lock(mutex_);
  // With no workers, a queued job would keep the wait from ending.
  if (maxWorkers_ == 0) return;
  draining_ = true;
  wake_.notify_all();
  idle_.wait(lock, [this] { return stopping_ || (running_ == 0 && jobs_.empty()); });
  draining_ = false;
}

bool WorkQueue::isIdle() {
  std::lock_guard lock(mutex_);
  return running_ == 0 && jobs_.empty();
}

std::size_t WorkQueue::workersForTesting() {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void WorkQueue::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock,
                 [this] { return stopping_ || ((!suspended_ || draining_) && !jobs_.empty()); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++running_;
    }
    if (job.always || !job.op->isCancelled()) job.work();
    // The job's captures go before the queue counts it done.
    job = Job();
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    idle_.notify_all();
  }
}

}  // namespace platform
