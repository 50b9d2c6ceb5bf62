// ChatScreens: registers the chat screen in the screen table under its
// class name ("ChatViewController"), replacing the frame's stand-in; its
// openers set the chatter through TLChatScreen.
//
// Free function; the start-up calls it once. Thread: main.
#pragma once

namespace talvenor {

void registerChatScreens();

}  // namespace talvenor
