// The location view: a received place in show mode, locating and naming the
// user's position in send mode, the send button's state, failures, peer
// coordinates the map cannot hold, and the two modes on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "chat/cells/LocationViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/CLGeocoder.h"
#include "platform/services/CLLocationManager.h"
#include "platform/services/MKPointAnnotation.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "support/MKMapViewTestApi.h"
#include "support/Snapshot.h"
#include "support/VisibleOverlays.h"
#include "ui/UIViewControllerHUD.h"

namespace location_view_test {
namespace {

// Stands in for the chat that would receive a place. It stores the arguments of each send in call
// order, so a test can check both how often the screen sent and exactly what it handed over.
class SentLocations : public LocationViewDelegate {
 public:
  void sendLocationLatitude(double latitude, double longitude,
                            const std::string& address) override {
    sent.push_back({latitude, longitude, address});
  }
  struct Sent {
    double latitude, longitude;
    std::string address;
  };
  std::vector<Sent> sent;
};

// Puts a fresh window and navigation stack under each test. The bare root controller stays at the
// bottom, so a stack of size 1 after a back or send tap means the location screen popped itself.
class LocationViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A phone whose fixes the tests give, unless a test says otherwise.
    CLLocationManager::setHasSensorForTesting(true);
    window = UIView::make<UIWindow>(CGRectMake(0, 0, 375, 667));
    window->makeKeyAndVisible();
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    window->setRootViewController(navigation);
    driver = std::make_unique<platform::UIDriver>(window);
  }
  // Pushes without animation, lays out, then runs the main loop for half a second so work the
  // screen starts on appearing can finish. When the device stands at one place, the position is
  // already named by the time this returns.
  void open(const std::shared_ptr<LocationViewController>& screen) {
    navigation->pushViewController(screen, false);
    window->layoutIfNeeded();
    platform::RunLoop::main().advance(0.5);
  }
  // A screen that has no HUD at all counts as not showing one, so show mode can be asked too.
  static bool hudShowing(const LocationViewController& screen) {
    auto hud = HUD(screen);
    return hud && hud->isShowing();
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UINavigationController> navigation;
  std::unique_ptr<platform::UIDriver> driver;
};

TEST_F(LocationViewTest, ShowModeCentresOnThePlaceWithOnePinAndNothingElse) {
  const CLLocationCoordinate2D place{39.9593, 116.3545};
  auto screen = LocationViewController::makeWithLocation(place);
  open(screen);
  const auto& map = screen->mapView();
  ASSERT_EQ(map->annotations().size(), 1U);
  EXPECT_EQ(map->annotations()[0]->coordinate(), place);
  EXPECT_EQ(map->centerCoordinate(), place);
  const auto region = MKMapViewTestApi(*map).region();
  EXPECT_EQ(region.center, place);
  // The fitted region keeps at least the single-precision 0.01 both ways.
  EXPECT_GE(region.span.latitudeDelta, 0.009999999776482582 - 1e-9);
  EXPECT_GE(region.span.longitudeDelta, 0.009999999776482582 - 1e-9);
  // Compared exactly: the double 0.01 is about 2.2e-10 larger, a gap the tolerance above would let
  // through.
  EXPECT_EQ(LocationViewController::kSpan, 0.009999999776482582);
  EXPECT_FALSE(hudShowing(*screen));
  // Show mode has nothing to send or locate, so both are expected to be null, not merely disabled.
  EXPECT_EQ(screen->sendButton(), nullptr);
  EXPECT_EQ(screen->locationManager(), nullptr);
  EXPECT_FALSE(map->showsUserLocation());
  EXPECT_TRUE(driver->viewWithText("位置信息"));
  const auto shot = platform::windowMatchesSnapshot(*window, "location_view_show");
  EXPECT_TRUE(shot.matched) << shot.message;
  ASSERT_TRUE(driver->tapId("location.back"));
  EXPECT_TRUE(driver->settle());
  EXPECT_EQ(navigation->viewControllers().size(), 1U);
}

TEST_F(LocationViewTest, PeerCoordinatesTheMapCannotHoldNeitherBreakItNorCrash) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // One row of input and outcome. When pin is false, shown is never read, which is why those rows
  // leave it empty.
  struct Case {
    CLLocationCoordinate2D given;
    bool pin;
    CLLocationCoordinate2D shown;
  };
  // A NaN or infinity in either part drops the pin. Finite values are clamped to the Web Mercator
  // square instead: latitude 89.9 becomes 85.0511287798066, and longitude 500 becomes 180, where
  // wrapping round would have given 140.
  const Case cases[] = {
      {{nan, 116.3}, false, {}},
      {{39.9, inf}, false, {}},
      {{89.9, 116.3}, true, {85.0511287798066, 116.3}},
      {{-120, 500}, true, {-85.0511287798066, 180}},
  };
  for (const auto& c : cases) {
    auto screen = LocationViewController::makeWithLocation(c.given);
    open(screen);
    const auto& map = screen->mapView();
    // Fatal on mismatch, so the pin is not indexed below when there is none. The latitude in the
    // message tells which row failed.
    ASSERT_EQ(map->annotations().size(), c.pin ? 1U : 0U) << c.given.latitude;
    if (c.pin) {
      EXPECT_EQ(map->annotations()[0]->coordinate(), c.shown);
    }
    // Checked for the rows without a pin as well, since one NaN reaching the centre or zoom would
    // spread through later map arithmetic.
    EXPECT_TRUE(std::isfinite(map->centerCoordinate().latitude));
    EXPECT_TRUE(std::isfinite(map->zoomLevel()));
    driver->shot();  // it draws
    // Returns to the root so the next case opens on a clean stack.
    navigation->popViewControllerAnimated(false);
  }
}

