// The map kit stand-in: zoom limits, centres and regions, annotations and
// their views, the delegate's reports (and silence once it is cleared),
// gestures through the test hooks, the background notices, the location
// manager, the geocoder, and a drawn map with two picture pins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/services/CLGeocoder.h"
#include "platform/services/CLLocationManager.h"
#include "platform/services/MKMapView.h"
#include "platform/services/MKNearbySearch.h"
#include "platform/services/MKPinAnnotationView.h"
#include "platform/services/MKPointAnnotation.h"
#include "platform/services/MapKitClient.h"
#include "platform/ui/UIImageView.h"
#include "support/CLGeocoderTestApi.h"
#include "support/MKAnnotationViewTestApi.h"
#include "support/MKMapViewTestApi.h"
#include "support/Snapshot.h"

namespace map_kit_test {

// Notes every report; answers pins of colour 2 with a picture when asked.
class RecordingMapDelegate : public MKMapViewDelegate {
 public:
  std::shared_ptr<MKAnnotationView> viewForAnnotation(
      MKMapView&, const std::shared_ptr<MKPointAnnotation>& annotation) override {
    asked.push_back(annotation->title().value_or(""));
    if (!answerPictures) return nullptr;
    auto pin = UIView::make<MKPinAnnotationView>(annotation, "picture");
    pin->setPinColor(MKPinAnnotationColor::Purple);
    auto picture = UIView::make<UIImageView>(CGRectMake(0, 0, 24, 24));
    picture->setImage(squareImage(annotation->title() == std::optional<std::string>("A")
                                      ? UIColor::colorWithRed(0.1, 0.6, 0.9, 1)
                                      : UIColor::colorWithRed(0.95, 0.6, 0.1, 1)));
    picture->setCenter({MKPinAnnotationView::kWidth / 2, -14});
    pin->addSubview(picture);
    return pin;
  }
  void mapViewDidFinishLoading(MKMapView&) override { ++loaded; }
  void regionDidChangeAnimated(MKMapView&, bool animated) override {
    regionChanges.push_back(animated);
  }
  void onLongClick(MKMapView&, CLLocationCoordinate2D c) override { longPresses.push_back(c); }
  void onDoubleClick(MKMapView&, CLLocationCoordinate2D) override { ++doubleTaps; }
  void didSelectAnnotationView(MKMapView&, MKAnnotationView& view) override {
    selected.push_back(view.annotation()->title().value_or(""));
  }
  void didUpdateUserLocation(MKMapView&, const CLLocation& location) override {
    fixes.push_back(location.coordinate);
  }
  void didFailToLocateUserWithError(MKMapView&, const NSError& error) override {
    failures.push_back(error.code);
  }

  static std::shared_ptr<UIImage> squareImage(const std::shared_ptr<UIColor>& color) {
    UIGraphicsBeginImageContextWithOptions({24, 24}, true, 2);
    UIGraphicsGetCurrentContext()->setFillColor(*color);
    UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 24, 24));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
  }

  bool answerPictures = false;
  std::vector<std::string> asked;
  int loaded = 0;
  std::vector<bool> regionChanges;
  std::vector<CLLocationCoordinate2D> longPresses;
  int doubleTaps = 0;
  std::vector<std::string> selected;
  std::vector<CLLocationCoordinate2D> fixes;
  std::vector<long> failures;
};

std::shared_ptr<MKPointAnnotation> place(const char* title, double lat, double lon) {
  auto a = std::make_shared<MKPointAnnotation>();
  a->setTitle(title);
  a->setCoordinate({lat, lon});
  return a;
}

class MapKitTest : public testing::Test {
 protected:
  void SetUp() override {
    map = UIView::make<MKMapView>(CGRectMake(0, 0, 320, 400));
    map->setDelegate(delegate);
  }

  platform::RunLoop& loop = platform::RunLoop::main();
  std::shared_ptr<RecordingMapDelegate> delegate = std::make_shared<RecordingMapDelegate>();
  std::shared_ptr<MKMapView> map;
};

