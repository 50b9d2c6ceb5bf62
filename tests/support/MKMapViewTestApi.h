// MKMapViewTestApi: reads the region a map holds, so a test can check where
// a screen moved it without the screens needing the reading themselves.
//
// Ownership: a short-lived value on a test's stack that refers to a map the
// test holds. Thread: main.
#pragma once

#include <cmath>

#include "platform/services/MKMapView.h"
#include "platform/services/MapGeometry.h"

class MKMapViewTestApi {
 public:
  explicit MKMapViewTestApi(const MKMapView& map) : map_(map) {}

  // The region last set, while nothing else has moved the map since; else
  // the region the view shows.
  MKCoordinateRegion region() const {
    if (map_.regionAsSet_) return *map_.regionAsSet_;
    const CGRect b = map_.bounds();
    const auto topLeft = map_.coordinateForPoint({0, 0});
    const auto bottomRight = map_.coordinateForPoint({b.width(), b.height()});
    return {map_.center_,
            {std::abs(topLeft.latitude - bottomRight.latitude),
             b.width() / platform::mercator::worldSize(map_.zoomLevel_) * 360}};
  }

 private:
  const MKMapView& map_;
};
