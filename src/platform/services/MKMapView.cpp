#include "platform/services/MKMapView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/services/CLLocationManager.h"
#include "platform/services/MKAnnotationView.h"
#include "platform/services/MKPinAnnotationView.h"
#include "platform/services/MKPointAnnotation.h"
#include "platform/services/MapKitClient.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewAnimation.h"

namespace mercator = platform::mercator;

namespace {

constexpr CGFloat kGridSpacing = 80;  // at least, between grid lines
constexpr CGFloat kScaleLength = 80;  // at most, the scale bar
constexpr CGFloat kUserDotSide = 14;

// The first of 1, 2, 5 × 10^k at or below `limit`.
double niceStepBelow(double limit) {
  const double decade = std::pow(10.0, std::floor(std::log10(limit)));
  for (double m : {5.0, 2.0, 1.0}) {
    if (m * decade <= limit) return m * decade;
  }
  return decade;
}

// The first of 1, 2, 5 × 10^k at or above `limit`.
double niceStepAbove(double limit) {
  const double decade = std::pow(10.0, std::floor(std::log10(limit)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * decade >= limit) return m * decade;
  }
  return 10 * decade;
}

}  // namespace

MKMapView::MKMapView(Key key, const CGRect& frame) : UIView(key, frame) {
  setClipsToBounds(true);
  setBackgroundColor(UIColor::colorWithRed(0.93, 0.94, 0.90, 1));
}

MKMapView::~MKMapView() {
  auto& loop = platform::RunLoop::main();
  if (loadReport_) loop.cancel(loadReport_);
  if (regionReport_) loop.cancel(regionReport_);
}

void MKMapView::setUp() {
  UIView::setUp();
  auto pan = std::make_shared<UIPanGestureRecognizer>();
  pan->addTarget(weakSelf(), platform::weakBind(this, &MKMapView::handlePan));
  addGestureRecognizer(pan);
  auto tap = std::make_shared<UITapGestureRecognizer>();
  tap->addTarget(weakSelf(), platform::weakBind(this, &MKMapView::handleTap));
  addGestureRecognizer(tap);
  auto doubleTap = std::make_shared<UITapGestureRecognizer>();
  doubleTap->setNumberOfTapsRequired(2);
  doubleTap->addTarget(weakSelf(), platform::weakBind(this, &MKMapView::handleDoubleTap));
  addGestureRecognizer(doubleTap);
  auto longPress = std::make_shared<UILongPressGestureRecognizer>();
  longPress->addTarget(weakSelf(), platform::weakBind(this, &MKMapView::handleLongPress));
  addGestureRecognizer(longPress);
  MapKitClient::shared()->addMapView(weakSelf<MKMapView>());
}

void MKMapView::setMapType(MKMapType type) {
  mapType_ = type;
  setNeedsDisplay();
}

void MKMapView::setZoomLevel(double level) {
  const double clamped = std::clamp(level, minZoomLevel_, std::max(minZoomLevel_, maxZoomLevel_));
  if (clamped == zoomLevel_) return;
  zoomLevel_ = clamped;
  moved(false);
}

void MKMapView::setMinZoomLevel(double level) {
  minZoomLevel_ = level;
  setZoomLevel(zoomLevel_);
}

void MKMapView::setMaxZoomLevel(double level) {
  maxZoomLevel_ = level;
  setZoomLevel(zoomLevel_);
}

void MKMapView::setCenterCoordinate(CLLocationCoordinate2D center, bool animated) {
  center_ = center;
  moved(animated);
}

void MKMapView::setRegion(const MKCoordinateRegion& region, bool animated) {
  center_ = region.center;
  const double fit = mercator::zoomFitting(region.center, region.span, bounds().size);
  if (std::isfinite(fit)) {
    zoomLevel_ = std::clamp(fit, minZoomLevel_, std::max(minZoomLevel_, maxZoomLevel_));
  }
  moved(animated);
  regionAsSet_ = region;
}

