// The campus map and the place map against the fake server, for a student
// of school 1: the opening requests and what they leave on screen, type
// choices by district, the search, the map hand-over between the screens,
// the swipe refusals and a map with nobody logged in.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/SchoolModel.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLNavigationBar.h"
#include "base/TLViewController.h"
#include "map/MapAnnotationView.h"
#include "map/MapDAO.h"
#include "map/MapDetailViewController.h"
#include "map/MapPlaceAnnotation.h"
#include "map/MapSearchAnnotation.h"
#include "map/MapTypeDAO.h"
#include "map/MapTypeModel.h"
#include "map/MapViewController.h"
#include "map/TLMapModel.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/Reachability.h"
#include "platform/services/CLGeocoder.h"
#include "platform/services/CLLocationManager.h"
#include "platform/services/MKNearbySearch.h"
#include "platform/services/MKPointAnnotation.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "support/DAOTest.h"
#include "support/MKMapViewTestApi.h"
#include "support/ViewTexts.h"

namespace map_screen_test {

using nlohmann::json;
using platform::RunLoop;

json placeJSON(int id, const char* name, int district, int type, double lat, double lon) {
  return {{"id", id},       {"districtId", district},     {"name", name},
          {"typeId", type}, {"lat", std::to_string(lat)}, {"lot", std::to_string(lon)},
          {"icon", ""}};
}

const json kSchoolInfo = {
    {"code", "0"},
    {"districtItems",
     {{{"id", 1}, {"name", "东校区"}, {"latitude", "30.5200"}, {"longitude", "114.4100"}},
      {{"id", 2}, {"name", "西校区"}, {"latitude", "30.5100"}, {"longitude", "114.3900"}}}}};

const json kPlaces = {{"code", "0"},
                      {"items",
                       {placeJSON(1, "Library", 1, 3, 30.5210, 114.4110),
                        placeJSON(2, "第一食堂", 2, 4, 30.5110, 114.3910),
                        placeJSON(3, "Main LIBRARY", 2, 3, 30.5105, 114.3905),
                        placeJSON(4, "西区ATM", 2, 5, 30.5102, 114.3920)}}};

const json kTypes = {{"code", "0"},
                     {"mapTypeItems",
                      {{{"id", 3}, {"name", "图书馆"}},
                       {{"id", 4}, {"name", "食堂"}},
                       {{"id", 9}, {"name", "体育馆"}}}}};

class MapScreenTest : public DAOTest {
 protected:
  void SetUp() override {
    DAOTest::SetUp();
    Reachability::setSourceForTesting(reachability);
    answers = FakeServer::ScopedDispatcher(server, [this](const FakeServer::Request& request) {
      std::lock_guard lock(mutex);
      auto it = bodies.find(request.functionId);
      auto reply = dao_replies::body(it == bodies.end() ? json{{"code", "0"}} : it->second);
      reply.stall = held.count(request.functionId) > 0;
      return reply;
    });
    bodies["getSchoolInfo"] = kSchoolInfo;
    bodies["getSchoolMapList"] = kPlaces;
    bodies["getMapTypeList"] = kTypes;
    auto user = UserModel::model();
    user->setSchoolId(1);
    user->setUserName("student");
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<TLViewController>());
    window->setRootViewController(navigation);
  }
  void TearDown() override {
    RunLoop::main().advance(3);
    Reachability::resetForTesting();
    DAOTest::TearDown();
    platform::endSharedObjectForTesting<UIApplication>();
  }
  // Until a pass of the loop starts no request: a reply may start the next
  // one, and a request may start on the loop's next pass.
  void settleAll() {
    int quiet = 0;
    while (quiet < 2) {
      const std::size_t before = server.requestCount();
      RunLoop::main().advance(0.5);
      RequestTest::settle();
      quiet = server.requestCount() == before ? quiet + 1 : 0;
    }
  }
  void open() {
    navigation->pushViewController(map, false);
    settleAll();
  }
  std::vector<std::string> sentFunctions() const {
    std::vector<std::string> names;
    for (const auto& r : server.requests()) names.push_back(r.functionId);
    return names;
  }
  std::shared_ptr<MapDetailViewController> placeMap() const {
    return std::dynamic_pointer_cast<MapDetailViewController>(navigation->topViewController());
  }
  std::shared_ptr<MapTypeModel> type(std::int64_t id) const {
    for (const auto& t : map->mapTypeDAO()->types()) {
      if (t->itemId() == id) return t;
    }
    return nullptr;
  }
  std::vector<std::string> names(const MapDetailViewController::Places& places) const {
    std::vector<std::string> list;
    for (const auto& p : places) list.push_back(p->name().value_or(""));
    return list;
  }
  std::shared_ptr<SchoolModel> district(std::size_t index) const {
    return map->districtListView()->dataArr().at(index);
  }

