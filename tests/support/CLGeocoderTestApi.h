// CLGeocoderTestApi: tells whether a geocoder still has a look-up whose
// answer has not been delivered.
//
// Ownership: a short-lived value on a test's stack that refers to a geocoder
// the test holds. Thread: main.
#pragma once

#include "platform/services/CLGeocoder.h"

class CLGeocoderTestApi {
 public:
  explicit CLGeocoderTestApi(const CLGeocoder& geocoder) : geocoder_(geocoder) {}

  bool isGeocoding() const { return geocoder_.pending_ > 0; }

 private:
  const CLGeocoder& geocoder_;
};
