// MapViewController: the campus map ("校园地图"), pushed by the home grid's
// "校园地图" and the push key "getSchoolMapList": a map of the student's
// school with a picture pin for every place, the district chooser under the
// bar's right button, the place-type grid and the search pad under two
// floating buttons.
//
// The opening sequence: the districts are asked at load and the chooser
// opens by itself when they come, over whatever is open, with the map
// centred on the first district; the map's finished-loading report asks for
// the places (without opening the grid); the places give pins and a 0.01
// region on the last place, then the types are asked. Whichever of the
// districts and the places comes last decides where the map stands. A type
// lists its places of the chosen district (0 every district) on the place
// map; the search finds names that contain the text, compared without
// regard to letter case, over every place. Each button closes the other two
// pop-ups at once. Without a logged-in user nothing is sent: an empty map.
//
// The map reaches the screen only while it is shown (its delegate is set
// in willAppear and cleared in willDisappear). The right swipe is refused
// while the stack holds exactly two screens.
//
// Ownership: shared; owned by its navigation controller. It owns its
// requests, map and pop-ups; they refer to it weakly. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "map/MapDistrictListView.h"
#include "map/MapPlaceListView.h"
#include "map/MapSearchInputPad.h"
#include "net/TLBaseDAO.h"
#include "platform/services/CLGeocoder.h"
#include "platform/services/CLLocationManager.h"
#include "platform/services/MKMapView.h"
#include "platform/services/MKNearbySearch.h"
#include "platform/ui/UIGestureRecognizer.h"

class MapDAO;
class MapPlaceAnnotation;
class MapSearchAnnotation;
class MapTypeDAO;
class SchoolInfoDAO;
class TLMapModel;
class UIButton;

