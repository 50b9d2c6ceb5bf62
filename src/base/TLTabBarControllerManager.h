// TLTabBarControllerManager: the one object through which screens ask for
// the application's tab bar to show or hide. It posts
// "SHOW_TAB_BAR_NOTIFICTION" or "HIDE_TAB_BAR_NOTIFICTION" with
// {"animation": flag}; the root controller answers them. It also finds the
// navigation controller the payment flows present from.
//
// Ownership: one shared instance (a platform::SharedObject), made on first
// use. Thread: main.
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"

class UINavigationController;

inline constexpr const char* kTLShowTabBarNotification = "SHOW_TAB_BAR_NOTIFICTION";
inline constexpr const char* kTLHideTabBarNotification = "HIDE_TAB_BAR_NOTIFICTION";
// Asks the root to select the tab whose index is the number under "indexTab".
inline constexpr const char* kTLSelectTabNotification = "TL_MSG_SELECT_TAB_NOTIFICTION";

class TLTabBarControllerManager : public NSObject {
 public:
  static std::shared_ptr<TLTabBarControllerManager> sharedTabBarControllerManager();

  void showTabBar(bool show, bool animation);

  // Where to present from: while the application delegate's root presents
  // a screen, the navigation controller holding that screen (none when
  // what is presented is itself a navigation controller); otherwise the
  // root's own navigation controller. None without a root.
  std::shared_ptr<UINavigationController> getCurretSelectedViewController() const;
};