MKCoordinateRegion MKMapView::regionThatFits(const MKCoordinateRegion& region) const {
  const auto& c = region.center;
  const auto& sp = region.span;
  if (!std::isfinite(c.latitude) || !std::isfinite(c.longitude) ||
      !std::isfinite(sp.latitudeDelta) || !std::isfinite(sp.longitudeDelta)) {
    return region;
  }
  const CLLocationCoordinate2D center{
      std::clamp(c.latitude, -mercator::kMaxLatitude, mercator::kMaxLatitude),
      std::clamp(c.longitude, -180.0, 180.0)};
  const CGSize size = bounds().size;
  double zoom = mercator::zoomFitting(center, sp, size);
  if (!std::isfinite(zoom)) return {center, sp};
  zoom = std::clamp(zoom, minZoomLevel_, std::max(minZoomLevel_, maxZoomLevel_));
  const CGPoint mid = mercator::project(center, zoom);
  const auto top = mercator::unproject({mid.x, mid.y - size.height / 2}, zoom);
  const auto bottom = mercator::unproject({mid.x, mid.y + size.height / 2}, zoom);
  return {center,
          {std::abs(top.latitude - bottom.latitude), size.width / mercator::worldSize(zoom) * 360}};
}

void MKMapView::moved(bool animated) {
  regionAsSet_.reset();
  setNeedsLayout();
  setNeedsDisplay();
  auto& loop = platform::RunLoop::main();
  if (regionReport_) loop.cancel(regionReport_);
  regionReport_ = loop.schedule(animated ? kAnimationDuration : 0,
                                platform::weakBind(this, &MKMapView::reportRegionChange, animated));
}

void MKMapView::reportRegionChange(bool animated) {
  regionReport_ = 0;
  if (auto d = delegate()) d->regionDidChangeAnimated(*this, animated);
}

// --- annotations ---

void MKMapView::addAnnotations(const Annotations& list) {
  // One look-up table, one placing pass and one drop for the whole list: a
  // long list added one by one would search and place all earlier pins,
  // and book an animation of its own, at every pin.
  annotations_.reserve(annotations_.size() + list.size());
  annotationViews_.reserve(annotationViews_.size() + list.size());
  for (const auto& annotation : list) {
    if (!annotation || !held_.insert(annotation.get()).second) continue;
    annotations_.push_back(annotation);
    annotationViews_.emplace_back();
  }
  std::vector<std::shared_ptr<MKPinAnnotationView>> dropping;
  placeAnnotationViews(&dropping);
  drop(std::move(dropping));
}

void MKMapView::addAnnotation(const std::shared_ptr<MKPointAnnotation>& annotation) {
  if (!annotation || held_.count(annotation.get())) return;
  addAnnotations({annotation});
}

bool MKMapView::isNearTheShownArea(CGPoint point) const {
  const CGRect shown = bounds();
  return point.x >= -kAnnotationViewMargin && point.y >= -kAnnotationViewMargin &&
         point.x <= shown.size.width + kAnnotationViewMargin &&
         point.y <= shown.size.height + kAnnotationViewMargin;
}

std::shared_ptr<MKAnnotationView> MKMapView::makeAnnotationView(
    const std::shared_ptr<MKPointAnnotation>& annotation) {
  std::shared_ptr<MKAnnotationView> view;
  if (auto d = delegate()) view = d->viewForAnnotation(*this, annotation);
  if (!view) view = UIView::make<MKPinAnnotationView>(annotation, "");
  if (!view->annotation()) view->setAnnotation(annotation);
  return view;
}

void MKMapView::drop(std::vector<std::shared_ptr<MKPinAnnotationView>> pins) {
  if (pins.empty()) return;
  for (const auto& pin : pins) {
    pin->setTransform(CGAffineTransformMakeTranslation(0, -MKPinAnnotationView::kDropHeight));
  }
  UIViewAnimation::animateWithDuration(MKPinAnnotationView::kDropDuration, [pins] {
    for (const auto& pin : pins) pin->setTransform(CGAffineTransformIdentity);
  });
}