class MapViewController : public TLSubViewController,
                          public DAODelegate,
                          public MKMapViewDelegate,
                          public CLLocationManagerDelegate,
                          public CLGeocoderDelegate,
                          public MKNearbySearchDelegate,
                          public MapPlaceListViewDelegate,
                          public MapDistrictListViewDelegate,
                          public MapSearchInputPadDelegate,
                          public UIGestureRecognizerDelegate {
 public:
  static constexpr const char* kTitle = "校园地图";
  static constexpr const char* kDistrictLocation = "map_schoolInfo$value$";
  static constexpr const char* kNoPlaceOfType = "没有您要查的同类别地点哦";
  static constexpr const char* kEmptySearch = "请输入搜索内容";
  static constexpr const char* kNothingFound = "在附近未搜到您要查询的地点";
  static constexpr double kPlacesSpan = 0.01;
  static constexpr double kZoomLevel = 17;
  // A longer place list has its pins made over several passes, each slice
  // read from the place list as it then stands.
  static constexpr std::size_t kAnnotationsMadePerPass = 2500;
  static constexpr const char* kLocatingStartedLog = "开始调用";
  static constexpr const char* kLocatingStoppedLog = "定位结束";
  static constexpr const char* kMapLocatingStartedLog = "start locate";
  static constexpr const char* kMapLocatingStoppedLog = "stop locate";
  static constexpr const char* kMapLocatingFailedLog = "location error";

  MapViewController();
  ~MapViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void loadDistrictList();
  void loadData();
  void loadMapTypeData();
  // `tapped`: sent by the button, not by the map's loaded report.
  void checkDistrictBtnTapped();
  void checkPlaceBtnTapped(bool tapped);
  void checkPlaceBtnTappedBySender() { checkPlaceBtnTapped(true); }
  void poiSearchBtnTapped();
  void addPointAnnotations();
  void removePointAnnotations();
  // One level in or out.
  void zoomMap();
  void subMap();
  // Shows the user's position, following it.
  void doStart();
  static bool validateMobile(const std::string& text);
  // A location service's reports: the start and the end only log, the
  // user's heading and fixes go on to the map. No location service is made
  // for this screen, so none reaches it.
  void willStartLocatingUser(CLLocationManager&) override;
  void didStopLocatingUser(CLLocationManager&) override;
  void didUpdateHeading(CLLocationManager&, const CLHeading& heading) override;
  void didUpdateLocation(CLLocationManager&, const CLLocation& location) override;
  // A reverse look-up's answer logs the address found; nothing asks one.
  void didReverseGeocode(CLGeocoder&, const std::vector<CLPlacemark>& placemarks,
                         const std::optional<CLGeocodeError>& error) override;

  std::int64_t currentDistrictId() const { return currentDistrictId_; }
  const std::shared_ptr<MKMapView>& mapView() const { return mapView_; }
  const std::shared_ptr<MapPlaceListView>& placeListView() const { return placeListView_; }
  const std::shared_ptr<MapDistrictListView>& districtListView() const { return districtListView_; }
  const std::shared_ptr<MapSearchInputPad>& inputPad() const { return inputPad_; }
  const std::shared_ptr<UIButton>& checkPlaceBtn() const { return checkPlaceBtn_; }
  const std::shared_ptr<UIButton>& searchBtn() const { return searchBtn_; }
  const std::shared_ptr<MapDAO>& mapDAO() const { return mapDAO_; }
  const std::shared_ptr<MapTypeDAO>& mapTypeDAO() const { return mapTypeDAO_; }
  const std::shared_ptr<SchoolInfoDAO>& districtDAO() const { return districtDAO_; }
  const std::vector<std::shared_ptr<MapPlaceAnnotation>>& annotations() const {
    return annotationArr_;
  }
  const std::vector<std::shared_ptr<MapSearchAnnotation>>& searchAnnotations() const {
    return poiArr_;
  }

  // --- reports ---
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  std::shared_ptr<MKAnnotationView> viewForAnnotation(
      MKMapView&, const std::shared_ptr<MKPointAnnotation>& annotation) override;
  void mapViewDidFinishLoading(MKMapView&) override;
  void regionDidChangeAnimated(MKMapView&, bool) override;
  void onLongClick(MKMapView&, CLLocationCoordinate2D) override;
  void onDoubleClick(MKMapView&, CLLocationCoordinate2D) override;
  // The map's locating of the user (after doStart) only logs.
  void willStartLocatingUser(MKMapView&) override;
  void didStopLocatingUser(MKMapView&) override;
  void didFailToLocateUserWithError(MKMapView&, const NSError&) override;
  void onGetNearbyResult(MKNearbySearch&, const std::vector<MKNearbyPlace>& places,
                         int errorCode) override;
  void didPlaceButtonClicked(const std::shared_ptr<MapTypeModel>& type) override;
  void placeListViewWillClose(bool animated) override;
  void didDistrictButtonClicked(const std::shared_ptr<SchoolModel>& district) override;
  void searchButtonClicked(const std::string& text) override;
  bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override;

 private:
  void setupUI();
  void bringButtonsToFront();
  // The floating buttons stand on the screen's base line, or just above the
  // open place-type grid, whose bottom row of names they would hide.
  void placeFloatingButtons(bool aboveGrid, bool animated);
  // The pins of the places from `from` on, a slice now and the rest in
  // later passes, while `generation` is the list's.
  void makePointAnnotations(std::size_t from, std::uint64_t generation);
  void pushPlaceMap(std::optional<std::string> title,
                    std::vector<std::shared_ptr<TLMapModel>> places);
  std::vector<std::shared_ptr<SchoolModel>> districts() const;

  std::shared_ptr<MKMapView> mapView_;
  std::shared_ptr<MKNearbySearch> poiSearch_;
  std::shared_ptr<MapDAO> mapDAO_;
  std::shared_ptr<SchoolInfoDAO> districtDAO_;
  std::shared_ptr<MapTypeDAO> mapTypeDAO_;
  std::shared_ptr<MapPlaceListView> placeListView_;
  std::shared_ptr<MapDistrictListView> districtListView_;
  std::shared_ptr<MapSearchInputPad> inputPad_;
  std::shared_ptr<UIButton> districtBtn_;
  std::shared_ptr<UIButton> checkPlaceBtn_;
  std::shared_ptr<UIButton> searchBtn_;
  std::vector<std::shared_ptr<MapPlaceAnnotation>> annotationArr_;
  std::vector<std::shared_ptr<MapSearchAnnotation>> poiArr_;
  CLLocationCoordinate2D centerCoordinate_;
  std::int64_t currentDistrictId_ = 0;
  // Counts the place lists put on the map; a slice of an earlier one stops.
  std::uint64_t annotationsGeneration_ = 0;
  CGFloat floatingTop_ = 0;
};
