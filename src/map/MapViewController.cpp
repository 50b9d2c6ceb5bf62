/*
 * Runs the campus map: it loads districts, places and place types, pins the places, and switches
 * between three pop-ups. viewDidLoad builds the views and asks for the districts; the map's loaded
 * report leads through checkPlaceBtnTapped to the places, whose arrival starts the pins and the
 * request for types. Choosing a type or searching by text filters the places already held and
 * pushes a detail screen. currentDistrictId_ narrows the choice by type, and
 * annotationsGeneration_ stops an older run of pin slices once a newer one starts.
 */
#include "map/MapViewController.h"

#include <algorithm>
#include <regex>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "account/SchoolDAO.h"
#include "account/SchoolModel.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLNavigationBar.h"
#include "map/MapDAO.h"
#include "map/MapDetailViewController.h"
#include "map/MapPlaceAnnotation.h"
#include "map/MapSearchAnnotation.h"
#include "map/MapTypeDAO.h"
#include "map/MapTypeModel.h"
#include "map/PlaceMemory.h"
#include "map/TLMapModel.h"
#include "net/TLUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/MKPinAnnotationView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kFloatingSide = 35;

// The place a list entry holds: the list holds the places read from the
// reply, so a test of the type alone, not a walk of the class tree, for
// each of a hundred thousand.
std::shared_ptr<const TLMapModel> placeOf(const std::shared_ptr<NSObject>& item) {
  if (item && typeid(*item) == typeid(TLMapModel)) {
    return std::static_pointer_cast<const TLMapModel>(item);
  }
  // A null entry, a subclass of TLMapModel and anything else come here; what is no place gives
  // null, which the caller skips.
  return std::dynamic_pointer_cast<const TLMapModel>(item);
}

// A coordinate the district lacks counts as 0 degrees, so a district without both centres the map
// on 0, 0.
CLLocationCoordinate2D districtCentre(const SchoolModel& district) {
  const auto degrees = [](const std::optional<std::string>& text) {
    return text ? platform::text::doubleValue(*text) : 0.0;
  };
  return {degrees(district.latitude()), degrees(district.longtitude())};
}

std::shared_ptr<UIButton> floatingButton(const char* image, const char* identifier, CGFloat x,
                                         CGFloat y) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setImage(UIImage::imageNamed(image), UIControlState::Normal);
  button->setFrame(CGRectMake(x, y, kFloatingSide, kFloatingSide));
  button->setAccessibilityIdentifier(identifier);
  return button;
}

}  // namespace

MapViewController::MapViewController() = default;
MapViewController::~MapViewController() {
  // The memory readied for pins goes with the screen that pinned.
  place_memory::stopCuttingMany();
}

void MapViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setupUI();
  loadDistrictList();
}