void MKMapView::removeAnnotations(const Annotations& list) {
  std::unordered_set<const MKPointAnnotation*> leaving;
  leaving.reserve(list.size());
  for (const auto& annotation : list) leaving.insert(annotation.get());
  Annotations kept;
  std::vector<std::shared_ptr<MKAnnotationView>> keptViews;
  for (std::size_t i = 0; i < annotations_.size(); ++i) {
    if (leaving.count(annotations_[i].get())) {
      held_.erase(annotations_[i].get());
      if (annotationViews_[i]) annotationViews_[i]->removeFromSuperview();
      continue;
    }
    kept.push_back(std::move(annotations_[i]));
    keptViews.push_back(std::move(annotationViews_[i]));
  }
  annotations_ = std::move(kept);
  annotationViews_ = std::move(keptViews);
}

void MKMapView::removeAnnotation(const std::shared_ptr<MKPointAnnotation>& annotation) {
  auto it = std::find(annotations_.begin(), annotations_.end(), annotation);
  if (it == annotations_.end()) return;
  const auto index = it - annotations_.begin();
  held_.erase(it->get());
  annotations_.erase(it);
  auto view = annotationViews_[static_cast<std::size_t>(index)];
  annotationViews_.erase(annotationViews_.begin() + index);
  if (view) view->removeFromSuperview();
}

std::shared_ptr<MKAnnotationView> MKMapView::viewForAnnotation(
    const MKPointAnnotation& annotation) const {
  for (std::size_t i = 0; i < annotations_.size(); ++i) {
    if (annotations_[i].get() == &annotation) return annotationViews_[i];
  }
  return nullptr;
}

void MKMapView::deselectAll() {
  for (const auto& view : annotationViews_) {
    if (view) view->setSelected(false);
  }
}

void MKMapView::select(const std::shared_ptr<MKAnnotationView>& view) {
  if (!view) return;
  deselectAll();
  view->setSelected(true);
  bringSubviewToFront(view);
  if (auto d = delegate()) d->didSelectAnnotationView(*this, *view);
}

// --- the user's position ---

void MKMapView::setShowsUserLocation(bool shows) {
  const bool starting = shows && !showsUserLocation_;
  const bool stopping = !shows && showsUserLocation_;
  showsUserLocation_ = shows;
  if (!shows) {
    userLocation_.reset();
    userHeading_.reset();
  }
  setNeedsDisplay();
  if (stopping) {
    if (auto d = delegate()) d->didStopLocatingUser(*this);
  }
  if (!starting) return;
  if (auto d = delegate()) d->willStartLocatingUser(*this);
  if (!CLLocationManager::locationServicesEnabled()) return;
  // A device standing at one place (the desktop) shows it as a sensor
  // would: after the caller has finished starting. One without a sensor
  // standing nowhere never will, and says so as soon.
  if (const auto standing = CLLocationManager::standingLocation()) {
    platform::RunLoop::main().schedule(0,
                                       platform::weakBind(this, &MKMapView::locateUser, *standing));
  } else if (!CLLocationManager::hasSensor()) {
    platform::RunLoop::main().schedule(
        0, platform::weakBind(this, &MKMapView::failToLocateUser,
                              NSError{CLLocationManager::kErrorDomain,
                                      CLLocationManager::kErrorLocationUnknown, "location unknown"},
                              std::string(kLocationUnknownSuggestion)));
  }
}

void MKMapView::userLocationFixForTesting(const CLLocation& location) {
  locateUser(location);
}

void MKMapView::locateUser(const CLLocation& location) {
  if (!showsUserLocation_) return;
  showUserAt(location);
  if (auto d = delegate()) d->didUpdateUserLocation(*this, location);
}

