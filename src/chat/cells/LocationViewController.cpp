/*
 * Runs the map screen as a chain of map callbacks: viewDidLoad builds the map and the bar, then
 * either pins a given coordinate at once or starts locating the user. While locating, a position
 * reported by the map goes to the reverse geocoder, and its named answer moves the pin and enables
 * sending. Both modes meet in removeToLocation, which stores the coordinate that sendLocation
 * later hands out with the address. The geocoder's answer holds the screen weakly, so it does
 * nothing once the screen is gone.
 */
#include "chat/cells/LocationViewController.h"

#include <algorithm>
#include <cmath>

#include "base/TLTabBarControllerManager.h"
#include "chat/ChatTexts.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/services/CLGeocoder.h"
#include "platform/services/MKPointAnnotation.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/UIViewControllerHUD.h"

namespace {

// The best accuracy the phone offers, meant for navigation.
constexpr double kAccuracyBestForNavigation = -2;

}  // namespace

// Leaves isSendLocation_ at its default of true, which is what makes this a sending screen.
std::shared_ptr<LocationViewController> LocationViewController::make() {
  return std::make_shared<LocationViewController>();
}

std::shared_ptr<LocationViewController> LocationViewController::makeWithLocation(
    CLLocationCoordinate2D location) {
  auto screen = std::make_shared<LocationViewController>();
  // Both fields must be set before the view loads: viewDidLoad reads them once to choose the mode,
  // and buildBar makes no send button when isSendLocation_ is false.
  screen->isSendLocation_ = false;
  screen->shown_ = location;
  return screen;
}

std::shared_ptr<LocationViewController> LocationViewController::defaultLocation() {
  static platform::SharedObject<LocationViewController> slot(
      {.stage = platform::SharedObjectStage::Application});
  return slot.get();
}

LocationViewController::LocationViewController() = default;

LocationViewController::~LocationViewController() = default;

void LocationViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  // Paired with viewWillDisappear, which brings the tab bar back whether the user goes back or
  // sends.
  TLTabBarControllerManager::sharedTabBarControllerManager()->showTabBar(false, false);
}

void LocationViewController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  TLTabBarControllerManager::sharedTabBarControllerManager()->showTabBar(true, false);
}

void LocationViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  // Set before buildBar, which copies the title into a label of its own.
  setTitle(chat::text::localized(chat::text::kLocationMessageType));
  auto root = view();
  root->setBackgroundColor(UIColor::whiteColor());
  mapView_ = UIView::make<MKMapView>(root->bounds());
  mapView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                UIViewAutoresizing::FlexibleHeight);
  // The screen owns the map, so the map is given a weak reference back rather than one that could
  // keep both alive.
  mapView_->setDelegate(weakSelf<LocationViewController>());
  mapView_->setMapType(MKMapType::Standard);
  root->addSubview(mapView_);
  // Comes after the map is added, so that the bar lies on top of it, and before the branch below,
  // where startLocation and removeToLocation switch the button made here.
  buildBar();
  if (isSendLocation_) {
    // Makes the map look for the user and report through didUpdateUserLocation or
    // didFailToLocateUserWithError.
    mapView_->setShowsUserLocation(true);
    startLocation();
  } else {
    removeToLocation(shown_);
  }
}

void LocationViewController::buildBar() {
  auto root = view();
  const CGFloat width = root->bounds().width();
  auto bar = UIView::make<UIView>(CGRectMake(0, 0, width, kBarHeight));
  bar->setBackgroundColor(UIColor::colorWithWhite(0.97, 0.95));
  bar->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
  auto line = UIView::make<UIView>(CGRectMake(0, kBarHeight - 0.5, width, 0.5));
  line->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
  line->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
  bar->addSubview(line);

  // Inset by 70 points on both sides: at a width of 320 it spans 70 to 250, clear of the back
  // button (0 to 44) and the send button (260 to 320).
  auto titleLabel = UIView::make<UILabel>(CGRectMake(70, 20, width - 140, 44));
  titleLabel->setText(title());
  titleLabel->setTextAlignment(NSTextAlignment::Center);
  titleLabel->setFont(UIFont::boldSystemFontOfSize(17));
  titleLabel->setTextColor(UIColor::blackColor());
  bar->addSubview(titleLabel);

  auto backButton = UIButton::buttonWithType(UIButtonType::Custom);
  backButton->setFrame(CGRectMake(0, 20, 44, 44));
  backButton->setImage(UIImage::imageNamed("back.png"), UIControlState::Normal);
  backButton->setAccessibilityIdentifier("location.back");
  backButton->addTarget(sharedSelf<LocationViewController>(), &LocationViewController::back,
                        UIControlEvents::TouchUpInside);
  bar->addSubview(backButton);

  if (isSendLocation_) {
    sendButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    sendButton_->setFrame(CGRectMake(width - 60, 20, 60, 44));
    sendButton_->setTitle(chat::text::localized(chat::text::kSend), UIControlState::Normal);
    sendButton_->setTitleColor(UIColor::colorWithRed(32 / 255.0, 134 / 255.0, 158 / 255.0, 1),
                               UIControlState::Normal);
    sendButton_->setTitleColor(UIColor::whiteColor(), UIControlState::Highlighted);
    sendButton_->setTitleColor(UIColor::lightGrayColor(), UIControlState::Disabled);
    sendButton_->setAccessibilityIdentifier("location.send");
    sendButton_->addTarget(sharedSelf<LocationViewController>(),
                           &LocationViewController::sendLocation, UIControlEvents::TouchUpInside);
    // Off until removeToLocation accepts a coordinate; before that current_ is still zero and
    // there is no address to send.
    sendButton_->setEnabled(false);
    bar->addSubview(sendButton_);
  }
  root->addSubview(bar);
}

