// InstantMessagingClient: the instant-messaging service's client as the app
// frame calls it at launch and on moving to and from the background, here
// a recorder for tests and the UI driver.
//
// Ownership: one shared instance (a platform::SharedObject), made on first
// use. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSObject.h"
#include "platform/services/ServiceCallLog.h"

class InstantMessagingClient : public NSObject {
 public:
  static std::shared_ptr<InstantMessagingClient> shared();

  void didFinishLaunchingWithOptions(const nlohmann::json& launchOptions);
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

  const std::vector<std::string>& callsForTesting() const { return log_.calls(); }

 private:
  platform::ServiceCallLog log_;
};
