#include "platform/services/MapKitClient.h"

#include "platform/foundation/SharedObject.h"

std::shared_ptr<MapKitClient> MapKitClient::shared() {
  static platform::SharedObject<MapKitClient> slot({.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

void MapKitClient::applicationDidEnterBackground() {
  log_.record("applicationDidEnterBackground");
}

void MapKitClient::applicationWillEnterForeground() {
  log_.record("applicationWillEnterForeground");
}
