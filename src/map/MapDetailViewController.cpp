/*
 * Shows the places its caller handed over as picture pins on a map. The map is built once in
 * viewDidLoad; each appearance makes the screen the map's delegate and each disappearance ends
 * that, so the map's callbacks reach it only in between. The map's loaded report runs
 * addAnnoations, which turns dataArr_ into pins, and viewForAnnotation then supplies their views.
 * dataArr_ has to be filled before that report, since setting it places no pins by itself.
 */
#include "map/MapDetailViewController.h"

#include "map/MapAnnotationView.h"
#include "map/MapPlaceAnnotation.h"
#include "map/PlaceMemory.h"
#include "map/TLMapModel.h"
#include "net/TLUtil.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "ui/UIImageViewTLWebCache.h"

std::shared_ptr<MKAnnotationView> makePlaceAnnotationView(
    const std::shared_ptr<MKPointAnnotation>& annotation) {
  // A plain point annotation fails this cast and yields null, so only place pins get the picture
  // view.
  auto place = std::dynamic_pointer_cast<MapPlaceAnnotation>(annotation);
  if (!place) return nullptr;
  auto view = UIView::make<MapAnnotationView>(annotation, "AnimatedAnnotation");
  view->setAnimatesDrop(true);
  view->setDraggable(false);
  view->setPinColor(MKPinAnnotationColor::Purple);
  view->setAccessibilityIdentifier("map.pin." + place->title().value_or(""));
  if (const auto url = place->imageUrl(); url && !url->empty()) {
    setImageWithURL(*view->annotationImageView(), *url, nullptr);
  }
  return view;
}

CGFloat mapContentTop() {
  // A value of 70 gives 65, while 61 gives 45.
  return TLUtil.osVersionTimesTen() >= 70 ? 65 : 45;
}

MapDetailViewController::MapDetailViewController() = default;
MapDetailViewController::~MapDetailViewController() = default;

void MapDetailViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setupUI();
}

void MapDetailViewController::setupUI() {
  // Stands before the early return, so the swipe gets its delegate even when the map already
  // exists.
  if (rightSwipe_) rightSwipe_->setDelegate(weakSelf<MapDetailViewController>());
  if (mapView_) return;
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat y = mapContentTop();
  // The map fills what is left under the top strip: on a 568-point-high screen with y = 65 it is
  // 503 high.
  mapView_ = UIView::make<MKMapView>(CGRectMake(0, y, screen.width(), screen.height() - y));
  mapView_->setMapType(MKMapType::Standard);
  mapView_->setMinZoomLevel(3);
  mapView_->setMaxZoomLevel(19);
  view()->addSubview(mapView_);
}

void MapDetailViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  mapView_->viewWillAppear();
  mapView_->setDelegate(weakSelf<MapDetailViewController>());
  setTitle(customTitle_.value_or(""));
}

void MapDetailViewController::viewWillDisappear(bool animated) {
  TLSubViewController::viewWillDisappear(animated);
  mapView_->viewWillDisappear();
  mapView_->setDelegate({});
}

void MapDetailViewController::addAnnoations() {
  // The old pins leave the map before the list is emptied, because the list is what names them; a
  // second loaded report therefore replaces the pins instead of doubling them.
  mapView_->removeAnnotations({annotaionArr_.begin(), annotaionArr_.end()});
  annotaionArr_.clear();
  for (const auto& place : dataArr_) {
    const auto coordinate = place->coordinate();
    mapView_->setCenterCoordinate(coordinate, true);
    annotaionArr_.push_back(place_memory::makeShared<MapPlaceAnnotation>(place));
    // Overwritten on each turn, so the last place's coordinate is the one the region below is
    // centred on.
    centerCoordinate_ = coordinate;
  }
  mapView_->addAnnotations({annotaionArr_.begin(), annotaionArr_.end()});
  mapView_->setRegion({centerCoordinate_, {kRegionSpan, kRegionSpan}}, true);
}

std::shared_ptr<MKAnnotationView> MapDetailViewController::viewForAnnotation(
    MKMapView&, const std::shared_ptr<MKPointAnnotation>& annotation) {
  return makePlaceAnnotationView(annotation);
}

void MapDetailViewController::mapViewDidFinishLoading(MKMapView&) {
  addAnnoations();
}

bool MapDetailViewController::gestureRecognizerShouldBegin(UIGestureRecognizer&) {
  auto navigation = navigationController();
  // Without a navigation controller the swipe may begin, as it may with two or four screens on the
  // stack.
  return !(navigation && navigation->viewControllers().size() == 3);
}
