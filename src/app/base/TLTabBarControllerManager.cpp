/*
 * Turns show and hide requests into notifications, so screens need no reference to the tab bar
 * itself.
 */
#include "app/base/TLTabBarControllerManager.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/NSNotificationCenter.h"

std::shared_ptr<TLTabBarControllerManager>
TLTabBarControllerManager::sharedTabBarControllerManager() {
  static const auto manager = std::make_shared<TLTabBarControllerManager>();
  return manager;
}

void TLTabBarControllerManager::showTabBar(bool show, bool animation) {
  // The notification's name carries the choice; the payload holds only the animation flag.
  NSNotificationCenter::defaultCenter().postNotificationName(
      show ? kTLShowTabBarNotification : kTLHideTabBarNotification, nullptr,
      nlohmann::json{{"animation", animation}});
}
