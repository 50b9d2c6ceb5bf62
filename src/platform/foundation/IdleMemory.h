// platform::returnFreedMemoryWhenIdle: the memory the process has let go
// of, handed back to the system while the main loop waits for input.
//
// glibc keeps the memory of freed blocks for the process's next requests.
// A screen that held a long reply's values (a campus map of a hundred
// thousand places) leaves hundreds of megabytes free inside the allocator
// once the student leaves it. The main loop calls this as it begins to
// wait: at most every kIdleCheckInterval, and only while the process is
// kWorthChecking larger than at its first wait, a thread of its own asks
// the allocator how much it keeps free and, past kWorthReturning, hands it
// back. The main thread only reads the process's size; the handing back,
// tens of milliseconds on a large heap, never runs on it nor in a pass.
//
// Thread: main calls it; the allocator is asked on a short-lived thread.
#pragma once

#include <chrono>
#include <cstddef>

namespace platform {

inline constexpr std::chrono::milliseconds kIdleCheckInterval{500};
inline constexpr std::size_t kWorthChecking = std::size_t{64} << 20;
inline constexpr std::size_t kWorthReturning = std::size_t{32} << 20;

void returnFreedMemoryWhenIdle();

}  // namespace platform