void MKMapView::showUserAt(const CLLocation& location) {
  userLocation_ = location;
  if (trackingMode_ != MKUserTrackingMode::None) setCenterCoordinate(location.coordinate, true);
  setNeedsDisplay();
}

void MKMapView::updateLocationData(const MKUserLocation& userLocation) {
  if (!showsUserLocation_) return;
  if (userLocation.heading) userHeading_ = userLocation.heading;
  if (userLocation.location) showUserAt(*userLocation.location);
}

void MKMapView::userLocationFailureForTesting(const NSError& error,
                                              std::string recoverySuggestion) {
  failToLocateUser(error, std::move(recoverySuggestion));
}

void MKMapView::failToLocateUser(const NSError& error, std::string recoverySuggestion) {
  if (!showsUserLocation_) return;
  recoverySuggestion_ = std::move(recoverySuggestion);
  if (auto d = delegate()) d->didFailToLocateUserWithError(*this, error);
}

// --- the screen's life ---

void MKMapView::viewWillAppear() {
  appeared_ = true;
  if (everAppeared_) return;
  everAppeared_ = true;
  loadReport_ = platform::RunLoop::main().schedule(
      0, platform::weakBind(this, &MKMapView::reportFinishedLoading));
}

void MKMapView::viewWillDisappear() {
  appeared_ = false;
}

void MKMapView::applicationDidEnterBackground() {
  background_ = true;
}

void MKMapView::applicationWillEnterForeground() {
  background_ = false;
  if (!loadWaitsForForeground_) return;
  loadWaitsForForeground_ = false;
  reportFinishedLoading();
}

void MKMapView::reportFinishedLoading() {
  loadReport_ = 0;
  if (loadReported_) return;
  if (background_) {
    loadWaitsForForeground_ = true;
    return;
  }
  loadReported_ = true;
  if (auto d = delegate()) d->mapViewDidFinishLoading(*this);
}

void MKMapView::finishLoadingForTesting() {
  if (loadReport_) platform::RunLoop::main().cancel(std::exchange(loadReport_, 0));
  loadReported_ = true;
  if (auto d = delegate()) d->mapViewDidFinishLoading(*this);
}

// --- projection ---

CGPoint MKMapView::pointForCoordinate(CLLocationCoordinate2D coordinate) const {
  const CGPoint c = mercator::project(center_, zoomLevel_);
  const CGPoint p = mercator::project(coordinate, zoomLevel_);
  return {p.x - c.x + bounds().width() / 2, p.y - c.y + bounds().height() / 2};
}

CLLocationCoordinate2D MKMapView::coordinateForPoint(CGPoint point) const {
  const CGPoint c = mercator::project(center_, zoomLevel_);
  return mercator::unproject(
      {c.x + point.x - bounds().width() / 2, c.y + point.y - bounds().height() / 2}, zoomLevel_);
}

void MKMapView::layoutSubviews() {
  UIView::layoutSubviews();
  placeAnnotationViews();
}