TEST_F(LocationViewTest, SendModeNamesTheNewestPositionMovesTheOnePinAndSends) {
  auto sent = std::make_shared<SentLocations>();
  auto screen = LocationViewController::make();
  screen->setDelegate(sent);
  open(screen);
  const auto& map = screen->mapView();
  EXPECT_TRUE(map->showsUserLocation());
  ASSERT_TRUE(screen->locationManager());
  EXPECT_EQ(screen->locationManager()->distanceFilter(), 5);
  EXPECT_TRUE(hudShowing(*screen));
  EXPECT_EQ(HUD(*screen)->labelText(), "正在定位...");
  EXPECT_FALSE(screen->sendButton()->isEnabled());
  // Taken before the first fix, while the HUD is still up and the button disabled.
  const auto waiting = platform::windowMatchesSnapshot(*window, "location_view_send_waiting");
  EXPECT_TRUE(waiting.matched) << waiting.message;

  // A position the geocoder cannot name changes nothing.
  map->userLocationFixForTesting({{39.95, 116.35}, 10, 0});
  platform::RunLoop::main().advance(0.1);
  EXPECT_FALSE(screen->sendButton()->isEnabled());
  EXPECT_TRUE(map->annotations().empty());
  EXPECT_TRUE(hudShowing(*screen));

  // The name is set before the fix, because the fix is what starts the lookup.
  CLGeocoder::setPlaceNameForTesting("北京市海淀区学院路30号");
  map->userLocationFixForTesting({{39.9593, 116.3545}, 10, 0});
  platform::RunLoop::main().advance(0.1);
  EXPECT_TRUE(screen->sendButton()->isEnabled());
  EXPECT_FALSE(hudShowing(*screen));
  // The second name differs from the first only in its house number, 37 against 30, so an address
  // left over from the earlier fix would fail the checks below.
  CLGeocoder::setPlaceNameForTesting("北京市海淀区学院路37号");
  map->userLocationFixForTesting({{39.9811, 116.3472}, 10, 0});
  platform::RunLoop::main().advance(0.5);
  // Two named fixes but one annotation: the pin follows the user instead of leaving a trail.
  ASSERT_EQ(map->annotations().size(), 1U);
  EXPECT_EQ(map->annotations()[0]->coordinate(), (CLLocationCoordinate2D{39.9811, 116.3472}));
  EXPECT_EQ(screen->addressString(), "北京市海淀区学院路37号");
  EXPECT_EQ(screen->currentLocationCoordinate(), (CLLocationCoordinate2D{39.9811, 116.3472}));
  const auto located = platform::windowMatchesSnapshot(*window, "location_view_send_located");
  EXPECT_TRUE(located.matched) << located.message;

  ASSERT_TRUE(driver->tapId("location.send"));
  EXPECT_TRUE(driver->settle());
  ASSERT_EQ(sent->sent.size(), 1U);
  EXPECT_EQ(sent->sent[0].latitude, 39.9811);
  EXPECT_EQ(sent->sent[0].longitude, 116.3472);
  EXPECT_EQ(sent->sent[0].address, "北京市海淀区学院路37号");
  EXPECT_EQ(navigation->viewControllers().size(), 1U);
}

// A device without a sensor standing at one place (the desktop's demo
// session) locates, names and sends it like a phone; with services off it
// stays unlocated.
TEST_F(LocationViewTest, SendModeWorksOnADeviceStandingAtOnePlace) {
  // All three settings come before the screen is opened, since locating happens inside open().
  CLLocationManager::setHasSensorForTesting(false);
  CLLocationManager::setStandingLocation(CLLocation{{39.95832, 116.34761}, 10, 0});
  CLGeocoder::setPlaceName("北京市海淀区学院路示例大学主校区");
  auto sent = std::make_shared<SentLocations>();
  auto screen = LocationViewController::make();
  screen->setDelegate(sent);
  open(screen);
  // No fix was injected through the map here; the standing location alone carried the screen
  // through locating and naming.
  EXPECT_TRUE(screen->sendButton()->isEnabled());
  EXPECT_EQ(screen->addressString(), "北京市海淀区学院路示例大学主校区");
  ASSERT_TRUE(driver->tapId("location.send"));
  EXPECT_TRUE(driver->settle());
  ASSERT_EQ(sent->sent.size(), 1U);
  EXPECT_EQ(sent->sent[0].latitude, 39.95832);

  // The standing location and place name stay set, so the services switch is the only thing that
  // can keep this second screen unlocated.
  CLLocationManager::setLocationServicesEnabledForTesting(false);
  auto unlocated = LocationViewController::make();
  open(unlocated);
  EXPECT_FALSE(unlocated->sendButton()->isEnabled());
  EXPECT_TRUE(unlocated->mapView()->annotations().empty());
}

