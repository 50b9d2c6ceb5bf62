// LaunchWarmUp: the process-wide set-ups the first screens would otherwise
// pay for inside a frame, done on a worker a moment after the launch.
//
// ICU builds its number-parsing sets, loads its calendar and zone data and
// finds the host's time zone the first time a date is read, which the
// timetable does in the pass its terms arrive in; the keychain reads and
// decrypts its items (setting the cipher up) at the first secret asked for,
// which the first request's preparation does in the pass that sends it.
// Both are shared by the whole process and safe from any thread, so a
// worker can pay for them while the student looks at the home page.
//
// Ownership: none (a function). Thread: called on main; the work runs on
// the global queue.
#pragma once

#include <functional>

namespace talvenor {

// Starts the warm-up and returns without waiting; `done` (if any) runs on
// the worker once it is over.
void warmUpAfterLaunch(std::function<void()> done = {});

}  // namespace talvenor
