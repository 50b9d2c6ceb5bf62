/*
 * Each override runs the base class first, then tells the shared tab bar manager, so the last call
 * made decides whether the bar shows.
 */
#include "base/TLSubViewController.h"

#include "base/TLTabBarControllerManager.h"

void TLSubViewController::viewWillAppear(bool animated) {
  TLViewController::viewWillAppear(animated);
  TLTabBarControllerManager::sharedTabBarControllerManager()->showTabBar(false, false);
}

void TLSubViewController::viewWillDisappear(bool animated) {
  TLViewController::viewWillDisappear(animated);
  TLTabBarControllerManager::sharedTabBarControllerManager()->showTabBar(true, false);
}