void MapViewController::setupUI() {
  setTitle(kTitle);
  if (rightSwipe_) rightSwipe_->setDelegate(weakSelf<MapViewController>());
  // Zero stands for no district chosen; didPlaceButtonClicked then takes places from all of them.
  currentDistrictId_ = 0;

  districtBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  districtBtn_->setFrame(CGRectMake(0, 0, 40, 40));
  districtBtn_->setTitleColor(colorWithHex("#888888"), UIControlState::Normal);
  districtBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
  districtBtn_->setImage(UIImage::imageNamed("map_district_icon.png"), UIControlState::Normal);
  // The insets (top, left, bottom, right) leave the picture 25 by 20 points inside the 40 by 40
  // button.
  districtBtn_->setImageEdgeInsets({10, 5, 10, 10});
  districtBtn_->setAccessibilityIdentifier("map.district");
  districtBtn_->addTarget(sharedSelf<MapViewController>(),
                          &MapViewController::checkDistrictBtnTapped,
                          UIControlEvents::TouchUpInside);
  navBar_->setRightView(districtBtn_);

  const CGRect screen = UIScreen::mainScreen()->bounds();
  if (!mapView_) {
    const CGFloat y = mapContentTop();
    mapView_ = UIView::make<MKMapView>(CGRectMake(0, y, screen.width(), screen.height() - y));
    mapView_->setMapType(MKMapType::Standard);
    mapView_->setMinZoomLevel(3);
    mapView_->setMaxZoomLevel(19);
    mapView_->setZoomLevel(kZoomLevel);
    // The map goes in before the floating buttons, so that they lie above it.
    view()->addSubview(mapView_);
  }
  if (!poiSearch_) {
    poiSearch_ = std::make_shared<MKNearbySearch>();
    poiSearch_->setDelegate(weakSelf<MapViewController>());
  }
  placeListView_ = UIView::make<MapPlaceListView>(CGRectZero);
  placeListView_->setDelegate(weakSelf<MapViewController>());
  districtListView_ = UIView::make<MapDistrictListView>(CGRectZero);
  districtListView_->setDelegate(weakSelf<MapViewController>());

  // On a screen 667 high the base line is 667 from 70 up and 647 below that, so floatingTop_ is
  // 627 or 607. The buttons return to this height when the grid closes.
  const CGFloat baseLine =
      TLUtil.osVersionTimesTen() >= 70 ? screen.height() : screen.height() - 20;
  floatingTop_ = baseLine - 40;
  checkPlaceBtn_ = floatingButton("map_checkplace_btn.png", "map.place", 5, floatingTop_);
  checkPlaceBtn_->addTarget(sharedSelf<MapViewController>(),
                            &MapViewController::checkPlaceBtnTappedBySender,
                            UIControlEvents::TouchUpInside);
  view()->addSubview(checkPlaceBtn_);
  searchBtn_ = floatingButton("map_search_icon.png", "map.search",
                              checkPlaceBtn_->frame().maxX() + 10, checkPlaceBtn_->frame().minY());
  searchBtn_->addTarget(sharedSelf<MapViewController>(), &MapViewController::poiSearchBtnTapped,
                        UIControlEvents::TouchUpInside);
  view()->addSubview(searchBtn_);
}

void MapViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  mapView_->viewWillAppear();
  // The map and the nearby search report here only between viewWillAppear and viewWillDisappear,
  // which clears both delegates again.
  mapView_->setDelegate(weakSelf<MapViewController>());
  poiSearch_->setDelegate(weakSelf<MapViewController>());
}

void MapViewController::viewWillDisappear(bool animated) {
  TLSubViewController::viewWillDisappear(animated);
  mapView_->viewWillDisappear();
  mapView_->setDelegate({});
  poiSearch_->setDelegate({});
}

// --- loading ---

void MapViewController::loadDistrictList() {
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  // With nobody logged in nothing is requested and no message is shown.
  if (!user) return;
  if (!districtDAO_) {
    districtDAO_ = std::make_shared<SchoolInfoDAO>();
    districtDAO_->setDelegate(weakSelf<MapViewController>());
  }
  districtDAO_->setSchoolId(user->schoolId());
  districtDAO_->setPaySubmit(std::string(kDistrictLocation));
  districtDAO_->reloadData();
  districtDAO_->fetchData();
}

void MapViewController::loadData() {
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (!user) return;
  // Made once and kept: didFinishDAO knows the loader by its address, and the pin slices read its
  // list between passes. The school id is set at every load, so a change of user reaches the next
  // request.
  if (!mapDAO_) {
    mapDAO_ = std::make_shared<MapDAO>();
    mapDAO_->setDelegate(weakSelf<MapViewController>());
  }
  mapDAO_->setSchoolId(user->schoolId());
  mapDAO_->reloadData();
  mapDAO_->fetchData();
  // The reply may bring a hundred thousand places, each a pin cut here: the
  // memory for the first is readied on the global queue meanwhile.
  place_memory::prepareToCutMany();
}

void MapViewController::loadMapTypeData() {
  if (!mapTypeDAO_) {
    mapTypeDAO_ = std::make_shared<MapTypeDAO>();
    mapTypeDAO_->setDelegate(weakSelf<MapViewController>());
  }
  mapTypeDAO_->getMapTypeList();
}