void MKMapView::placeAnnotationViews(std::vector<std::shared_ptr<MKPinAnnotationView>>* dropping) {
  // Where pins crowd, one pin a cell shows: the one drawn on top, the last
  // added. The ones under it would be hidden by it anyway.
  const CGRect shown = bounds();
  const auto columns =
      static_cast<std::size_t>((shown.size.width + 2 * kAnnotationViewMargin) / kPinCell) + 1;
  const auto rows =
      static_cast<std::size_t>((shown.size.height + 2 * kAnnotationViewMargin) / kPinCell) + 1;
  std::vector<bool> taken(columns * rows, false);
  std::vector<CGPoint> points(annotations_.size());
  std::vector<bool> showing(annotations_.size(), false);
  // As pointForCoordinate reckons, each annotation's projection kept from
  // the last placing while its coordinate and the zoom stay.
  projected_.resize(annotations_.size());
  const CGPoint c = mercator::project(center_, zoomLevel_);
  const CGPoint half{shown.width() / 2, shown.height() / 2};
  for (std::size_t k = annotations_.size(); k-- > 0;) {
    auto& kept = projected_[k];
    const auto coordinate = annotations_[k]->coordinate();
    if (!kept.valid || kept.zoom != zoomLevel_ || !(kept.coordinate == coordinate)) {
      kept = {coordinate, zoomLevel_, mercator::project(coordinate, zoomLevel_), true};
    }
    const CGPoint p = points[k] = {kept.point.x - c.x + half.x, kept.point.y - c.y + half.y};
    if (!isNearTheShownArea(p)) continue;
    const auto column = static_cast<std::size_t>((p.x + kAnnotationViewMargin) / kPinCell);
    const auto row = static_cast<std::size_t>((p.y + kAnnotationViewMargin) / kPinCell);
    const std::size_t cell = std::min(row, rows - 1) * columns + std::min(column, columns - 1);
    showing[k] = !taken[cell];
    taken[cell] = true;
  }
  // In the order they were added, so a later pin is drawn over an earlier.
  for (std::size_t k = 0; k < annotations_.size(); ++k) {
    auto& view = annotationViews_[k];
    if (!showing[k]) {
      // Kept for when it shows again, off the view tree meanwhile.
      if (view && view->superview()) view->removeFromSuperview();
      continue;
    }
    if (!view) {
      view = makeAnnotationView(annotations_[k]);
      auto pin = std::dynamic_pointer_cast<MKPinAnnotationView>(view);
      if (dropping && pin && pin->animatesDrop()) dropping->push_back(std::move(pin));
    }
    if (!view->superview()) addSubview(view);
    const CGPoint offset = view->placementOffset();
    view->setCenter({points[k].x + offset.x, points[k].y + offset.y});
  }
}

// --- gestures ---

void MKMapView::panBy(CGPoint translation) {
  const CGPoint c = mercator::project(center_, zoomLevel_);
  center_ = mercator::unproject({c.x - translation.x, c.y - translation.y}, zoomLevel_);
  moved(false);
}

void MKMapView::zoomInAt(CGPoint point) {
  if (auto d = delegate()) d->onDoubleClick(*this, coordinateForPoint(point));
  setZoomLevel(zoomLevel_ + 1);
}

void MKMapView::handlePan(UIGestureRecognizer& recognizer) {
  auto& pan = static_cast<UIPanGestureRecognizer&>(recognizer);
  const CGPoint t = pan.translationInView(weakSelf<MKMapView>().lock());
  if (recognizer.state() == UIGestureRecognizerState::Began) lastPanTranslation_ = {0, 0};
  panBy({t.x - lastPanTranslation_.x, t.y - lastPanTranslation_.y});
  lastPanTranslation_ = t;
}

std::shared_ptr<MKAnnotationView> MKMapView::annotationViewAt(CGPoint point) const {
  for (auto it = subviews().rbegin(); it != subviews().rend(); ++it) {
    auto view = std::dynamic_pointer_cast<MKAnnotationView>(*it);
    if (view && !view->isHidden() && view->frame().contains(point)) return view;
  }
  return nullptr;
}

void MKMapView::handleTap(UIGestureRecognizer& recognizer) {
  if (recognizer.state() != UIGestureRecognizerState::Ended) return;
  auto view = annotationViewAt(recognizer.locationInView(weakSelf<MKMapView>().lock()));
  if (view) {
    select(view);
  } else {
    deselectAll();
  }
}

void MKMapView::handleDoubleTap(UIGestureRecognizer& recognizer) {
  if (recognizer.state() != UIGestureRecognizerState::Ended) return;
  zoomInAt(recognizer.locationInView(weakSelf<MKMapView>().lock()));
}

void MKMapView::handleLongPress(UIGestureRecognizer& recognizer) {
  if (recognizer.state() != UIGestureRecognizerState::Began) return;
  longPressAt(recognizer.locationInView(weakSelf<MKMapView>().lock()));
}

