#include "app/frame/LaunchManager.h"

#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedObject.h"

std::shared_ptr<LaunchManager> LaunchManager::sharedLaunchManager() {
  static platform::SharedObject<LaunchManager> slot(
      {.stage = platform::SharedObjectStage::Manager});
  return slot.get();
}

void LaunchManager::launchDidFinished(const std::function<void(bool firstLaunch)>& completion) {
  checkFirstLaunched();
  if (completion) completion(firstLaunch_);
}

void LaunchManager::checkFirstLaunched() {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  if (defaults.boolForKey(kFirstLaunchKey)) {
    firstLaunch_ = false;
    return;
  }
  defaults.setBool(kFirstLaunchKey, true);
  defaults.synchronize();
  firstLaunch_ = true;
}