// Gives an empty list before the first load, and leaves out entries that are no SchoolModel.
std::vector<std::shared_ptr<SchoolModel>> MapViewController::districts() const {
  std::vector<std::shared_ptr<SchoolModel>> list;
  if (!districtDAO_) return list;
  for (const auto& item : districtDAO_->districtArr()) {
    if (auto district = std::dynamic_pointer_cast<SchoolModel>(item)) list.push_back(district);
  }
  return list;
}

void MapViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // The sender is told by address; a loader not made yet is a null pointer and matches no sender.
  if (&dao == mapDAO_.get()) {
    addPointAnnotations();
    // The types are asked for only after the places have come, so a single loadData fills both.
    loadMapTypeData();
  } else if (&dao == districtDAO_.get()) {
    const auto list = districts();
    districtListView_->setDataArr(list);
    districtListView_->showWithItems(static_cast<std::int64_t>(list.size()));
    // Only the map moves to the first district. currentDistrictId_ stays as it was, so this does
    // not narrow a later choice by type.
    if (!list.empty()) mapView_->setCenterCoordinate(districtCentre(*list.front()), true);
  } else if (&dao == mapTypeDAO_.get()) {
    placeListView_->setDataArr(mapTypeDAO_->types());
  }
}

void MapViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // A failed place list leaves the grid without types: with no places no
  // type could list anything.
  if (&dao == mapDAO_.get()) placeListView_->setDataArr({});
}

// --- pins ---

void MapViewController::removePointAnnotations() {
  ++annotationsGeneration_;  // a list still being made stops
  mapView_->removeAnnotations({annotationArr_.begin(), annotationArr_.end()});
}

void MapViewController::addPointAnnotations() {
  removePointAnnotations();
  // Emptied only after removePointAnnotations, which reads this list to know which pins to take
  // off the map.
  annotationArr_.clear();
  const auto& places = mapDAO_->dataArr();
  // The map stands on the last place, with the span of the places.
  if (!places.empty()) {
    if (const auto* last = dynamic_cast<const TLMapModel*>(places.back().get())) {
      centerCoordinate_ = last->coordinate();
      mapView_->setCenterCoordinate(centerCoordinate_, true);
    }
  }
  // Runs for an empty list too, and then uses the centre kept from before, as it does when the
  // last entry is no place.
  mapView_->setRegion({centerCoordinate_, {kPlacesSpan, kPlacesSpan}}, true);
  annotationArr_.reserve(places.size());
  // The generation rises twice in a run, once in removePointAnnotations and once here: from 4 it
  // goes to 5, then 6, and the slices carry 6. Only equality is tested, so the gap does no harm.
  makePointAnnotations(0, ++annotationsGeneration_);
}

void MapViewController::makePointAnnotations(std::size_t from, std::uint64_t generation) {
  // A long list goes on the map a slice a pass, so no pass holds a frame.
  // The slices read the place list as it stands: each reply that changes it
  // starts the pins again (a new generation), and one that empties it ends
  // the slices.
  const auto& places = mapDAO_->dataArr();
  // With N pins a pass and 2N + 5 places, the passes end at N, 2N and 2N + 5, and the third
  // schedules no more.
  const std::size_t end = std::min(places.size(), from + kAnnotationsMadePerPass);
  MKMapView::Annotations slice;
  // Should the list have shrunk between passes, end may be less than from; the test keeps the
  // unsigned subtraction from wrapping round to a huge reserve.
  slice.reserve(end > from ? end - from : 0);
  for (std::size_t i = from; i < end; ++i) {
    auto place = placeOf(places[i]);
    if (!place) continue;
    auto annotation = place_memory::makeShared<MapPlaceAnnotation>(std::move(place));
    // The slice takes its copy first, because the move into annotationArr_ on the next line
    // empties the local pointer.
    slice.push_back(annotation);
    annotationArr_.push_back(std::move(annotation));
  }
  mapView_->addAnnotations(slice);
  if (end >= places.size()) return;
  // At the next pass, after this one's frame, even when this pass goes on
  // to run what a socket brought (a post would run then, a second slice in
  // the same pass).
  platform::RunLoop::main().schedule(0, [weak = weakSelf<MapViewController>(), end, generation] {
    // Held weakly, so a waiting pass does not keep a closed screen alive. A pass whose generation
    // is out of date does nothing and schedules nothing, which ends its run.
    auto self = weak.lock();
    if (self && self->annotationsGeneration_ == generation) {
      self->makePointAnnotations(end, generation);
    }
  });
}