void MKMapView::longPressAt(CGPoint point) {
  if (auto d = delegate()) d->onLongClick(*this, coordinateForPoint(point));
}

void MKMapView::panForTesting(CGPoint translation) {
  panBy(translation);
}

void MKMapView::doubleTapForTesting(CGPoint point) {
  zoomInAt(point);
}

void MKMapView::longPressForTesting(CGPoint point) {
  longPressAt(point);
}

bool MKMapView::tapAnnotationForTesting(const std::shared_ptr<MKPointAnnotation>& annotation) {
  auto view = annotation ? viewForAnnotation(*annotation) : nullptr;
  if (!view) return false;
  select(view);
  return true;
}

// --- drawing ---

void MKMapView::drawRect(CGContext& context, const CGRect&) {
  drawGrid(context);
  drawScale(context);
  if (showsUserLocation_ && userLocation_) {
    const CGPoint p = pointForCoordinate(userLocation_->coordinate);
    context.setFillColor(*UIColor::whiteColor());
    context.fillEllipseInRect(
        CGRectMake(p.x - kUserDotSide / 2, p.y - kUserDotSide / 2, kUserDotSide, kUserDotSide));
    context.setFillColor(*UIColor::colorWithRed(0.16, 0.48, 0.96, 1));
    context.fillEllipseInRect(CGRectMake(p.x - kUserDotSide / 2 + 2, p.y - kUserDotSide / 2 + 2,
                                         kUserDotSide - 4, kUserDotSide - 4));
  }
}

void MKMapView::drawGrid(CGContext& context) const {
  const CGRect b = bounds();
  const double degreesPerPoint = 360 / mercator::worldSize(zoomLevel_);
  const double step = niceStepAbove(kGridSpacing * degreesPerPoint);
  const auto topLeft = coordinateForPoint({0, 0});
  const auto bottomRight = coordinateForPoint({b.width(), b.height()});
  context.setStrokeColor(*UIColor::colorWithRed(0.80, 0.82, 0.76, 1));
  context.setLineWidth(1);
  context.beginPath();
  for (double lon = std::ceil(topLeft.longitude / step) * step; lon <= bottomRight.longitude;
       lon += step) {
    const CGFloat x = std::round(pointForCoordinate({center_.latitude, lon}).x) + 0.5;
    context.moveToPoint(x, 0);
    context.addLineToPoint(x, b.height());
  }
  for (double lat = std::ceil(bottomRight.latitude / step) * step; lat <= topLeft.latitude;
       lat += step) {
    const CGFloat y = std::round(pointForCoordinate({lat, center_.longitude}).y) + 0.5;
    context.moveToPoint(0, y);
    context.addLineToPoint(b.width(), y);
  }
  context.strokePath();
}

void MKMapView::drawScale(CGContext& context) const {
  const CGRect b = bounds();
  const double perPoint = mercator::metresPerPoint(center_.latitude, zoomLevel_);
  const double metres = niceStepBelow(kScaleLength * perPoint);
  const CGFloat length = std::round(metres / perPoint);
  // Bottom right: screens put their own buttons in the bottom left corner.
  const CGFloat left = b.width() - 10 - length, baseline = b.height() - 12;
  const auto ink = UIColor::colorWithWhite(0.3, 1);
  context.setStrokeColor(*ink);
  context.setLineWidth(2);
  context.beginPath();
  context.moveToPoint(left, baseline - 5);
  context.addLineToPoint(left, baseline);
  context.addLineToPoint(left + length, baseline);
  context.addLineToPoint(left + length, baseline - 5);
  context.strokePath();
  const std::string label = metres >= 1000
                                ? std::to_string(static_cast<long long>(metres / 1000)) + " km"
                                : std::to_string(static_cast<long long>(metres)) + " m";
  context.drawText(label, CGRectMake(left + length - 104, baseline - 21, 100, 14),
                   *UIFont::systemFontOfSize(11), *ink, NSTextAlignment::Right);
}
