// platform::returnFreedMemoryWhenIdle: the memory the process has let go
// of, handed back to the system once the main loop has been quiet a while.
//
// glibc keeps the memory of freed blocks for the process's next requests.
// A screen that held a long reply's values (a campus map of a hundred
// thousand places) leaves hundreds of megabytes free inside the allocator
// once the student leaves it. The main loop calls this as it begins to
// wait: at most every kIdleCheckInterval, and only while the process is
// kWorthChecking larger than at its first wait, it wakes a thread of its
// own. That thread waits until the loop has run nothing for kQuietBefore
// (a screen still loading, or a student still tapping, keeps it waiting),
// then asks the allocator how much it keeps free and, past kWorthReturning,
// hands it back. The handing back, tens of milliseconds on a large heap,
// locks the allocator's arenas in turn: it never runs on the main thread
// nor while the loop is busy.
//
// Thread: main calls both; the allocator is asked on a thread made the
// first time the process grew (joined at exit).
#pragma once

#include <chrono>
#include <cstddef>

namespace platform {

inline constexpr std::chrono::milliseconds kIdleCheckInterval{500};
inline constexpr std::chrono::milliseconds kQuietBefore{1000};
inline constexpr std::size_t kWorthChecking = std::size_t{64} << 20;
inline constexpr std::size_t kWorthReturning = std::size_t{32} << 20;
// Blocks of this size or more are mapped on their own, from the process's
// start, and so given back the moment they are freed.
inline constexpr std::size_t kMappedFrom = std::size_t{128} << 10;

// The loop begins to wait for input.
void returnFreedMemoryWhenIdle();
// The loop ran something (a pass that was not empty).
void noteMainLoopActivity();

}  // namespace platform
