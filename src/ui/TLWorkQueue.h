// TLWorkQueue: the image component's worker queue — a few threads over a
// FIFO of jobs, each tied to a cancellable operation (the kit's stand-in for
// an operation queue). Jobs must hold no reference whose last release would
// run a view's, delegate's or downloader's destructor off the main thread.
//
// Ownership: one owner (unique_ptr); the destructor joins the workers after
// the running jobs end, dropping the waiting ones. Thread: any.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ui/TLImageCache.h"

class TLWorkQueue {
 public:
  explicit TLWorkQueue(int workers) {
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { run(); });
  }
  ~TLWorkQueue() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
  }
  TLWorkQueue(const TLWorkQueue&) = delete;
  TLWorkQueue& operator=(const TLWorkQueue&) = delete;

  // A job whose operation is cancelled before it starts is skipped, unless it
  // must run to report back (`always`).
  void add(std::shared_ptr<TLImageCacheOperation> op, std::function<void()> job,
           bool always = false) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back({std::move(op), std::move(job), always});
    }
    wake_.notify_one();
  }
  // Cancels what has not started.
  void cancelAll() {
    std::lock_guard lock(mutex_);
    for (auto& job : jobs_) job.op->cancel();
    jobs_.clear();
  }
  void setSuspended(bool suspended) {
    {
      std::lock_guard lock(mutex_);
      suspended_ = suspended;
    }
    wake_.notify_all();
  }

 private:
  struct Job {
    std::shared_ptr<TLImageCacheOperation> op;
    std::function<void()> work;
    bool always = false;
  };
  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || (!suspended_ && !jobs_.empty()); });
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      if (job.always || !job.op->isCancelled()) job.work();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool suspended_ = false;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
