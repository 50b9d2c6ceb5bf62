// CLLocationManager: the phone's location service as an app sets it up:
// whether location services are on, a distance filter, a desired accuracy
// and the when-in-use permission request, whose answer reaches the
// delegate. The app takes the user's position from its map view, not from
// here. Nothing here reads a real position: tests set whether services are
// on and what the user answers to the permission request (device-wide
// settings, fresh in every test like a shared object). The device has no
// sensor (the desktop) but can stand at one place: every map view that
// starts showing the user then reports it once, on the next turn of the
// main loop; standing nowhere, it reports instead that no position can be
// had. Tests may stand for a phone with a sensor, whose fixes they give.
// Reports arrive on the main thread.
//
// Ownership: shared (std::make_shared), owned by its screen; its delegate
// is held weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>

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
  virtual void didChangeAuthorizationStatus(CLLocationManager&, CLAuthorizationStatus) {}
  virtual void willStartLocatingUser(CLLocationManager&) {}
  virtual void didStopLocatingUser(CLLocationManager&) {}
  virtual void didUpdateHeading(CLLocationManager&, const CLHeading&) {}
  virtual void didUpdateLocation(CLLocationManager&, const CLLocation&) {}
};

class CLLocationManager : public NSObject {
 public:
  // Any distance: every fix counts.
  static constexpr double kDistanceFilterNone = -1;
  static constexpr double kAccuracyBest = -1;
  static constexpr const char* kErrorDomain = "kCLErrorDomain";
  // No position can be had now.
  static constexpr long kErrorLocationUnknown = 0;

  CLLocationManager();
  ~CLLocationManager() override;

  static bool locationServicesEnabled();

  std::shared_ptr<CLLocationManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<CLLocationManagerDelegate>& delegate) {
    delegate_ = delegate;
  }
  double distanceFilter() const { return distanceFilter_; }
  void setDistanceFilter(double metres) { distanceFilter_ = metres; }
  void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }

  // Asks the user once; the answer (set for tests) is reported as a change.
  void requestWhenInUseAuthorization();

  // Where the device stands, reported to every map view that starts
  // showing the user; none (the default) when it stands nowhere.
  static void setStandingLocation(std::optional<CLLocation> location);
  static std::optional<CLLocation> standingLocation();
  // False (the default) for a device without a sensor, which knows no
  // position but where it stands.
  static bool hasSensor();

  // --- test hooks ---
  static void setLocationServicesEnabledForTesting(bool enabled);
  // A phone with a sensor: standing nowhere, it waits for the fixes the
  // test gives.
  static void setHasSensorForTesting(bool hasSensor);
  // What the user answers to the next permission request.
  static void setAuthorizationAnswerForTesting(CLAuthorizationStatus answer);
  // A sensor's reports to this manager's delegate.
  void startLocatingForTesting();
  void stopLocatingForTesting();
  void headingForTesting(const CLHeading& heading);
  void fixForTesting(const CLLocation& location);

 private:
  std::weak_ptr<CLLocationManagerDelegate> delegate_;
  double distanceFilter_ = kDistanceFilterNone;
  double desiredAccuracy_ = kAccuracyBest;
};
