/*
 * Notes the app's background and foreground notices in a log, then passes each to the registered
 * map views. Expired views are dropped from the list at the next registration and skipped until
 * then.
 */
#include "platform/services/MapKitClient.h"

#include <algorithm>

#include "platform/foundation/SharedObject.h"
#include "platform/services/MKMapView.h"

std::shared_ptr<MapKitClient> MapKitClient::shared() {
  static platform::SharedObject<MapKitClient> slot({.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

void MapKitClient::addMapView(const std::weak_ptr<MKMapView>& mapView) {
  std::erase_if(mapViews_, [](const auto& weak) { return weak.expired(); });
  mapViews_.push_back(mapView);
}

std::vector<std::shared_ptr<MKMapView>> MapKitClient::liveMapViews() {
  // The strong references keep every view alive through the notice, and a view registered
  // meanwhile changes mapViews_, not the list being walked.
  std::vector<std::shared_ptr<MKMapView>> live;
  for (const auto& weak : mapViews_) {
    if (auto view = weak.lock()) live.push_back(view);
  }
  return live;
}

void MapKitClient::applicationDidEnterBackground() {
  log_.record("applicationDidEnterBackground");
  for (const auto& view : liveMapViews()) view->applicationDidEnterBackground();
}

void MapKitClient::applicationWillEnterForeground() {
  log_.record("applicationWillEnterForeground");
  for (const auto& view : liveMapViews()) view->applicationWillEnterForeground();
}
