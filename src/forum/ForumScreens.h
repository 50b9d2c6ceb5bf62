// ForumScreens: registers the forum's screens (the three post lists) in the
// screen table under their class names, replacing the frame's stand-ins.
//
// Free function; the start-up calls it once. Thread: main.
#pragma once

namespace talvenor {

void registerForumScreens();

}  // namespace talvenor