TEST_F(MapKitTest, ZoomStaysWithinTheLimitsSet) {
  map->setMinZoomLevel(3);
  map->setMaxZoomLevel(19);
  struct Case {
    double asked, kept;
  };
  for (const auto& c : {Case{17, 17}, Case{2, 3}, Case{25, 19}, Case{3, 3}, Case{19, 19}}) {
    map->setZoomLevel(c.asked);
    EXPECT_EQ(map->zoomLevel(), c.kept) << c.asked;
  }
  map->setMaxZoomLevel(12);  // a tighter limit moves the zoom inside it
  EXPECT_EQ(map->zoomLevel(), 12);
  map->doubleTapForTesting({160, 200});
  EXPECT_EQ(map->zoomLevel(), 12);
  map->setMaxZoomLevel(19);
  map->doubleTapForTesting({160, 200});
  EXPECT_EQ(map->zoomLevel(), 13);
  EXPECT_EQ(delegate->doubleTaps, 2);
}

TEST_F(MapKitTest, CentresAndRegionsReadBackAndProjectAroundTheMiddle) {
  const CLLocationCoordinate2D campus{30.5123, 114.4101};
  map->setCenterCoordinate(campus, true);
  EXPECT_EQ(map->centerCoordinate(), campus);
  const CGPoint middle = map->pointForCoordinate(campus);
  EXPECT_DOUBLE_EQ(middle.x, 160);
  EXPECT_DOUBLE_EQ(middle.y, 200);

  const MKCoordinateRegion region{{30.51, 114.41}, {0.025, 0.025}};
  map->setRegion(region, false);
  EXPECT_EQ(MKMapViewTestApi(*map).region(), region);
  EXPECT_EQ(map->centerCoordinate(), region.center);
  // The zoom fits the span: both edges of the span lie inside the view, one
  // of them on its edge.
  const CGPoint east = map->pointForCoordinate({30.51, 114.41 + 0.0125});
  const CGPoint north = map->pointForCoordinate({30.51 + 0.0125, 114.41});
  EXPECT_LE(east.x, 320 + 1e-6);
  EXPECT_GE(north.y, -1e-6);
  EXPECT_TRUE(std::abs(east.x - 320) < 1e-6 || std::abs(north.y) < 1e-6);
  // A point and its coordinate map both ways.
  const auto back = map->coordinateForPoint(map->pointForCoordinate({30.52, 114.40}));
  EXPECT_NEAR(back.latitude, 30.52, 1e-9);
  EXPECT_NEAR(back.longitude, 114.40, 1e-9);

  // A pan moves the map under the finger; the region read back is the
  // shown one from then on.
  map->panForTesting({-40, 0});
  EXPECT_NEAR(map->pointForCoordinate(region.center).x, 120, 1e-6);
  EXPECT_NE(MKMapViewTestApi(*map).region(), region);
}

