// TLTabBarControllerManager: the one object through which screens ask for
// the application's tab bar to show or hide. It posts
// "SHOW_TAB_BAR_NOTIFICTION" or "HIDE_TAB_BAR_NOTIFICTION" with
// {"animation": flag}; the root controller answers them.
//
// Ownership: one shared instance, made on first use and kept for the
// process. Thread: main.
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"

inline constexpr const char* kTLShowTabBarNotification = "SHOW_TAB_BAR_NOTIFICTION";
inline constexpr const char* kTLHideTabBarNotification = "HIDE_TAB_BAR_NOTIFICTION";

class TLTabBarControllerManager : public NSObject {
 public:
  static std::shared_ptr<TLTabBarControllerManager> sharedTabBarControllerManager();

  void showTabBar(bool show, bool animation);
};