std::shared_ptr<MKAnnotationView> MapViewController::viewForAnnotation(
    MKMapView&, const std::shared_ptr<MKPointAnnotation>& annotation) {
  // Search results get the red pin that drops in and shows a callout; every other annotation gets
  // the place view.
  if (std::dynamic_pointer_cast<MapSearchAnnotation>(annotation)) {
    auto pin = UIView::make<MKPinAnnotationView>(annotation, "BasedAnnotation");
    pin->setPinColor(MKPinAnnotationColor::Red);
    pin->setAnimatesDrop(true);
    pin->setCanShowCallout(true);
    return pin;
  }
  return makePlaceAnnotationView(annotation);
}

void MapViewController::mapViewDidFinishLoading(MKMapView&) {
  // This is how the places load without a tap: false opens no grid and closes neither the chooser
  // nor the search pad.
  checkPlaceBtnTapped(false);
}

void MapViewController::regionDidChangeAnimated(MKMapView&, bool) {
  platform::log("改变完成");
}

void MapViewController::onLongClick(MKMapView&, CLLocationCoordinate2D) {
  platform::log("长按");
}

void MapViewController::onDoubleClick(MKMapView&, CLLocationCoordinate2D) {
  platform::log("双击");
}

void MapViewController::onGetNearbyResult(MKNearbySearch&, const std::vector<MKNearbyPlace>& places,
                                          int errorCode) {
  // An error leaves the pins of the previous result on the map.
  if (errorCode != 0) return ::showLoadedFailedView(*this, std::string(kNothingFound));
  // The pins leave the map before the list is emptied, since poiArr_ is the record of which ones
  // to remove. searchButtonClicked clears the same list.
  mapView_->removeAnnotations({poiArr_.begin(), poiArr_.end()});
  poiArr_.clear();
  for (const auto& place : places) {
    auto annotation = std::make_shared<MapSearchAnnotation>();
    annotation->setCoordinate(place.coordinate);
    annotation->setTitle(place.name);
    annotation->setSubtitle(place.address);
    poiArr_.push_back(annotation);
  }
  mapView_->addAnnotations({poiArr_.begin(), poiArr_.end()});
  if (!places.empty()) {
    mapView_->setRegion({places.front().coordinate, {kPlacesSpan, kPlacesSpan}}, true);
  }
}

// --- the three buttons ---

void MapViewController::bringButtonsToFront() {
  // A pop-up goes into the view above everything else, so the two buttons are raised again after
  // each opening to stay visible and take taps.
  view()->bringSubviewToFront(checkPlaceBtn_);
  view()->bringSubviewToFront(searchBtn_);
}

void MapViewController::checkDistrictBtnTapped() {
  // The search pad is made at the first tap on its button, so it may still be null; the two list
  // views exist from setupUI on.
  if (inputPad_) inputPad_->dismiss(false);
  placeListView_->dismiss(false);
  // Districts already held are shown at once. Otherwise they are requested, and didFinishDAO opens
  // the chooser when they arrive.
  if (districtDAO_ && !districtDAO_->districtArr().empty()) {
    districtListView_->showWithItems(static_cast<std::int64_t>(districtDAO_->districtArr().size()));
    districtListView_->reloadData();
  } else {
    loadDistrictList();
  }
}