  std::mutex mutex;
  std::map<std::string, json> bodies;
  // Functions whose replies wait for releaseStalled().
  std::set<std::string> held;
  std::shared_ptr<FakeReachabilitySource> reachability = std::make_shared<FakeReachabilitySource>();
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<MapViewController> map = std::make_shared<MapViewController>();
  // Last: it goes first, before what it reads.
  FakeServer::ScopedDispatcher answers;
};

TEST_F(MapScreenTest, TheOpeningAsksDistrictsPlacesAndTypesInTurnAndEndsOnTheLastPlace) {
  // The places answer last: the districts and the places go out together
  // (the map reports it has loaded at once), the types after the places.
  held.insert("getSchoolMapList");
  navigation->pushViewController(map, false);
  ASSERT_TRUE(waitForRequests(2));
  ASSERT_TRUE(waitFor([this] { return !map->districtListView()->dataArr().empty(); }));
  {
    std::lock_guard lock(mutex);
    held.clear();
  }
  server.releaseStalled();
  settleAll();
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  std::map<std::string, json> sentBodies;
  for (const auto& r : requests) sentBodies[r.functionId] = r.bodyJSON();
  EXPECT_EQ(sentBodies["getSchoolInfo"],
            (json{{"id", "1"}, {"location", "map_schoolInfo$value$"}}));
  EXPECT_EQ(sentBodies["getSchoolMapList"],
            (json{{"schoolId", 1}, {"location", "map_list$value$"}}));
  EXPECT_EQ(requests[2].functionId, "getMapTypeList");
  EXPECT_EQ(requests[2].bodyJSON(), (json{{"location", "map_typeList$value$"}}));

  // The chooser opened by itself (the map's loaded report leaves it open);
  // the grid holds the types without opening.
  EXPECT_EQ(map->districtListView()->superview(), map->view());
  EXPECT_EQ(map->districtListView()->dataArr().size(), 2u);
  EXPECT_FALSE(map->placeListView()->superview());
  EXPECT_EQ(map->placeListView()->dataArr().size(), 3u);
  EXPECT_EQ(map->navBar()->titleText(), "校园地图");
  // A pin for every place; the places came last: the region of the last one.
  ASSERT_EQ(map->annotations().size(), 4u);
  EXPECT_EQ(map->mapView()->annotations().size(), 4u);
  const auto region = MKMapViewTestApi(*map->mapView()).region();
  EXPECT_EQ(region.center, CLLocationCoordinate2DMake(30.5102, 114.392));
  EXPECT_EQ(region.span.latitudeDelta, 0.01);
  // The last place's pin, where the map stands (a pin far from the shown
  // area has no view).
  auto pin = std::dynamic_pointer_cast<MapAnnotationView>(
      map->mapView()->viewForAnnotation(*map->annotations().back()));
  ASSERT_TRUE(pin);
  EXPECT_EQ(pin->pinColor(), MKPinAnnotationColor::Purple);
  EXPECT_EQ(pin->bounds().size, CGSizeMake(10, 10));
  EXPECT_EQ(pin->annotationImageView()->frame(), CGRectMake(0, 0, 30, 30));
  EXPECT_FALSE(pin->annotationImageView()->image());  // no picture text, no picture

  // Choosing a district centres the map on it and narrows later choices.
  map->districtListView()->didSelectRowAtIndexPath(*map->districtListView()->listView(), {0, 1});
  EXPECT_EQ(map->currentDistrictId(), 2);
  EXPECT_EQ(map->mapView()->centerCoordinate(), CLLocationCoordinate2DMake(30.51, 114.39));
}

TEST_F(MapScreenTest, DistrictsArrivingLastCentreTheMapOnTheFirstDistrict) {
  held.insert("getSchoolInfo");
  navigation->pushViewController(map, false);
  ASSERT_TRUE(waitFor([this] { return map->annotations().size() == 4; }));
  {
    std::lock_guard lock(mutex);
    held.clear();
  }
  server.releaseStalled();
  settleAll();
  EXPECT_EQ(map->districtListView()->superview(), map->view());
  EXPECT_EQ(map->mapView()->centerCoordinate(), CLLocationCoordinate2DMake(30.52, 114.41));
}

