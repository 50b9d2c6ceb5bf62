#include "chat/screen/ChatScreens.h"

#include <memory>

#include "app/base/TLScreenFactory.h"
#include "app/base/TLScreenNames.h"
#include "chat/screen/ChatViewController.h"

namespace talvenor {

void registerChatScreens() {
  registerScreen<ChatViewController>(screen::kChatViewController,
                                     [] { return std::make_shared<ChatViewController>(); });
}

}  // namespace talvenor
