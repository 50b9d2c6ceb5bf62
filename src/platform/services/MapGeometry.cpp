/*
 * Converts between degrees, fractions of the world's side and points at a zoom level. Projecting
 * goes through worldFraction() and scales by worldSize(); unproject() runs the same formulas
 * backwards.
 */
#include "platform/services/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::mercator {

namespace {

constexpr double kTile = 256;
constexpr double kEarthRadius = 6378137;

// Without this the tangent and secant in yFraction() would blow up towards the poles.
double clampLatitude(double latitude) {
  return std::clamp(latitude, -kMaxLatitude, kMaxLatitude);
}

// The projected y of a latitude as a fraction of the world, 0 at the top.
double yFraction(double latitude) {
  const double phi = clampLatitude(latitude) * std::numbers::pi / 180;
  // The logarithm is 0 at the equator, giving 0.5, and reaches π at the northern edge, giving 0.
  return (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2;
}

}  // namespace

double worldSize(double zoom) {
  return kTile * std::exp2(zoom);
}

CGPoint worldFraction(CLLocationCoordinate2D coordinate) {
  return {(coordinate.longitude + 180) / 360, yFraction(coordinate.latitude)};
}

CGPoint project(CLLocationCoordinate2D coordinate, double zoom) {
  const CGPoint fraction = worldFraction(coordinate);
  const double world = worldSize(zoom);
  return {fraction.x * world, fraction.y * world};
}

CLLocationCoordinate2D unproject(CGPoint point, double zoom) {
  const double world = worldSize(zoom);
  double longitude = point.x / world * 360 - 180;
  // Folds into −180 to 180, so 190 becomes −170; the next line leaves the antimeridian a single
  // value, 180.
  longitude = std::remainder(longitude, 360.0);
  if (longitude == -180) longitude = 180;
  const double n = std::numbers::pi * (1 - 2 * point.y / world);
  const double latitude = std::atan(std::sinh(n)) * 180 / std::numbers::pi;
  return {clampLatitude(latitude), longitude};
}

double zoomFitting(CLLocationCoordinate2D center, MKCoordinateSpan span, CGSize size) {
  // At zoom 0 the span covers this many points; each level doubles it.
  const double spanX = std::abs(span.longitudeDelta) / 360 * kTile;
  const double spanY = std::abs(yFraction(center.latitude - span.latitudeDelta / 2) -
                                yFraction(center.latitude + span.latitudeDelta / 2)) *
                       kTile;
  // The tighter side wins: a span 90 degrees wide covers 64 points at zoom 0, so a width of 256
  // allows zoom 2. A side with no span or no size sets no limit; with neither, the result is
  // infinite.
  double zoom = INFINITY;
  if (spanX > 0 && size.width > 0) zoom = std::min(zoom, std::log2(size.width / spanX));
  if (spanY > 0 && size.height > 0) zoom = std::min(zoom, std::log2(size.height / spanY));
  return zoom;
}

double metresPerPoint(double latitude, double zoom) {
  return std::cos(clampLatitude(latitude) * std::numbers::pi / 180) * 2 * std::numbers::pi *
         kEarthRadius / worldSize(zoom);
}

}  // namespace platform::mercator