TEST_F(MapKitTest, AnnotationsAskForTheirViewsOnceAndRemovingAListRemovesExactlyThose) {
  auto a = place("A", 30.51, 114.41), b = place("B", 30.52, 114.42), c = place("C", 30.5, 114.4);
  auto other = place("D", 30.53, 114.43);
  map->setRegion({{30.515, 114.415}, {0.05, 0.05}}, false);  // all four in sight
  map->addAnnotations({});
  map->removeAnnotations({other});  // not on the map: harmless
  map->addAnnotations({a, b, c});
  map->addAnnotations({a});  // already there: not asked again
  map->addAnnotation(other);
  EXPECT_EQ(delegate->asked, (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(map->annotations().size(), 4u);

  map->removeAnnotations({a, b, c});
  ASSERT_EQ(map->annotations().size(), 1u);
  EXPECT_EQ(map->annotations()[0], other);
  EXPECT_FALSE(map->viewForAnnotation(*a));
  auto view = map->viewForAnnotation(*other);
  ASSERT_TRUE(view);  // no answer: a red pin
  EXPECT_EQ(view->superview(), map);
  auto pin = std::dynamic_pointer_cast<MKPinAnnotationView>(view);
  ASSERT_TRUE(pin);
  EXPECT_EQ(pin->pinColor(), MKPinAnnotationColor::Red);
  // Its needle's tip stands on the point.
  const CGPoint p = map->pointForCoordinate(other->coordinate());
  map->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(view->frame().midX(), p.x);
  EXPECT_DOUBLE_EQ(view->frame().maxY(), p.y);

  // A tap on a pin selects it; its callout shows when allowed.
  EXPECT_TRUE(map->tapAnnotationForTesting(other));
  EXPECT_FALSE(MKAnnotationViewTestApi(*view).isCalloutVisible());
  view->setCanShowCallout(true);
  EXPECT_TRUE(MKAnnotationViewTestApi(*view).isCalloutVisible());
  EXPECT_FALSE(map->tapAnnotationForTesting(a));
  EXPECT_EQ(delegate->selected, (std::vector<std::string>{"D"}));

  // One far away has no view until the map is moved to it; a view that
  // leaves the shown area leaves the map and comes back without asking.
  auto far = place("F", 39.9, 116.4);
  map->addAnnotation(far);
  EXPECT_FALSE(map->viewForAnnotation(*far));
  map->setCenterCoordinate(far->coordinate(), false);
  map->layoutIfNeeded();
  ASSERT_TRUE(map->viewForAnnotation(*far));
  EXPECT_EQ(map->viewForAnnotation(*far)->superview(), map);
  EXPECT_FALSE(view->superview());
  map->setCenterCoordinate(other->coordinate(), false);
  map->layoutIfNeeded();
  EXPECT_EQ(map->viewForAnnotation(*other), view);
  EXPECT_EQ(view->superview(), map);
  EXPECT_EQ(delegate->asked, (std::vector<std::string>{"A", "B", "C", "D", "F"}));
}

TEST_F(MapKitTest, FinishedLoadingComesOnceAfterTheFirstAppearance) {
  loop.advance(1);
  EXPECT_EQ(delegate->loaded, 0);
  map->viewWillAppear();
  EXPECT_EQ(delegate->loaded, 0);  // posted, not called
  loop.advance(0);
  EXPECT_EQ(delegate->loaded, 1);
  map->viewWillDisappear();
  map->viewWillAppear();
  loop.advance(1);
  EXPECT_EQ(delegate->loaded, 1);

  // In the background the report waits for the foreground.
  auto second = UIView::make<MKMapView>(CGRectMake(0, 0, 100, 100));
  second->setDelegate(delegate);
  MapKitClient::shared()->applicationDidEnterBackground();
  second->viewWillAppear();
  loop.advance(1);
  EXPECT_EQ(delegate->loaded, 1);
  MapKitClient::shared()->applicationWillEnterForeground();
  EXPECT_EQ(delegate->loaded, 2);
  EXPECT_EQ(MapKitClient::shared()->callsForTesting(),
            (std::vector<std::string>{"applicationDidEnterBackground()",
                                      "applicationWillEnterForeground()"}));
}

TEST_F(MapKitTest, RegionChangesAreReportedAfterTheirAnimationAndAClearedDelegateHearsNothing) {
  map->setCenterCoordinate({30.5, 114.4}, true);
  map->setCenterCoordinate({30.6, 114.4}, true);  // one report for the two
  loop.advance(MKMapView::kAnimationDuration - 0.01);
  EXPECT_TRUE(delegate->regionChanges.empty());
  loop.advance(0.01);
  EXPECT_EQ(delegate->regionChanges, (std::vector<bool>{true}));
  map->setZoomLevel(15);
  loop.advance(0);
  EXPECT_EQ(delegate->regionChanges, (std::vector<bool>{true, false}));

  map->viewWillAppear();
  map->setDelegate({});
  map->setCenterCoordinate({30.7, 114.4}, true);
  map->longPressForTesting({10, 10});
  map->setShowsUserLocation(true);
  map->userLocationFixForTesting({{30.5, 114.4}, 10, 0});
  map->addAnnotation(place("E", 30.5, 114.4));
  loop.advance(1);
  EXPECT_EQ(delegate->regionChanges.size(), 2u);
  EXPECT_EQ(delegate->loaded, 0);
  EXPECT_TRUE(delegate->longPresses.empty());
  EXPECT_TRUE(delegate->fixes.empty());
  EXPECT_TRUE(delegate->asked.empty());
}

TEST_F(MapKitTest, UserFixesReachTheDelegateWhileThePositionIsShown) {
  map->userLocationFixForTesting({{30.5, 114.4}, 10, 0});
  EXPECT_TRUE(delegate->fixes.empty());
  map->setShowsUserLocation(true);
  map->setUserTrackingMode(MKUserTrackingMode::Follow);
  map->userLocationFixForTesting({{30.5, 114.4}, 10, 0});
  map->userLocationFailureForTesting({"kCLErrorDomain", 1, "denied"});
  ASSERT_EQ(delegate->fixes.size(), 1u);
  EXPECT_EQ(delegate->fixes[0], CLLocationCoordinate2DMake(30.5, 114.4));
  EXPECT_EQ(map->centerCoordinate(), CLLocationCoordinate2DMake(30.5, 114.4));
  EXPECT_EQ(delegate->failures, (std::vector<long>{1}));
  map->setShowsUserLocation(false);
  EXPECT_FALSE(map->userLocation());
}

// What a device without a sensor reports by itself as a map starts showing
// the user: where it stands, that it knows no position, or, with services
// off, nothing; a phone with a sensor waits for its fixes.
TEST_F(MapKitTest, StartingToShowTheUserReportsWhatTheDeviceKnowsOnce) {
  struct Case {
    const char* what;
    bool sensor, servicesOn, standing;
    std::size_t fixes;
    std::vector<long> failures;
  };
  const Case cases[] = {
      {"standing at one place", false, true, true, 1, {}},
      {"standing nowhere", false, true, false, 0, {CLLocationManager::kErrorLocationUnknown}},
      {"services off", false, false, false, 0, {}},
      {"a phone's sensor", true, true, false, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CLLocationManager::setHasSensorForTesting(c.sensor);
    CLLocationManager::setLocationServicesEnabledForTesting(c.servicesOn);
    CLLocationManager::setStandingLocation(
        c.standing ? std::optional<CLLocation>(CLLocation{{30.5, 114.4}, 10, 0}) : std::nullopt);
    *delegate = RecordingMapDelegate();
    map->setShowsUserLocation(false);
    map->setShowsUserLocation(true);
    map->setShowsUserLocation(true);  // already showing: no second report
    EXPECT_TRUE(delegate->fixes.empty() && delegate->failures.empty()) << "not inside the call";
    loop.advance(1);
    EXPECT_EQ(delegate->fixes.size(), c.fixes);
    EXPECT_EQ(delegate->failures, c.failures);
    if (!c.failures.empty()) {
      EXPECT_EQ(map->locationRecoverySuggestion(), MKMapView::kLocationUnknownSuggestion);
    }
  }
}

// Pins standing on one another: only the last added, drawn on top, has its
// view on the map; apart again, each shows.
TEST_F(MapKitTest, OfPinsOnOneSpotOnlyTheLastAddedShows) {
  map->setRegion({{30.515, 114.415}, {0.05, 0.05}}, false);
  auto first = place("A", 30.515, 114.415), second = place("B", 30.515, 114.415);
  map->addAnnotations({first, second});
  ASSERT_TRUE(map->viewForAnnotation(*second));
  EXPECT_EQ(map->viewForAnnotation(*second)->superview(), map);
  EXPECT_FALSE(map->viewForAnnotation(*first));
  first->setCoordinate({30.52, 114.42});
  map->setNeedsLayout();
  map->layoutIfNeeded();
  ASSERT_TRUE(map->viewForAnnotation(*first));
  EXPECT_EQ(map->viewForAnnotation(*first)->superview(), map);
  EXPECT_EQ(map->viewForAnnotation(*second)->superview(), map);
}

// A long list, filed by where its pins stand: at every move and zoom the
// pins with a view on the map are exactly those a look at every pin gives
// (near the shown area, the last added of each crowded cell), a pin moved
// while on the map is placed anew, a second map holds the same pins apart,
// and one already on the map is not added twice.
TEST_F(MapKitTest, ALongListShowsWhatALookAtEveryPinWouldShow) {
  // Halves of whole cells, so the test's points keep off the cells' edges
  // at the next zoom in and out too.
  auto wide = UIView::make<MKMapView>(CGRectMake(0, 0, 320, 448));
  wide->setDelegate(delegate);
  wide->setMinZoomLevel(3);
  wide->setMaxZoomLevel(19);
  wide->setRegion({{30.515, 114.415}, {0.01, 0.01}}, false);
  const CGFloat cell = MKMapView::kPinCell, margin = MKMapView::kAnnotationViewMargin;
  std::mt19937 random(78);
  const auto within = [&](int cells) {
    // A whole cell and a part of one that keeps half a point off its edges
    // and off its middle.
    const double part = std::uniform_real_distribution<double>(0.5, 7.5)(random);
    return cell * std::uniform_int_distribution<int>(-cells, cells)(random) +
           (random() % 2 ? part : part + cell / 2);
  };
  MKMapView::Annotations all;
  for (int i = 0; i < 6000; ++i) {
    const CGPoint p{160 + within(20), 224 + within(26)};
    all.push_back(place(std::to_string(i).c_str(), 0, 0));
    all.back()->setCoordinate(wide->coordinateForPoint(p));
  }
  // Anywhere in the world, and so many that the filing takes more than one
  // of its chunks.
  for (int i = 0; i < 12000; ++i) {
    all.push_back(place("far", std::uniform_real_distribution<double>(-70, 70)(random),
                        std::uniform_real_distribution<double>(-179, 179)(random)));
  }
  std::shuffle(all.begin(), all.end(), random);
  const auto last = place("last", -60, -100);  // added last: on top wherever it stands
  all.push_back(last);
  for (std::size_t from = 0; from < all.size(); from += 1000) {
    wide->addAnnotations({all.begin() + static_cast<long>(from),
                          all.begin() + static_cast<long>(std::min(all.size(), from + 1000))});
  }
  const auto expected = [&](const MKMapView& of) {
    const CGRect b = of.bounds();
    const auto columns = static_cast<std::size_t>((b.width() + 2 * margin) / cell) + 1;
    std::map<std::size_t, const MKPointAnnotation*> top;
    for (const auto& a : of.annotations()) {
      const CGPoint p = of.pointForCoordinate(a->coordinate());
      if (p.x < -margin || p.y < -margin || p.x > b.width() + margin || p.y > b.height() + margin) {
        continue;
      }
      top[static_cast<std::size_t>((p.y + margin) / cell) * columns +
          static_cast<std::size_t>((p.x + margin) / cell)] = a.get();
    }
    std::set<const MKPointAnnotation*> picked;
    for (const auto& [at, a] : top) picked.insert(a);
    return picked;
  };
  const auto shown = [&](const MKMapView& of) {
    std::set<const MKPointAnnotation*> onIt;
    for (const auto& a : of.annotations()) {
      const auto view = of.viewForAnnotation(*a);
      if (view && view->superview().get() == &of) onIt.insert(a.get());
    }
    return onIt;
  };
  const auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    wide->layoutIfNeeded();
    const auto want = expected(*wide);
    EXPECT_GT(want.size(), 20u);
    EXPECT_EQ(shown(*wide), want);
  };
  check("added in slices");
  wide->panForTesting({3 * cell, -2 * cell});
  check("moved");
  const double zoom = wide->zoomLevel();
  wide->setZoomLevel(zoom + 1);
  check("one level in");
  wide->setZoomLevel(zoom - 1);
  check("one level out");
  wide->setZoomLevel(3);
  wide->setCenterCoordinate({20, 100}, false);
  check("the world");
  wide->setZoomLevel(zoom);
  wide->setCenterCoordinate({30.515, 114.415}, false);
  wide->panForTesting({-3 * cell, 2 * cell});
  check("back");

  // Every view was asked for once.
  std::set<std::string> asked;
  for (const auto& title : delegate->asked) {
    if (title != "far") {
      EXPECT_TRUE(asked.insert(title).second) << title << " asked twice";
    }
  }

  // Moved while on the map: one shown goes, the last one comes.
  const auto before = shown(*wide);
  auto* near = const_cast<MKPointAnnotation*>(*before.begin());
  near->setCoordinate({-33.9, 151.2});
  last->setCoordinate(wide->coordinateForPoint({100.25, 100.25}));
  wide->setNeedsLayout();
  check("pins moved");
  EXPECT_FALSE(shown(*wide).count(near));
  EXPECT_TRUE(shown(*wide).count(last.get()));

  // A second map holds the same pins apart; adding them again adds nothing.
  auto second = UIView::make<MKMapView>(CGRectMake(0, 0, 320, 448));
  second->setRegion({{30.515, 114.415}, {0.01, 0.01}}, false);
  second->addAnnotations({all.begin(), all.begin() + 3000});
  wide->addAnnotations(all);
  wide->addAnnotation(last);
  EXPECT_EQ(second->annotations().size(), 3000u);
  EXPECT_EQ(wide->annotations().size(), all.size());
  second->layoutIfNeeded();
  EXPECT_EQ(shown(*second), expected(*second));
  check("a second map beside");
  auto onlyThere = place("only on the second", 30.515, 114.415);
  second->addAnnotation(onlyThere);
  wide->removeAnnotations({onlyThere});  // on a map, not this one: harmless
  EXPECT_EQ(wide->annotations().size(), all.size());
  EXPECT_EQ(wide->annotations().front(), all.front());
  check("one of another map removed");
  wide->removeAnnotations({all.begin(), all.begin() + 2000});
  EXPECT_EQ(wide->annotations().size(), all.size() - 2000);
  EXPECT_EQ(wide->annotations().front(), all[2000]) << "the rest keep their order";
  check("some removed");
  second.reset();
  wide->addAnnotations({all.begin(), all.begin() + 10});
  EXPECT_EQ(wide->annotations().size(), all.size() - 1990);
  check("some added again");
}

TEST_F(MapKitTest, ADrawnMapShowsTwoPicturePinsAtTheirProjectedPoints) {
  delegate->answerPictures = true;
  map->setMinZoomLevel(3);
  map->setMaxZoomLevel(19);
  map->setRegion({{30.5120, 114.4100}, {0.01, 0.01}}, false);
  auto a = place("A", 30.5135, 114.4080), b = place("B", 30.5100, 114.4125);
  map->addAnnotations({a, b});
  map->setShowsUserLocation(true);
  map->userLocationFixForTesting({{30.5118, 114.4102}, 10, 0});
  map->layoutIfNeeded();
  for (const auto& annotation : {a, b}) {
    auto view = map->viewForAnnotation(*annotation);
    const CGPoint p = map->pointForCoordinate(annotation->coordinate());
    EXPECT_DOUBLE_EQ(view->frame().maxY(), p.y);
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, 320);
  }
  const auto result = platform::viewMatchesSnapshot(*map, "map_kit_two_picture_pins");
  EXPECT_TRUE(result.matched) << result.message;
}

// The permission is the device's: asked once, whichever manager asks.
TEST(LocationServicesTest, TheManagerAsksForPermissionOnceAndReportsTheAnswer) {
  struct Recorder : CLLocationManagerDelegate {
    void didChangeAuthorizationStatus(CLLocationManager&, CLAuthorizationStatus s) override {
      statuses.push_back(s);
    }
    std::vector<CLAuthorizationStatus> statuses;
  };
  auto recorder = std::make_shared<Recorder>();
  auto manager = std::make_shared<CLLocationManager>();
  manager->setDelegate(recorder);
  EXPECT_TRUE(CLLocationManager::locationServicesEnabled());
  CLLocationManager::setAuthorizationAnswerForTesting(CLAuthorizationStatus::Denied);
  manager->requestWhenInUseAuthorization();
  manager->requestWhenInUseAuthorization();
  auto another = std::make_shared<CLLocationManager>();
  another->setDelegate(recorder);
  another->requestWhenInUseAuthorization();
  EXPECT_EQ(recorder->statuses,
            (std::vector<CLAuthorizationStatus>{CLAuthorizationStatus::Denied}));
}

TEST(LocationServicesTest, TheGeocoderAnswersOnTheMainLoopWithTheNameOrTheFailureSet) {
  auto& loop = platform::RunLoop::main();
  auto geocoder = std::make_shared<CLGeocoder>();
  std::vector<std::string> names;
  std::optional<CLGeocodeError> failure;
  const auto ask = [&] {
    geocoder->reverseGeocodeLocation({{30.5, 114.4}, 5, 0},
                                     [&](const auto& placemarks, const auto& error) {
                                       for (const auto& p : placemarks) names.push_back(p.name);
                                       failure = error;
                                     });
  };
  CLGeocoder::setPlaceNameForTesting("武汉市洪山区珞喻路");
  ask();
  EXPECT_TRUE(names.empty());  // not before the loop turns
  EXPECT_TRUE(CLGeocoderTestApi(*geocoder).isGeocoding());
  loop.advance(0);
  EXPECT_EQ(names, (std::vector<std::string>{"武汉市洪山区珞喻路"}));
  EXPECT_FALSE(failure);

  CLGeocoder::setFailureForTesting("没有找到地址", "请检查网络后重试");
  ask();
  loop.advance(0);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->error.code, 0);
  EXPECT_EQ(failure->error.domain, CLGeocoder::kErrorDomain);
  EXPECT_EQ(failure->localizedRecoverySuggestion, "请检查网络后重试");
  EXPECT_EQ(names.size(), 1u);
  EXPECT_FALSE(CLGeocoderTestApi(*geocoder).isGeocoding());
}

TEST(NearbySearchTest, IsMadeWithAWeakDelegateAndStartsNothing) {
  auto search = std::make_shared<MKNearbySearch>();
  auto listener = std::make_shared<MKNearbySearchDelegate>();
  search->setDelegate(listener);
  EXPECT_EQ(search->delegate(), listener);
  listener.reset();
  EXPECT_FALSE(search->delegate());
}

}  // namespace map_kit_test
