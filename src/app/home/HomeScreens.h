// The home page's screens in the screen table: registerHomeScreens() puts
// HomePageViewController under its class name, replacing a stand-in there.
//
// A free function; main thread, at start-up after the frame's stand-ins.
#pragma once

namespace talvenor {

void registerHomeScreens();

}  // namespace talvenor
