// ChatScreenHost: where the chat benchmarks open the chat screen: a key
// window of the screen's size whose navigation starts at an empty screen,
// and a loop that runs the screen's queue and the main loop until a
// condition holds.
//
// Ownership: the benchmark holds the host for one opening. Thread: main.
#pragma once

#include <memory>

#include "chat/screen/ChatViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace bench {

struct ChatScreenHost {
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UINavigationController> navigation;

  static ChatScreenHost make() {
    ChatScreenHost host;
    host.window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    host.navigation =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    host.window->setRootViewController(host.navigation);
    host.window->makeKeyAndVisible();
    host.window->layoutIfNeeded();
    return host;
  }
};

// Runs the screen's queue and the main loop until `done` (a bounded number
// of passes, so a condition that never holds ends the run).
template <class Done>
void runChatUntil(ChatViewController& chat, Done done) {
  for (int i = 0; i < 100000 && !done(); ++i) {
    chat.messageQueue().waitUntilIdle();
    platform::RunLoop::main().runOnce(0);
  }
}

}  // namespace bench