void LocationViewController::startLocation() {
  if (CLLocationManager::locationServicesEnabled()) {
    // Kept in a member so that the manager outlives this call while the user answers the
    // permission request. No updates are started on it here: the positions used come from the map
    // view.
    locationManager_ = std::make_shared<CLLocationManager>();
    locationManager_->setDelegate(weakSelf<LocationViewController>());
    locationManager_->setDistanceFilter(5);
    locationManager_->setDesiredAccuracy(kAccuracyBestForNavigation);
    locationManager_->requestWhenInUseAuthorization();
  }
  if (isSendLocation_ && sendButton_) sendButton_->setEnabled(false);
  showHudInView(*this, view(), chat::text::localized(chat::text::kLocationOngoing));
}

void LocationViewController::didChangeAuthorizationStatus(CLLocationManager& manager,
                                                          CLAuthorizationStatus status) {
  if (status == CLAuthorizationStatus::NotDetermined) manager.requestWhenInUseAuthorization();
}

void LocationViewController::didUpdateUserLocation(MKMapView&, const CLLocation& location) {
  if (!geocoder_) geocoder_ = std::make_shared<CLGeocoder>();
  // Copied into the callback, so the pin lands on the position the name was asked for, even if the
  // map has reported a newer one since.
  const CLLocationCoordinate2D coordinate = location.coordinate;
  auto weak = weakSelf<LocationViewController>();
  geocoder_->reverseGeocodeLocation(location,
                                    [weak, coordinate](const std::vector<CLPlacemark>& placemarks,
                                                       const std::optional<CLGeocodeError>& error) {
                                      auto self = weak.lock();
                                      // Without a name nothing changes: the HUD, an earlier pin
                                      // and the send button stay as they are until a later
                                      // position is named.
                                      if (!self || error || placemarks.empty()) return;
                                      self->geocoded(coordinate, placemarks.front().name);
                                    });
}

void LocationViewController::geocoded(CLLocationCoordinate2D coordinate, const std::string& name) {
  // Stored before removeToLocation enables the button, so a send cannot pair the new coordinate
  // with the previous address.
  addressString_ = name;
  removeToLocation(coordinate);
}

void LocationViewController::didFailToLocateUserWithError(MKMapView& map, const NSError& error) {
  hideHud(*this);
  // The HUD is gone by now for every error, but only code 0 goes on to the alert.
  if (error.code != 0) return;
  std::string suggestion = map.locationRecoverySuggestion();
  auto alert = UIView::make<UIAlertView>(
      std::string(), std::move(suggestion), std::weak_ptr<UIAlertViewDelegate>(),
      chat::text::localized(chat::text::kOk), std::vector<std::string>{});
  alert->show();
}

void LocationViewController::removeToLocation(CLLocationCoordinate2D coordinate) {
  // Done before the check below, so the HUD also goes when the coordinate is refused.
  hideHud(*this);
  // A received coordinate comes from the peer: what is no number shows no
  // pin, and what lies beyond the projection is held at its edge.
  if (!std::isfinite(coordinate.latitude) || !std::isfinite(coordinate.longitude)) return;
  // Clamping keeps the pin, the region and current_ on one valid place: a latitude of 90 becomes
  // kMaxLatitude, a longitude of 200 becomes 180.
  coordinate.latitude = std::clamp(coordinate.latitude, -platform::mercator::kMaxLatitude,
                                   platform::mercator::kMaxLatitude);
  coordinate.longitude = std::clamp(coordinate.longitude, -180.0, 180.0);
  current_ = coordinate;
  if (mapView_) {
    const MKCoordinateRegion region{coordinate, {kSpan, kSpan}};
    mapView_->setRegion(mapView_->regionThatFits(region), true);
  }
  if (isSendLocation_ && sendButton_) sendButton_->setEnabled(true);
  createAnnotationWithCoords(coordinate);
}

void LocationViewController::createAnnotationWithCoords(CLLocationCoordinate2D coordinate) {
  if (!mapView_) return;
  // The same annotation object is taken off, moved and added again, so the map holds at most one
  // pin from this screen.
  if (annotation_) {
    mapView_->removeAnnotation(annotation_);
  } else {
    annotation_ = std::make_shared<MKPointAnnotation>();
  }
  annotation_->setCoordinate(coordinate);
  mapView_->addAnnotation(annotation_);
}

void LocationViewController::sendLocation() {
  // If the delegate is gone nothing is sent, but the screen still pops.
  if (auto target = delegate()) {
    target->sendLocationLatitude(current_.latitude, current_.longitude, addressString_);
  }
  back();
}

void LocationViewController::back() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