void MapViewController::checkPlaceBtnTapped(bool tapped) {
  // The map's loaded report comes here too; it must not close the chooser
  // that opened by itself, or whether the chooser stays would depend on
  // which of the map and the districts came first.
  if (tapped) {
    if (inputPad_) inputPad_->dismiss(false);
    districtListView_->dismiss(false);
  }
  if (placeListView_->superview()) {
    placeListView_->dismiss(true);
  } else {
    if (tapped) {
      // The grid opens before its data is known to be there; a reply that comes later fills it
      // through didFinishDAO.
      placeListView_->show();
      placeFloatingButtons(true, true);
    }
    // Loads only what is lacking: without places it asks for them, and their reply goes on to the
    // types; with places but no types it asks for the types alone; with both the grid just
    // reloads.
    if (!mapDAO_ || mapDAO_->dataArr().empty()) {
      loadData();
    } else if (!mapTypeDAO_ || mapTypeDAO_->dataArr().empty()) {
      loadMapTypeData();
    } else {
      placeListView_->reloadData();
    }
  }
  bringButtonsToFront();
}

void MapViewController::placeListViewWillClose(bool animated) {
  placeFloatingButtons(false, animated);
}

void MapViewController::placeFloatingButtons(bool aboveGrid, bool animated) {
  const CGFloat gridHeight =
      MapPlaceListView::geometryForWidth(UIScreen::mainScreen()->bounds().width()).height;
  // With floatingTop_ at 627 and a grid 200 high, adding 40 gives the base line, 667. The grid's
  // top is then 467 and the buttons' 427, so these 35-point buttons end 5 points above the grid.
  const CGFloat top = aboveGrid ? floatingTop_ + 40 - gridHeight - 40 : floatingTop_;
  const auto move = [this, top] {
    for (const auto& button : {checkPlaceBtn_, searchBtn_}) {
      CGRect frame = button->frame();
      frame.origin.y = top;
      button->setFrame(frame);
    }
  };
  if (animated) {
    // Uses the pop-ups' own duration, so that the buttons and the grid move together.
    UIViewAnimation::animateWithDuration(map_popup::kSlideDuration, move);
  } else {
    move();
  }
}

void MapViewController::poiSearchBtnTapped() {
  placeListView_->dismiss(false);
  districtListView_->dismiss(false);
  if (!inputPad_) {
    inputPad_ = UIView::make<MapSearchInputPad>(CGRectZero);
    inputPad_->setDelegate(weakSelf<MapViewController>());
  }
  // The superview tells whether the pad is open, so the same button opens and closes it.
  if (inputPad_->superview()) {
    inputPad_->dismiss(true);
  } else {
    inputPad_->showKeyBoard();
  }
  bringButtonsToFront();
}

// --- choices ---