// A long list goes on the map one slice a pass, each pass's frame between,
// even on a loop whose every pass also runs what a socket brought (a
// request out meanwhile, the types after the places).
TEST_F(MapScreenTest, ALongPlaceListGoesOnTheMapOneSliceAPassWhileASocketIsBusy) {
  constexpr std::size_t slice = MapViewController::kAnnotationsMadePerPass;
  json items = json::array();
  for (std::size_t i = 0; i < 2 * slice + 1; ++i) {
    items.push_back(placeJSON(static_cast<int>(i + 1), "教学楼", 1, 3, 30.5 + 1e-5 * i, 114.4));
  }
  bodies["getSchoolMapList"] = {{"code", "0"}, {"items", items}};
  open();
  ASSERT_EQ(map->annotations().size(), items.size());
  auto& loop = RunLoop::main();
  const int socket = loop.addPollSource(
      {[](std::vector<pollfd>&) { return 0.0; }, [](std::span<const pollfd>) {}});
  map->addPointAnnotations();
  std::vector<std::size_t> made{map->mapView()->annotations().size()};
  while (made.back() < items.size() && made.size() < 6) {
    loop.runOnce(0);
    made.push_back(map->mapView()->annotations().size());
  }
  loop.removePollSource(socket);
  EXPECT_EQ(made, (std::vector<std::size_t>{slice, 2 * slice, 2 * slice + 1}));
  EXPECT_EQ(map->annotations().size(), items.size());
}

TEST_F(MapScreenTest, ATypeListsItsPlacesOfTheChosenDistrictOrSaysThereAreNone) {
  open();
  map->didPlaceButtonClicked(type(3));  // every district
  ASSERT_TRUE(placeMap());
  EXPECT_EQ(names(placeMap()->dataArr()), (std::vector<std::string>{"Library", "Main LIBRARY"}));
  navigation->popViewControllerAnimated(false);
  settleAll();

  map->didDistrictButtonClicked(district(1));
  map->didPlaceButtonClicked(type(3));
  auto byDistrict = placeMap();
  ASSERT_TRUE(byDistrict);
  EXPECT_EQ(names(byDistrict->dataArr()), (std::vector<std::string>{"Main LIBRARY"}));
  const std::optional<std::string> title = byDistrict->customTitle();
  EXPECT_EQ(title, std::optional<std::string>("图书馆"));
  navigation->popViewControllerAnimated(false);
  settleAll();

  map->didPlaceButtonClicked(type(9));  // a type without places
  EXPECT_EQ(navigation->topViewController(), map);
  EXPECT_EQ(test_support::boxTexts(*map->view()),
            (std::vector<std::string>{"没有您要查的同类别地点哦"}));
  RunLoop::main().advance(2.5);

  auto east = SchoolModel::modelWithDic({{"id", -1}});
  map->didDistrictButtonClicked(east);  // a negative district matches nothing
  map->didPlaceButtonClicked(type(3));
  EXPECT_EQ(navigation->topViewController(), map);
}

TEST_F(MapScreenTest, TheSearchIgnoresLetterCaseAndThePlaceMapEndsOnTheLastMatch) {
  open();
  map->searchButtonClicked("");
  EXPECT_EQ(test_support::boxTexts(*map->view()), (std::vector<std::string>{"请输入搜索内容"}));
  RunLoop::main().advance(2.5);

  map->searchButtonClicked("lib");
  auto detail = placeMap();
  ASSERT_TRUE(detail);
  EXPECT_EQ(names(detail->dataArr()), (std::vector<std::string>{"Library", "Main LIBRARY"}));
  EXPECT_EQ(map->searchAnnotations().size(), 2u);
  EXPECT_EQ(map->mapView()->annotations().size(), 4u);  // search pins stay off the map
  // The covered campus map hears nothing from its map.
  EXPECT_FALSE(map->mapView()->delegate());
  settleAll();
  EXPECT_EQ(detail->navBar()->titleText(), "lib");
  ASSERT_EQ(detail->annotations().size(), 2u);
  EXPECT_EQ(MKMapViewTestApi(*detail->mapView()).region(),
            (MKCoordinateRegion{{30.5105, 114.3905}, {0.025, 0.025}}));
  // Swipes: refused with three screens here, and with two on the campus map.
  EXPECT_FALSE(detail->gestureRecognizerShouldBegin(*std::make_shared<UISwipeGestureRecognizer>()));
  navigation->popViewControllerAnimated(false);
  settleAll();
  EXPECT_EQ(map->mapView()->delegate().get(), static_cast<MKMapViewDelegate*>(map.get()));
  EXPECT_EQ(map->mapView()->centerCoordinate(), CLLocationCoordinate2DMake(30.5105, 114.3905));
  EXPECT_FALSE(map->gestureRecognizerShouldBegin(*std::make_shared<UISwipeGestureRecognizer>()));

  map->searchButtonClicked("lib ");  // the text as typed: the space counts
  EXPECT_EQ(navigation->topViewController(), map);
  EXPECT_EQ(test_support::boxTexts(*map->view()),
            (std::vector<std::string>{"在附近未搜到您要查询的地点"}));
}

