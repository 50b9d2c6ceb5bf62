#include "platform/services/CLLocationManager.h"

#include <cmath>
#include <numbers>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"

namespace {

// The device's location settings, shared by every manager; fresh in every
// test like any shared object.
class LocationServiceState : public NSObject {
 public:
  bool enabled = true;
  CLAuthorizationStatus status = CLAuthorizationStatus::NotDetermined;
  CLAuthorizationStatus answer = CLAuthorizationStatus::AuthorizedWhenInUse;
  std::optional<CLLocation> standing;
};

LocationServiceState& state() {
  static platform::SharedObject<LocationServiceState> slot(
      {.stage = platform::SharedObjectStage::Service});
  return *slot.get();
}

// Great-circle distance in metres.
double distanceBetween(CLLocationCoordinate2D a, CLLocationCoordinate2D b) {
  constexpr double kRadius = 6371000;
  const double toRadians = std::numbers::pi / 180;
  const double dLat = (b.latitude - a.latitude) * toRadians;
  const double dLon = (b.longitude - a.longitude) * toRadians;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.latitude * toRadians) * std::cos(b.latitude * toRadians) *
                       std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kRadius * std::asin(std::sqrt(h));
}

}  // namespace

CLLocationManager::CLLocationManager() = default;
CLLocationManager::~CLLocationManager() = default;

bool CLLocationManager::locationServicesEnabled() {
  return state().enabled;
}

CLAuthorizationStatus CLLocationManager::authorizationStatus() {
  return state().status;
}

void CLLocationManager::setLocationServicesEnabledForTesting(bool enabled) {
  state().enabled = enabled;
}

void CLLocationManager::setAuthorizationAnswerForTesting(CLAuthorizationStatus answer) {
  state().answer = answer;
}

void CLLocationManager::requestWhenInUseAuthorization() {
  if (state().status != CLAuthorizationStatus::NotDetermined) return;
  state().status = state().answer;
  if (auto d = delegate()) d->didChangeAuthorizationStatus(*this, state().status);
}

void CLLocationManager::setStandingLocation(std::optional<CLLocation> location) {
  state().standing = std::move(location);
}

std::optional<CLLocation> CLLocationManager::standingLocation() {
  if (!state().enabled) return std::nullopt;
  return state().standing;
}

void CLLocationManager::startUpdatingLocation() {
  updating_ = true;
  const auto standing = state().standing;
  if (!standing) return;
  // As a sensor would: the fix comes after the caller has finished starting.
  std::weak_ptr<CLLocationManager> weak =
      std::static_pointer_cast<CLLocationManager>(shared_from_this());
  platform::RunLoop::main().schedule(0, [weak, fix = *standing] {
    if (auto self = weak.lock()) self->deliver(fix);
  });
}

void CLLocationManager::stopUpdatingLocation() {
  updating_ = false;
}

void CLLocationManager::deliverLocationForTesting(const CLLocation& location) {
  deliver(location);
}

void CLLocationManager::deliver(const CLLocation& location) {
  if (!updating_ || !state().enabled) return;
  if (hasReported_ && distanceFilter_ > 0 &&
      distanceBetween(lastReported_.coordinate, location.coordinate) < distanceFilter_) {
    return;
  }
  hasReported_ = true;
  lastReported_ = location;
  if (auto d = delegate()) d->didUpdateLocations(*this, {location});
}

void CLLocationManager::failForTesting(const NSError& error) {
  if (!updating_) return;
  if (auto d = delegate()) d->didFailWithError(*this, error);
}
