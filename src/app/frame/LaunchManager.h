// LaunchManager: what happens between the start of the application and the
// first use of its screens. For now it records whether this start is the
// first of the installation ("QorvMM_FIRST_LAUNCH", set and written at once
// the first time) and reports it to the application delegate.
//
// Ownership: one shared instance (sharedLaunchManager, a
// platform::SharedObject), made on first use. Thread: main.
#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSObject.h"

class LaunchManager : public NSObject {
 public:
  static constexpr const char* kFirstLaunchKey = "QorvMM_FIRST_LAUNCH";

  static std::shared_ptr<LaunchManager> sharedLaunchManager();

  // Records the launch, then calls `completion` with firstLaunch().
  void launchDidFinished(const std::function<void(bool firstLaunch)>& completion);
  // Records the launch without telling anyone.
  void checkFirstLaunched();
  bool firstLaunch() const { return firstLaunch_; }

 private:
  bool firstLaunch_ = false;
};
