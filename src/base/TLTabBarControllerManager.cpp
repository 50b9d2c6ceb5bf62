/*
 * Turns requests about the tab bar into notifications, so that callers need no reference to the
 * bar or its controller. It also looks up a navigation controller, starting from the application
 * delegate's root. The lookup is made afresh at each call, so the answer follows whatever is
 * presented at that moment.
 */
#include "base/TLTabBarControllerManager.h"

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/UINavigationController.h"

std::shared_ptr<TLTabBarControllerManager>
TLTabBarControllerManager::sharedTabBarControllerManager() {
  static platform::SharedObject<TLTabBarControllerManager> slot(
      {.stage = platform::SharedObjectStage::Manager});
  return slot.get();
}

void TLTabBarControllerManager::showTabBar(bool show, bool animation) {
  NSNotificationCenter::defaultCenter().postNotificationName(
      show ? kTLShowTabBarNotification : kTLHideTabBarNotification, nullptr,
      nlohmann::json{{"animation", animation}});
}

std::shared_ptr<UINavigationController> TLTabBarControllerManager::getCurretSelectedViewController()
    const {
  auto delegate = TLAppDelegate::shared();
  // A missing delegate and a missing root both end in null, so callers must check the result.
  auto root = delegate ? delegate->rootVC() : nullptr;
  if (!root) return nullptr;
  if (auto presented = root->presentedViewController()) {
    // A presented navigation controller has no navigation controller of its own.
    return presented->navigationController();
  }
  return root->navigationController();
}
