#include "chat/cells/ChatRouter.h"

#include <memory>

#include "platform/ui/UIResponder.h"

namespace chat {

void routerEventWithName(UIResponder& from, std::string_view name, const RouterUserInfo& userInfo) {
  // Hold each responder while it is asked: an event may pop its screen.
  std::shared_ptr<UIResponder> holder = from.sharedSelf<UIResponder>();
  UIResponder* responder = &from;
  while (responder) {
    if (auto* router = dynamic_cast<ChatEventRouter*>(responder)) {
      router->routerEventWithName(std::string(name), userInfo);
      return;
    }
    holder = responder->nextResponder();
    responder = holder.get();
  }
}

}  // namespace chat
