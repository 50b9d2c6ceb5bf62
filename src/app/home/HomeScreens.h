// The home page's screens in the screen table: registerHomeScreens() puts
// the home page, the discovery page, the notice list, the web page screen
// and the user agreement under their class names, replacing stand-ins there.
//
// A free function; main thread, at start-up after the frame's stand-ins.
#pragma once

namespace talvenor {

void registerHomeScreens();

}  // namespace talvenor