// The desktop standing nowhere (no demo position) cannot locate: the screen
// stops waiting and says so, and nothing can be sent.
TEST_F(LocationViewTest, SendModeOnADeviceStandingNowhereSaysItCannotLocate) {
  CLLocationManager::setHasSensorForTesting(false);
  auto screen = LocationViewController::make();
  open(screen);
  EXPECT_FALSE(hudShowing(*screen));
  // Fatal, because the next check reads the first alert.
  ASSERT_EQ(visibleOverlaysOfType<UIAlertView>().size(), 1U);
  EXPECT_EQ(visibleOverlaysOfType<UIAlertView>()[0]->message(),
            MKMapView::kLocationUnknownSuggestion);
  // The HUD going away means only that waiting ended, so the button is checked separately.
  EXPECT_FALSE(screen->sendButton()->isEnabled());
  const auto shot = platform::windowMatchesSnapshot(*window, "location_view_send_unlocated");
  EXPECT_TRUE(shot.matched) << shot.message;
  ASSERT_TRUE(driver->tap("确定"));
  EXPECT_TRUE(driver->settle());
  EXPECT_TRUE(visibleOverlaysOfType<UIAlertView>().empty());
  EXPECT_TRUE(screen->mapView()->annotations().empty());
}

TEST_F(LocationViewTest, FailuresWithoutServicesAndWithoutADelegate) {
  // Code 0 shows what to try; other codes nothing.
  auto screen = LocationViewController::make();
  open(screen);
  // The suggestion text passed here means "will not be shown". Code 1 still ends the wait and
  // hides the HUD, but raises no alert.
  screen->mapView()->userLocationFailureForTesting({"kCLErrorDomain", 1, "denied"}, "不会显示");
  EXPECT_TRUE(visibleOverlaysOfType<UIAlertView>().empty());
  EXPECT_FALSE(hudShowing(*screen));
  // For code 0 the alert carries the suggestion, not the error's own "unknown" text.
  screen->mapView()->userLocationFailureForTesting({"kCLErrorDomain", 0, "unknown"},
                                                   "请在设置中打开定位服务");
  ASSERT_EQ(visibleOverlaysOfType<UIAlertView>().size(), 1U);
  EXPECT_EQ(visibleOverlaysOfType<UIAlertView>()[0]->message(), "请在设置中打开定位服务");
  EXPECT_TRUE(driver->viewWithText("确定"));
  ASSERT_TRUE(driver->tap("确定"));

  // Services off: no manager, the HUD waits for the map's position.
  CLLocationManager::setLocationServicesEnabledForTesting(false);
  auto off = LocationViewController::make();
  // Removes the first screen so the new one sits directly on the root; the final stack size of 1
  // depends on that.
  navigation->popViewControllerAnimated(false);
  open(off);
  EXPECT_EQ(off->locationManager(), nullptr);
  EXPECT_TRUE(hudShowing(*off));

  // Sending without a delegate only pops.
  CLGeocoder::setPlaceNameForTesting("学院路");
  // With no location manager, a fix from the map is still enough to name the position and enable
  // the send button.
  off->mapView()->userLocationFixForTesting({{39.9, 116.3}, 10, 0});
  platform::RunLoop::main().advance(0.1);
  ASSERT_TRUE(driver->tapId("location.send"));
  EXPECT_TRUE(driver->settle());
  EXPECT_EQ(navigation->viewControllers().size(), 1U);
}

TEST_F(LocationViewTest, TheDefaultScreenIsOneSharedScreenInSendMode) {
  auto shared = LocationViewController::defaultLocation();
  ASSERT_TRUE(shared);
  // Compares pointers: a second call must return the same screen, not an equal one.
  EXPECT_EQ(LocationViewController::defaultLocation(), shared);
  EXPECT_TRUE(shared->isSendLocation());
  open(shared);
  EXPECT_TRUE(shared->locationManager());
  ASSERT_TRUE(shared->sendButton());
  // The fixture gives the device a sensor and this test supplies no fix, so the screen is still
  // waiting.
  EXPECT_FALSE(shared->sendButton()->isEnabled()) << "until a position is named";
}

}  // namespace
}  // namespace location_view_test