TEST_F(MapScreenTest, ASearchBeforeThePlacesCameFindsNothing) {
  bodies["getSchoolMapList"] = {{"code", "1"}};
  open();
  const auto sent = sentFunctions();
  EXPECT_EQ(std::set<std::string>(sent.begin(), sent.end()),
            (std::set<std::string>{"getSchoolInfo", "getSchoolMapList"}));
  EXPECT_TRUE(map->placeListView()->dataArr().empty());
  map->searchButtonClicked("lib");
  EXPECT_EQ(navigation->topViewController(), map);
  EXPECT_EQ(test_support::boxTexts(*map->view()),
            (std::vector<std::string>{"在附近未搜到您要查询的地点"}));
  // The place button asks again, opening the grid.
  bodies["getSchoolMapList"] = kPlaces;
  map->checkPlaceBtnTapped(true);
  settleAll();
  EXPECT_EQ(map->placeListView()->superview(), map->view());
  EXPECT_EQ(map->placeListView()->dataArr().size(), 3u);
  // The floating buttons stand clear of the open grid's names, and go back.
  EXPECT_LE(map->checkPlaceBtn()->frame().maxY(), map->placeListView()->frame().minY());
  EXPECT_LE(map->searchBtn()->frame().maxY(), map->placeListView()->frame().minY());
  map->placeListView()->tapAction();
  RunLoop::main().advance(0.5);
  EXPECT_FALSE(map->placeListView()->superview());
  EXPECT_DOUBLE_EQ(map->checkPlaceBtn()->frame().maxY(),
                   UIScreen::mainScreen()->bounds().height() - 5);
  map->checkPlaceBtnTapped(true);
  // Each button closes the others at once.
  map->poiSearchBtnTapped();
  EXPECT_FALSE(map->placeListView()->superview());
  EXPECT_FALSE(map->districtListView()->superview());
  EXPECT_EQ(map->inputPad()->superview(), map->view());
  map->checkDistrictBtnTapped();
  EXPECT_FALSE(map->inputPad()->superview());
  EXPECT_EQ(map->districtListView()->superview(), map->view());
}

TEST_F(MapScreenTest, WithNobodyLoggedInNothingIsSent) {
  UserManager::sharedUserManager()->setCurrentLoginUser(nullptr);
  open();
  map->checkDistrictBtnTapped();
  settleAll();
  EXPECT_TRUE(sentFunctions().empty());
  EXPECT_TRUE(map->mapView()->annotations().empty());
  EXPECT_FALSE(map->districtListView()->superview());
}

TEST_F(MapScreenTest, TheOfferedHelpersWork) {
  open();
  const double zoom = map->mapView()->zoomLevel();
  map->zoomMap();
  EXPECT_EQ(map->mapView()->zoomLevel(), std::min(zoom + 1, 19.0));
  map->subMap();
  map->subMap();
  EXPECT_EQ(map->mapView()->zoomLevel(), std::min(zoom + 1, 19.0) - 2);
  map->doStart();
  EXPECT_TRUE(map->mapView()->showsUserLocation());
  EXPECT_EQ(map->mapView()->userTrackingMode(), MKUserTrackingMode::Follow);
  struct Case {
    const char* text;
    bool valid;
  };
  for (const auto& c :
       {Case{"13812345678", true}, Case{"14512345678", true}, Case{"15412345678", false},
        Case{"17512345678", false}, Case{"1381234567", false}, Case{"18812345678", true}}) {
    EXPECT_EQ(MapViewController::validateMobile(c.text), c.valid) << c.text;
  }
}

