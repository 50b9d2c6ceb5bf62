// MapKitClient: the map service's client as the app frame tells it about
// moving to and from the background. It records the calls (for tests and
// the UI driver) and passes them on to every live map view.
//
// Ownership: one shared instance (a platform::SharedObject), made on first
// use; it holds the map views weakly. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/services/ServiceCallLog.h"

class MKMapView;

class MapKitClient : public NSObject {
 public:
  static std::shared_ptr<MapKitClient> shared();

  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

  // A map view made; it hears the notices while it lives.
  void addMapView(const std::weak_ptr<MKMapView>& mapView);

  const std::vector<std::string>& callsForTesting() const { return log_.calls(); }

 private:
  std::vector<std::shared_ptr<MKMapView>> liveMapViews();

  platform::ServiceCallLog log_;
  std::vector<std::weak_ptr<MKMapView>> mapViews_;
};
