// RepairsScreens: registers the repair list in the screen table under its
// class name, replacing the frame's stand-in; the list opens the form and
// the detail itself.
//
// Free function; the start-up calls it once. Thread: main.
#pragma once

namespace talvenor {

void registerRepairsScreens();

}  // namespace talvenor