// What the screen does with the user's position, which nothing on the
// desktop reports but the map's own display of it: the map's locating logs
// its start, its end and its failure; a location service (none is made for
// the screen) logs its start and end and hands headings and fixes to the
// map; a reverse look-up's answer logs the address found.
TEST_F(MapScreenTest, LocatingTheUserLogsAndALocationServicesNewsReachesTheMap) {
  open();
  static std::vector<std::string> lines;
  lines.clear();
  platform::setLogSinkForTesting([](std::string_view line) { lines.emplace_back(line); });
  const auto logged = [](std::initializer_list<const char*> texts) {
    std::vector<std::string> found;
    for (const auto& line : lines) {
      for (const char* text : texts) {
        if (line.find(text) != std::string::npos) found.emplace_back(text);
      }
    }
    lines.clear();
    return found;
  };
  const auto& mapView = map->mapView();
  CLLocationManager::setStandingLocation(std::nullopt);
  map->doStart();  // a device without a sensor, standing nowhere
  RunLoop::main().advance(0.1);
  mapView->setShowsUserLocation(false);
  EXPECT_EQ(logged({"start locate", "stop locate", "location error"}),
            (std::vector<std::string>{"start locate", "location error", "stop locate"}));

  const auto service = std::make_shared<CLLocationManager>();
  service->setDelegate(map);
  const CLLocation fix{{30.5210, 114.4110}, 10, 0};
  service->startLocatingForTesting();
  service->fixForTesting(fix);
  EXPECT_FALSE(mapView->userLocation()) << "the map takes news only while it shows the user";
  mapView->setShowsUserLocation(true);
  service->headingForTesting(CLHeading{90, 92, 0});
  service->fixForTesting(fix);
  service->stopLocatingForTesting();
  ASSERT_TRUE(mapView->userLocation());
  EXPECT_EQ(mapView->userLocation()->coordinate, fix.coordinate);
  ASSERT_TRUE(mapView->userHeading());
  EXPECT_EQ(mapView->userHeading()->trueHeading, 92);
  EXPECT_EQ(mapView->centerCoordinate(), fix.coordinate) << "following the user";
  EXPECT_EQ(logged({"开始调用", "定位结束"}), (std::vector<std::string>{"开始调用", "定位结束"}));

  const auto geocoder = std::make_shared<CLGeocoder>();
  geocoder->setDelegate(map);
  CLGeocoder::setPlaceNameForTesting("湖北省武汉市洪山区图书馆");
  geocoder->reverseGeocodeLocation(fix);
  CLGeocoder::setFailureForTesting("no network", "");
  geocoder->reverseGeocodeLocation(fix);
  RunLoop::main().advance(0.1);
  platform::setLogSinkForTesting(nullptr);
  EXPECT_EQ(logged({"图书馆"}), (std::vector<std::string>{"图书馆"}));
}

// The nearby search's answer, which no search of the app asks for: a
// failure says so; results replace the earlier answer's pins and show the
// first result's region.
TEST_F(MapScreenTest, ANearbyAnswerPinsItsPlacesInPlaceOfTheLastOrSaysNoneWasFound) {
  open();
  const auto search = std::make_shared<MKNearbySearch>();
  const std::size_t placePins = map->mapView()->annotations().size();
  const auto shown = [&] { return MKMapViewTestApi(*map->mapView()).region(); };
  const auto before = shown();
  map->onGetNearbyResult(*search, {}, 1);
  EXPECT_EQ(test_support::boxTexts(*map->view()),
            (std::vector<std::string>{MapViewController::kNothingFound}));
  EXPECT_EQ(map->mapView()->annotations().size(), placePins);
  EXPECT_EQ(shown(), before);
  RunLoop::main().advance(2.5);

  const std::vector<MKNearbyPlace> places = {{"北门", "珞喻路", {30.52, 114.40}},
                                             {"南门", "", {30.50, 114.39}}};
  map->onGetNearbyResult(*search, places, 0);
  ASSERT_EQ(map->searchAnnotations().size(), 2u);
  EXPECT_EQ(map->searchAnnotations()[0]->title(), "北门");
  EXPECT_EQ(map->searchAnnotations()[0]->subtitle(), "珞喻路");
  EXPECT_EQ(map->searchAnnotations()[1]->coordinate(), places[1].coordinate);
  EXPECT_EQ(map->mapView()->annotations().size(), placePins + 2);
  EXPECT_EQ(shown(), (MKCoordinateRegion{{30.52, 114.40}, {0.01, 0.01}}));

  map->onGetNearbyResult(*search, {places[1]}, 0);
  EXPECT_EQ(map->searchAnnotations().size(), 1u);
  EXPECT_EQ(map->mapView()->annotations().size(), placePins + 1) << "the earlier answer's pins go";
  map->onGetNearbyResult(*search, {}, 0);
  EXPECT_EQ(map->mapView()->annotations().size(), placePins);
  EXPECT_EQ(shown(), (MKCoordinateRegion{{30.50, 114.39}, {0.01, 0.01}}))
      << "an empty answer moves nothing";
  EXPECT_TRUE(test_support::boxTexts(*map->view()).empty());
}

}  // namespace map_screen_test
