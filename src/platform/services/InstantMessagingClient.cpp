#include "platform/services/InstantMessagingClient.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/SharedObject.h"

std::shared_ptr<InstantMessagingClient> InstantMessagingClient::shared() {
  static platform::SharedObject<InstantMessagingClient> slot(
      {.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

void InstantMessagingClient::didFinishLaunchingWithOptions(const nlohmann::json& launchOptions) {
  log_.record("didFinishLaunchingWithOptions", launchOptions.is_null() ? "" : launchOptions.dump());
}

void InstantMessagingClient::applicationDidEnterBackground() {
  log_.record("applicationDidEnterBackground");
}

void InstantMessagingClient::applicationWillEnterForeground() {
  log_.record("applicationWillEnterForeground");
}
