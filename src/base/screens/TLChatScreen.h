// TLChatScreen: what an opener sets on the chat screen before pushing it:
// the instant-messaging account to talk with and whether it is a group.
// The opener makes the screen through the screen table by class name and
// sets these through this interface, so it needs no header of the chat.
//
// An interface; implementers are screens on the main thread.
#pragma once

#include <string>

class TLChatScreen {
 public:
  virtual ~TLChatScreen() = default;
  // The phone's initWithChatter:isGroup:.
  virtual void initWithChatter(const std::string& chatter, bool isGroup) = 0;
};
