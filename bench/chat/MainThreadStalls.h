// MainThreadStalls: the longest the main thread spent in one piece of work
// while it watches: every event the main loop dispatches (a timer, a posted
// block, a delivery) and every call the benchmark makes in place of a tap
// (around()). Each is timed on the wall clock and on the thread's processor
// clock; an event inside another counts as part of it.
//
// Ownership: the benchmark holds one per measured stretch. Thread: main.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>

#include "platform/foundation/RunLoop.h"

namespace bench {

class MainThreadStalls {
 public:
  MainThreadStalls() {
    token_ = platform::RunLoop::main().addEventObserver([this] { begin(); }, [this] { end(); });
  }
  ~MainThreadStalls() { platform::RunLoop::main().removeEventObserver(token_); }
  MainThreadStalls(const MainThreadStalls&) = delete;
  MainThreadStalls& operator=(const MainThreadStalls&) = delete;

  // Runs `work` as one piece, as the app would run a tap's handler.
  template <class Work>
  void around(Work work) {
    begin();
    work();
    end();
  }

  double longestWallMs() const { return longestWallMs_; }
  double longestCpuMs() const { return longestCpuMs_; }
  int pieces() const { return pieces_; }

 private:
  static double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
  }
  void begin() {
    if (depth_++ > 0) return;
    wallStart_ = std::chrono::steady_clock::now();
    cpuStart_ = cpuMs();
  }
  void end() {
    if (--depth_ > 0) return;
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart_)
            .count();
    longestWallMs_ = std::max(longestWallMs_, wall);
    longestCpuMs_ = std::max(longestCpuMs_, cpuMs() - cpuStart_);
    ++pieces_;
  }

  int token_ = 0;
  int depth_ = 0;
  std::chrono::steady_clock::time_point wallStart_;
  double cpuStart_ = 0;
  double longestWallMs_ = 0;
  double longestCpuMs_ = 0;
  int pieces_ = 0;
};

}  // namespace bench
