#include "platform/foundation/IdleMemory.h"

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>

namespace platform {
namespace {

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
  std::thread thread;
  std::atomic<bool> running{false};
  std::optional<std::size_t> firstWait;
  std::chrono::steady_clock::time_point lastCheck{};

  ~Returner() {
    if (thread.joinable()) thread.join();
  }
};

Returner& returner() {
  static Returner r;
  return r;
}

}  // namespace

void returnFreedMemoryWhenIdle() {
  auto& r = returner();
  const auto now = std::chrono::steady_clock::now();
  if (r.running.load() || now - r.lastCheck < kIdleCheckInterval) return;
  r.lastCheck = now;
  const std::size_t resident = residentBytes();
  if (!r.firstWait) {
    r.firstWait = resident;
    return;
  }
  if (resident < *r.firstWait + kWorthChecking) return;
  if (r.thread.joinable()) r.thread.join();  // the last one has finished
  r.running = true;
  r.thread = std::thread([&r] {
    if (::mallinfo2().fordblks >= kWorthReturning) ::malloc_trim(0);
    r.running = false;
  });
}

}  // namespace platform
