#include "platform/services/MapKitClient.h"

namespace {
std::shared_ptr<MapKitClient>& sharedSlot() {
  static std::shared_ptr<MapKitClient> slot;
  return slot;
}
}  // namespace

std::shared_ptr<MapKitClient> MapKitClient::shared() {
  auto& slot = sharedSlot();
  if (!slot) slot = std::make_shared<MapKitClient>();
  return slot;
}

void MapKitClient::resetForTesting() {
  sharedSlot().reset();
}

void MapKitClient::applicationDidEnterBackground() {
  log_.record("applicationDidEnterBackground");
}

void MapKitClient::applicationWillEnterForeground() {
  log_.record("applicationWillEnterForeground");
}
