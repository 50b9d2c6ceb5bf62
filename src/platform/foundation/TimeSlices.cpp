#include "platform/foundation/TimeSlices.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace platform {
namespace {

// The kernel's struct sched_attr as its second version lays it out; its own
// header cannot be included beside <sched.h>, and glibc wraps neither call.
struct SchedAttr {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime;
  std::uint64_t deadline;
  std::uint64_t period;
  std::uint32_t utilMin;
  std::uint32_t utilMax;
};
static_assert(sizeof(SchedAttr) == 56);

bool readAttributes(SchedAttr& attr) {
  attr = {};
  return ::syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) == 0;
}

}  // namespace

bool askForShortTimeSlices(std::chrono::microseconds slice) {
  SchedAttr attr;
  if (!readAttributes(attr)) return false;
  if (attr.policy != SCHED_OTHER && attr.policy != SCHED_BATCH) return false;
  attr.size = sizeof attr;
  attr.flags = 0;
  attr.runtime = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(slice).count());
  return ::syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
}

std::chrono::microseconds timeSliceOfThisThread() {
  SchedAttr attr;
  if (!readAttributes(attr)) return {};
  return std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::nanoseconds(static_cast<std::int64_t>(attr.runtime)));
}

}  // namespace platform
