// Map geometry: coordinates, spans and regions in degrees, and the Web
// Mercator projection the map view draws with. At zoom level z the whole
// world is 256 × 2^z points square; x grows eastwards from longitude −180,
// y southwards from latitude +85.05 (the projection's edge).
//
// Value types and free functions, no state. Thread: any.
#pragma once

#include "platform/graphics/Geometry.h"

struct CLLocationCoordinate2D {
  double latitude = 0;
  double longitude = 0;
  friend bool operator==(const CLLocationCoordinate2D&, const CLLocationCoordinate2D&) = default;
};

inline CLLocationCoordinate2D CLLocationCoordinate2DMake(double latitude, double longitude) {
  return {latitude, longitude};
}

// A fix of the user's position.
struct CLLocation {
  CLLocationCoordinate2D coordinate;
  double horizontalAccuracy = 0;  // metres
  double timestamp = 0;           // the run loop's clock
};

// Where the device points, in degrees clockwise from north; negative when
// not known.
struct CLHeading {
  double magneticHeading = -1;
  double trueHeading = -1;
  double timestamp = 0;  // the run loop's clock
};

struct MKCoordinateSpan {
  double latitudeDelta = 0;
  double longitudeDelta = 0;
  friend bool operator==(const MKCoordinateSpan&, const MKCoordinateSpan&) = default;
};

struct MKCoordinateRegion {
  CLLocationCoordinate2D center;
  MKCoordinateSpan span;
  friend bool operator==(const MKCoordinateRegion&, const MKCoordinateRegion&) = default;
};

namespace platform::mercator {

// The projection's edge: latitudes beyond it are drawn at it.
inline constexpr double kMaxLatitude = 85.0511287798066;

// The world's side in points at `zoom`.
double worldSize(double zoom);
// Where a coordinate stands as a fraction of the world's side, from the top
// left, at every zoom: the costly part of projecting, reckoned once for a
// coordinate that is placed again and again.
CGPoint worldFraction(CLLocationCoordinate2D coordinate);
// A coordinate's place in world points at `zoom`: its worldFraction times
// worldSize(zoom), exactly.
CGPoint project(CLLocationCoordinate2D coordinate, double zoom);
// The coordinate at a place in world points at `zoom`; longitudes wrap.
CLLocationCoordinate2D unproject(CGPoint point, double zoom);
// The zoom at which `span` around `center` just fits `size`, unbounded.
double zoomFitting(CLLocationCoordinate2D center, MKCoordinateSpan span, CGSize size);
// Metres on the ground per point at `latitude` and `zoom`.
double metresPerPoint(double latitude, double zoom);

}  // namespace platform::mercator
