#include "platform/services/InstantMessagingClient.h"

#include <nlohmann/json.hpp>

namespace {
std::shared_ptr<InstantMessagingClient>& sharedSlot() {
  static std::shared_ptr<InstantMessagingClient> slot;
  return slot;
}
}  // namespace

std::shared_ptr<InstantMessagingClient> InstantMessagingClient::shared() {
  auto& slot = sharedSlot();
  if (!slot) slot = std::make_shared<InstantMessagingClient>();
  return slot;
}

void InstantMessagingClient::resetForTesting() {
  sharedSlot().reset();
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
