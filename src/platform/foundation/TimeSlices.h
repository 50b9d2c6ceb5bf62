// platform::askForShortTimeSlices: short scheduler time slices for the
// calling thread and every thread it makes afterwards (they inherit them).
//
// The app's threads work in bursts of well under a millisecond between
// waits: a frame's layout, a reply read, a statement stored. On a machine
// whose every core is busy, a thread that wakes waits for the running
// program's slice to end, a few milliseconds, before it gets a core; with
// a short slice of its own it is let on sooner. Its share of the processor
// does not change, only how finely it is cut.
//
// Linux 6.12 and later read the slice from sched_setattr's runtime for the
// normal policies; older kernels accept the call and change nothing. A
// thread under a real-time or idle policy keeps its scheduling as it is, as
// does the nice value it runs at.
//
// The process asks only where the "shortTimeSlices" setting says so: it
// changes how every thread of the process is scheduled.
//
// Thread: the calling one; called by main before it makes any thread.
#pragma once

#include <chrono>

namespace platform {

inline constexpr std::chrono::microseconds kShortTimeSlice{1000};

// False when the kernel refused it (the scheduling stays as it was).
bool askForShortTimeSlices(std::chrono::microseconds slice = kShortTimeSlice);

// The slice this thread asked for; zero on the kernel's own (or where the
// kernel keeps no slice of a thread's choosing).
std::chrono::microseconds timeSliceOfThisThread();

}  // namespace platform