void MapViewController::pushPlaceMap(std::optional<std::string> title,
                                     std::vector<std::shared_ptr<TLMapModel>> places) {
  auto detail = std::make_shared<MapDetailViewController>();
  // Title and places are set before the push, so the detail screen has them by the time it
  // appears. Without a navigation controller the new screen is simply dropped.
  detail->setCustomTitle(std::move(title));
  detail->setDataArr(std::move(places));
  if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

void MapViewController::didPlaceButtonClicked(const std::shared_ptr<MapTypeModel>& type) {
  if (!type) return;
  std::vector<std::shared_ptr<TLMapModel>> found;
  // A negative district id matches no place, so the choice ends in the message that there is none
  // of this type.
  if (mapDAO_ && currentDistrictId_ >= 0) {
    for (const auto& place : mapDAO_->places()) {
      if (place->typeId() != type->itemId()) continue;
      // For type 7 and district 3, a place of type 7 in district 3 is kept and one in district 5
      // skipped; with district 0 both are kept.
      if (currentDistrictId_ != 0 && place->districtId() != currentDistrictId_) continue;
      found.push_back(place);
    }
  }
  if (found.empty()) return ::showLoadedFailedView(*this, std::string(kNoPlaceOfType));
  pushPlaceMap(type->name(), std::move(found));
}

void MapViewController::didDistrictButtonClicked(const std::shared_ptr<SchoolModel>& district) {
  if (!district) return;
  // Remembered for later choices by type; the pins on the map and the search by text take no
  // notice of it.
  currentDistrictId_ = district->schoolId();
  mapView_->setCenterCoordinate(districtCentre(*district), true);
}

void MapViewController::searchButtonClicked(const std::string& text) {
  // Checked before anything is cleared, so an empty search leaves the previous results alone.
  if (text.empty()) return ::showLoadedFailedView(*this, std::string(kEmptySearch));
  mapView_->removeAnnotations({poiArr_.begin(), poiArr_.end()});
  poiArr_.clear();
  std::vector<std::shared_ptr<TLMapModel>> found;
  if (mapDAO_) {
    for (const auto& place : mapDAO_->places()) {
      // A place without a name never matches. The text may stand anywhere in the name, in either
      // case.
      if (!place->name() || !platform::text::containsCaseInsensitive(*place->name(), text)) {
        continue;
      }
      const auto coordinate = place->coordinate();
      // Set for every match, so the map ends up centred on the last one in the list's order.
      mapView_->setCenterCoordinate(coordinate, true);
      auto annotation = std::make_shared<MapSearchAnnotation>();
      annotation->setCoordinate(coordinate);
      annotation->setTitle(place->name());
      poiArr_.push_back(annotation);
      found.push_back(place);
    }
  }
  if (found.empty()) return ::showLoadedFailedView(*this, std::string(kNothingFound));
  pushPlaceMap(text, std::move(found));
}

// Refuses the swipe when the navigation stack holds exactly two screens, and allows it at any
// other depth or with no navigation controller.
bool MapViewController::gestureRecognizerShouldBegin(UIGestureRecognizer&) {
  auto navigation = navigationController();
  return !(navigation && navigation->viewControllers().size() == 2);
}

// --- offered, sent by nothing ---

void MapViewController::zoomMap() {
  // One level a call; setupUI gives the map a range of 3 to 19.
  mapView_->setZoomLevel(mapView_->zoomLevel() + 1);
}

void MapViewController::subMap() {
  mapView_->setZoomLevel(mapView_->zoomLevel() - 1);
}

void MapViewController::doStart() {
  // The user's location is switched off while the tracking mode changes and on again afterwards.
  mapView_->setShowsUserLocation(false);
  mapView_->setUserTrackingMode(MKUserTrackingMode::Follow);
  mapView_->setShowsUserLocation(true);
}

void MapViewController::willStartLocatingUser(CLLocationManager&) {
  platform::log(kLocatingStartedLog);
}

void MapViewController::didStopLocatingUser(CLLocationManager&) {
  platform::log(kLocatingStoppedLog);
}

void MapViewController::didUpdateHeading(CLLocationManager&, const CLHeading& heading) {
  // Heading and location come in separate reports, so each handler passes on its own half and
  // leaves the other without a value.
  if (mapView_) mapView_->updateLocationData({.location = std::nullopt, .heading = heading});
}

void MapViewController::didUpdateLocation(CLLocationManager&, const CLLocation& location) {
  if (mapView_) mapView_->updateLocationData({.location = location, .heading = std::nullopt});
}

void MapViewController::didReverseGeocode(CLGeocoder&, const std::vector<CLPlacemark>& placemarks,
                                          const std::optional<CLGeocodeError>& error) {
  if (!error && !placemarks.empty()) platform::log(placemarks.front().name);
}

void MapViewController::willStartLocatingUser(MKMapView&) {
  platform::log(kMapLocatingStartedLog);
}

void MapViewController::didStopLocatingUser(MKMapView&) {
  platform::log(kMapLocatingStoppedLog);
}

void MapViewController::didFailToLocateUserWithError(MKMapView&, const NSError&) {
  platform::log(kMapLocatingFailedLog);
}

bool MapViewController::validateMobile(const std::string& text) {
  // A three-digit prefix and eight digits must make up the whole text: 147, 176 and 188 are
  // accepted as prefixes, 154 and 179 are not. The pattern is static because building a regex is
  // costly, so it is built once, at the first call.
  static const std::regex pattern(R"(^((145|147)|(15[^4])|(17[6-8])|((13|18)[0-9]))\d{8}$)");
  return std::regex_match(text, pattern);
}
