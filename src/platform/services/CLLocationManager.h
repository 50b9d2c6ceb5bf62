// CLLocationManager: the phone's location service as an app asks it for
// fixes: whether location services are on, a distance filter, a desired
// accuracy, the when-in-use permission request and the fixes themselves.
// Nothing here reads a real position: tests set whether services are on
// and what the user answers to the permission request (device-wide
// settings, fresh in every test like a shared object),
// and inject fixes and failures, which reach the delegate only while
// updating. A device without a sensor (the desktop) can stand at one
// place: every manager that starts updating, and every map view that
// starts showing the user, then reports it once, on the next turn of the
// main loop. Reports arrive on the main thread.
//
// Ownership: shared (std::make_shared), owned by its screen; its delegate
// is held weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/services/MapGeometry.h"

class CLLocationManager;

enum class CLAuthorizationStatus {
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  AuthorizedAlways = 3,
  AuthorizedWhenInUse = 4,
};

class CLLocationManagerDelegate {
 public:
  virtual ~CLLocationManagerDelegate() = default;
  virtual void didUpdateLocations(CLLocationManager&, const std::vector<CLLocation>&) {}
  virtual void didFailWithError(CLLocationManager&, const NSError&) {}
  virtual void didChangeAuthorizationStatus(CLLocationManager&, CLAuthorizationStatus) {}
};

class CLLocationManager : public NSObject {
 public:
  // Any distance: every fix is reported.
  static constexpr double kDistanceFilterNone = -1;
  static constexpr double kAccuracyBest = -1;

  CLLocationManager();
  ~CLLocationManager() override;

  static bool locationServicesEnabled();
  static CLAuthorizationStatus authorizationStatus();

  std::shared_ptr<CLLocationManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<CLLocationManagerDelegate>& delegate) {
    delegate_ = delegate;
  }
  double distanceFilter() const { return distanceFilter_; }
  void setDistanceFilter(double metres) { distanceFilter_ = metres; }
  void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }

  // Asks the user once; the answer (set for tests) is reported as a change.
  void requestWhenInUseAuthorization();
  void startUpdatingLocation();
  void stopUpdatingLocation();

  // Where the device stands, reported to every manager that starts
  // updating; none (the default) reports nothing by itself.
  static void setStandingLocation(std::optional<CLLocation> location);
  static std::optional<CLLocation> standingLocation();

  // --- test hooks ---
  static void setLocationServicesEnabledForTesting(bool enabled);
  // What the user answers to the next permission request.
  static void setAuthorizationAnswerForTesting(CLAuthorizationStatus answer);
  // A fix moved less than the distance filter from the last one reported is
  // dropped.
  void deliverLocationForTesting(const CLLocation& location);
  void failForTesting(const NSError& error);

 private:
  void deliver(const CLLocation& location);

  std::weak_ptr<CLLocationManagerDelegate> delegate_;
  double distanceFilter_ = kDistanceFilterNone;
  double desiredAccuracy_ = kAccuracyBest;
  bool updating_ = false;
  bool hasReported_ = false;
  CLLocation lastReported_;
};
