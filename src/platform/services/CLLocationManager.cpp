/*
 * Keeps one device-wide set of location settings that every manager reads and changes through
 * static calls, while each manager has its own delegate. Nothing is measured here: the sensor
 * hooks pass what they are given straight to that delegate, within the call, and drop it when the
 * delegate has gone.
 */
#include "platform/services/CLLocationManager.h"

#include "platform/foundation/SharedObject.h"

namespace {

// The device's location settings, shared by every manager; fresh in every
// test like any shared object.
class LocationServiceState : public NSObject {
 public:
  bool enabled = true;
  CLAuthorizationStatus status = CLAuthorizationStatus::NotDetermined;
  // Kept apart from the status: changing it has no effect until a request copies it over.
  CLAuthorizationStatus answer = CLAuthorizationStatus::AuthorizedWhenInUse;
  std::optional<CLLocation> standing;
  bool sensor = false;
};

LocationServiceState& state() {
  static platform::SharedObject<LocationServiceState> slot(
      {.stage = platform::SharedObjectStage::Service});
  return *slot.get();
}

}  // namespace

CLLocationManager::CLLocationManager() = default;
CLLocationManager::~CLLocationManager() = default;

bool CLLocationManager::locationServicesEnabled() {
  return state().enabled;
}

void CLLocationManager::setLocationServicesEnabledForTesting(bool enabled) {
  state().enabled = enabled;
}

void CLLocationManager::setAuthorizationAnswerForTesting(CLAuthorizationStatus answer) {
  state().answer = answer;
}

void CLLocationManager::requestWhenInUseAuthorization() {
  // Only the first request on the device gets through. By default it moves the status from
  // NotDetermined to AuthorizedWhenInUse and tells this manager's delegate before returning; a
  // later request, even from another manager, changes nothing and reports nothing.
  if (state().status != CLAuthorizationStatus::NotDetermined) return;
  state().status = state().answer;
  if (auto d = delegate()) d->didChangeAuthorizationStatus(*this, state().status);
}

void CLLocationManager::setStandingLocation(std::optional<CLLocation> location) {
  state().standing = std::move(location);
}

std::optional<CLLocation> CLLocationManager::standingLocation() {
  // The stored place survives switching services off and is given again once they are back on.
  if (!state().enabled) return std::nullopt;
  return state().standing;
}

bool CLLocationManager::hasSensor() {
  return state().sensor;
}

void CLLocationManager::setHasSensorForTesting(bool hasSensor) {
  state().sensor = hasSensor;
}

void CLLocationManager::startLocatingForTesting() {
  if (auto d = delegate()) d->willStartLocatingUser(*this);
}

void CLLocationManager::stopLocatingForTesting() {
  if (auto d = delegate()) d->didStopLocatingUser(*this);
}

void CLLocationManager::headingForTesting(const CLHeading& heading) {
  if (auto d = delegate()) d->didUpdateHeading(*this, heading);
}

void CLLocationManager::fixForTesting(const CLLocation& location) {
  if (auto d = delegate()) d->didUpdateLocation(*this, location);
}
