/*
 * Ties the chat screen's name to a factory; each call of it makes a new shared ChatViewController.
 */
#include "chat/screen/ChatScreens.h"

#include <memory>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "chat/screen/ChatViewController.h"

namespace talvenor {

void registerChatScreens() {
  registerScreen<ChatViewController>(screen::kChatViewController,
                                     [] { return std::make_shared<ChatViewController>(); });
}

}  // namespace talvenor
