// The region a map view would show: the centre held inside the projection
// and the longitudes, the span widened to the view's shape, and values that
// are no numbers handed back untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/services/MKMapView.h"

namespace map_region_fit_test {
namespace {

TEST(MapRegionFitTest, TheCentreStaysOnTheMapAndTheSpanTakesTheViewsShape) {
  auto map = UIView::make<MKMapView>(CGRectMake(0, 0, 375, 667));
  const auto fitted = map->regionThatFits({{39.96, 116.35}, {0.01, 0.01}});
  EXPECT_EQ(fitted.center, (CLLocationCoordinate2D{39.96, 116.35}));
  EXPECT_GE(fitted.span.latitudeDelta, 0.01 - 1e-12);
  EXPECT_GE(fitted.span.longitudeDelta, 0.01 - 1e-12);
  // A tall view shows more latitude than longitude.
  EXPECT_GT(fitted.span.latitudeDelta, fitted.span.longitudeDelta);

  const auto far = map->regionThatFits({{89.99, 200}, {0.01, 0.01}});
  EXPECT_EQ(far.center.latitude, platform::mercator::kMaxLatitude);
  EXPECT_EQ(far.center.longitude, 180);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto odd = map->regionThatFits({{nan, 1}, {0.01, 0.01}});
  EXPECT_TRUE(std::isnan(odd.center.latitude));
  EXPECT_EQ(odd.span.latitudeDelta, 0.01);
}

}  // namespace
}  // namespace map_region_fit_test
