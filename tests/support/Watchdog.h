// How long a test waits in real time for something that should come at
// once (a loopback reply, a worker's result): only a hung test ever waits
// this long. Tests wait on the manual clock otherwise.
#pragma once

inline constexpr double kWatchdog = 10;  // real seconds
