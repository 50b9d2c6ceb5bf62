#include "platform/foundation/IdleMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

std::size_t residentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long size = 0;
  unsigned long resident = 0;
  const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
  std::fclose(statm);
  return read == 2 ? resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

struct Returner {
  std::atomic<Clock::rep> lastActivity{Clock::now().time_since_epoch().count()};
  // Main thread only.
  std::optional<std::size_t> firstWait;
  Clock::time_point lastCheck{};

  std::mutex mutex;
  std::condition_variable wake;
  bool asked = false;
  bool stopping = false;
  std::thread thread;

  ~Returner() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_one();
    if (thread.joinable()) thread.join();
  }

  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || asked; });
      if (stopping) return;
      asked = false;
      // Until the loop has been quiet long enough.
      for (;;) {
        const auto last = Clock::time_point(Clock::duration(lastActivity.load()));
        const auto quiet = Clock::now() - last;
        if (quiet >= kQuietBefore) break;
        if (wake.wait_for(lock, kQuietBefore - quiet, [this] { return stopping; })) return;
      }
      lock.unlock();
      if (::mallinfo2().fordblks >= kWorthReturning) ::malloc_trim(0);
      lock.lock();
    }
  }
};

// A block of kMappedFrom or more (a long reply's bytes, the lists of its
// hundred thousand models) is mapped on its own and unmapped when it is
// freed. By default the allocator raises that bound to the largest block
// freed so far, so after the first long reply the next ones come from its
// heaps, where whatever small block outlives them between keeps their
// pages: a campus map left after a 25 MB reply kept a hundred megabytes
// that way. A fixed bound also keeps the heaps' own trimming at its
// default.
const bool kLargeBlocksMapped = [] {
  return ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedFrom)) == 1;
}();

Returner& returner() {
  static Returner r;
  return r;
}

}  // namespace

void noteMainLoopActivity() {
  returner().lastActivity.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

void returnFreedMemoryWhenIdle() {
  auto& r = returner();
  const auto now = Clock::now();
  if (now - r.lastCheck < kIdleCheckInterval) return;
  r.lastCheck = now;
  const std::size_t resident = residentBytes();
  if (!r.firstWait) {
    r.firstWait = resident;
    return;
  }
  if (resident < *r.firstWait + kWorthChecking) return;
  {
    std::lock_guard lock(r.mutex);
    r.asked = true;
    if (!r.thread.joinable()) r.thread = std::thread([&r] { r.run(); });
  }
  r.wake.notify_one();
}

}  // namespace platform
