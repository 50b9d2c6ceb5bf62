// MapKitClient: the map service's client as the app frame tells it about
// moving to and from the background, here a recorder for tests and the UI
// driver.
//
// Ownership: one shared instance (a platform::SharedObject), made on first
// use. Thread: main.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/services/ServiceCallLog.h"

class MapKitClient : public NSObject {
 public:
  static std::shared_ptr<MapKitClient> shared();

  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

  const std::vector<std::string>& callsForTesting() const { return log_.calls(); }

 private:
  platform::ServiceCallLog log_;
};
