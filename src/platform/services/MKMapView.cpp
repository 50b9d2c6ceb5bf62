/*
 * Shows a map ground drawn as a coordinate grid, with annotation views placed over it and gestures
 * that pan, zoom and select. Centre and zoom level are what the projection starts from; a change
 * to either goes through moved(), which books a layout, a redraw and one region report.
 * Annotations are kept in the order added and filed by square of the world, so a placing pass can
 * look near the shown area and make views only for pins that will show. That filing holds
 * positions and coordinates, so it is rebuilt after a removal or a move.
 */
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
  // For 300 the decade is 100: 500 is too much, 200 fits and is returned.
  const double decade = std::pow(10.0, std::floor(std::log10(limit)));
  for (double m : {5.0, 2.0, 1.0}) {
    if (m * decade <= limit) return m * decade;
  }
  return decade;
}

// The first of 1, 2, 5 × 10^k at or above `limit`.
double niceStepAbove(double limit) {
  const double decade = std::pow(10.0, std::floor(std::log10(limit)));
  // The 10 serves limits above five decades: 28 gives 50, but 70 passes 10, 20 and 50 and gives
  // 100.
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
  // maps_ counts the maps an annotation is on. Annotations can outlive this map, and one left
  // counted would no longer pass as new in addAnnotations() without a search.
  for (const auto& annotation : annotations_) --annotation->maps_;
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
  // std::clamp needs its lower bound not above its upper. With a minimum of 12 and a maximum of 10
  // both bounds become 12, so the minimum wins.
  const double clamped = std::clamp(level, minZoomLevel_, std::max(minZoomLevel_, maxZoomLevel_));
  if (clamped == zoomLevel_) return;
  zoomLevel_ = clamped;
  moved(false);
}

void MKMapView::setMinZoomLevel(double level) {
  minZoomLevel_ = level;
  // Puts the present zoom through the new limits; a zoom already inside them causes no move and no
  // report.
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
  // A fit that is not finite keeps the zoom level as it was, while the centre still moves.
  if (std::isfinite(fit)) {
    zoomLevel_ = std::clamp(fit, minZoomLevel_, std::max(minZoomLevel_, maxZoomLevel_));
  }
  moved(animated);
  // Must come after moved(), which clears the region as set. Any later pan, zoom or new centre
  // clears it again.
  regionAsSet_ = region;
}

// Works out the region the map would show if asked for this one, without moving it. Values that
// are not finite come back untouched; otherwise the centre is first brought inside the
// projection's limits. When no finite zoom fits, the span is returned as asked.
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
  // Latitude is not linear in this projection, so its span comes from unprojecting the top and
  // bottom edges. Longitude is: a view 320 wide in a world of 1024 points spans 320 / 1024 * 360 =
  // 112.5 degrees.
  const auto top = mercator::unproject({mid.x, mid.y - size.height / 2}, zoom);
  const auto bottom = mercator::unproject({mid.x, mid.y + size.height / 2}, zoom);
  return {center,
          {std::abs(top.latitude - bottom.latitude), size.width / mercator::worldSize(zoom) * 360}};
}

// The common end of every change of centre or zoom, called once the new values are set. Views are
// placed by the layout it asks for, not here.
void MKMapView::moved(bool animated) {
  regionAsSet_.reset();
  setNeedsLayout();
  setNeedsDisplay();
  auto& loop = platform::RunLoop::main();
  // A report still waiting is replaced, so several moves in one pass give the delegate one call,
  // with the last move's animated flag.
  if (regionReport_) loop.cancel(regionReport_);
  regionReport_ = loop.schedule(animated ? kAnimationDuration : 0,
                                platform::weakBind(this, &MKMapView::reportRegionChange, animated));
}

void MKMapView::reportRegionChange(bool animated) {
  // Cleared before the delegate is called: a delegate that moves the map books a new report, whose
  // handle clearing afterwards would lose.
  regionReport_ = 0;
  if (auto d = delegate()) d->regionDidChangeAnimated(*this, animated);
}

// --- annotations ---

void MKMapView::addAnnotations(const Annotations& list) {
  // One filing, one placing pass and one drop for the whole list: a long
  // list added one by one would place the pins near the screen, and book an
  // animation of its own, at every pin.
  refileIfMoved();
  // With 100 annotations filling a capacity of 100 and 10 more coming, room is made for max(110,
  // 150) = 150.
  if (annotations_.capacity() - annotations_.size() < list.size()) {
    // Grown by half at least, so a list added in slices is not moved at each.
    annotations_.reserve(
        std::max(annotations_.size() + list.size(), annotations_.capacity() * 3 / 2));
  }
  for (const auto& annotation : list) {
    // One on no map is new here; one on some map may be on this one.
    if (!annotation || (annotation->maps_ > 0 && holds(*annotation))) continue;
    // Counted and filed before the next one is looked at, so an annotation given twice in the same
    // list is found by holds() the second time.
    ++annotation->maps_;
    annotations_.push_back(annotation);
    file(static_cast<std::uint32_t>(annotations_.size() - 1));
  }
  // Only views made in this placing pass can drop. A pin first shown later, when the map is panned
  // to it, is made by a layout, which passes no such list.
  std::vector<std::shared_ptr<MKPinAnnotationView>> dropping;
  placeAnnotationViews(&dropping);
  drop(std::move(dropping));
}

void MKMapView::addAnnotation(const std::shared_ptr<MKPointAnnotation>& annotation) {
  addAnnotations({annotation});
}

namespace {

// Where an annotation stands as a fraction of the world's side, from the
// top left; none for one that cannot be projected (at zoom 0, as the
// views are placed).
std::optional<CGPoint> worldFraction(const MKPointAnnotation& annotation) {
  const CGPoint fraction = annotation.worldFraction();
  const double side = mercator::worldSize(0);
  if (!std::isfinite(fraction.x * side) || !std::isfinite(fraction.y * side)) return std::nullopt;
  return fraction;
}

}  // namespace

MKMapView::Square MKMapView::squareOf(CGPoint fraction) {
  // Rounded down, not cut off: -0.3 belongs to square -1, where a cast alone would give 0. The
  // offset inside a square therefore stays between 0 and 1 on either side of the origin.
  return {static_cast<std::int64_t>(std::floor(fraction.x * kFilingCells)),
          static_cast<std::int64_t>(std::floor(fraction.y * kFilingCells))};
}

// Adds one annotation to the filing. The entries of all squares share one vector and are chained
// by index, each square knowing its first and last entry. Positions must be filed in rising order
// to keep each chain in the order added.
void MKMapView::file(std::uint32_t position) {
  const auto fraction = worldFraction(*annotations_[position]);
  if (!fraction) {
    unplaceable_.push_back(position);
    return;
  }
  const Square square = squareOf(*fraction);
  const auto entry = static_cast<std::uint32_t>(filing_.size());
  // The entry stores its position because the two numbers differ once an annotation could not be
  // placed. The offset is kept relative to the square, so a float is fine enough: 37.25 cells is
  // filed as square 37, offset 0.25.
  filing_.push_back(
      {position, kNoEntry,
       static_cast<float>(fraction->x * kFilingCells - static_cast<double>(square.x)),
       static_cast<float>(fraction->y * kFilingCells - static_cast<double>(square.y))});
  const auto [it, added] = squares_.try_emplace(square, SquareEntries{entry, entry});
  if (!added) {
    // The square was there already: the new entry is hung behind its last one, with no walk along
    // the chain.
    filing_[it->second.last].next = entry;
    it->second.last = entry;
  }
}

void MKMapView::refileAll() {
  filing_.clear();
  squares_.clear();
  unplaceable_.clear();
  for (std::size_t k = 0; k < annotations_.size(); ++k) file(static_cast<std::uint32_t>(k));
  // The count of moves this filing reflects; refileIfMoved() compares it with the present one.
  movesFiled_ = MKPointAnnotation::movesOnMaps();
}

void MKMapView::refileIfMoved() {
  // A move anywhere files this map's annotations again: moving a pin that
  // is on a map is rare, placing is not.
  if (movesFiled_ != MKPointAnnotation::movesOnMaps()) refileAll();
}

// Tells whether this very annotation is on the map; another one at the same coordinate does not
// count. refileIfMoved() has to run first, or a moved annotation would be sought in the wrong
// square.
bool MKMapView::holds(const MKPointAnnotation& annotation) const {
  // Filed by its coordinate of now (the filing is current), so it can only
  // be in its own square.
  const auto is = [&](std::uint32_t position) {
    return annotations_[position].get() == &annotation;
  };
  const auto fraction = worldFraction(annotation);
  // One that cannot be projected has no square and is looked for in the list kept for those.
  if (!fraction) return std::any_of(unplaceable_.begin(), unplaceable_.end(), is);
  const auto it = squares_.find(squareOf(*fraction));
  if (it == squares_.end()) return false;
  for (std::uint32_t e = it->second.first; e != kNoEntry; e = filing_[e].next) {
    if (is(filing_[e].position)) return true;
  }
  return false;
}

// Tests a point in the view's coordinates against the bounds widened by the margin, edges
// included. A NaN fails these comparisons, so placing never turns one into a cell index.
bool MKMapView::isNearTheShownArea(CGPoint point) const {
  const CGRect shown = bounds();
  return point.x >= -kAnnotationViewMargin && point.y >= -kAnnotationViewMargin &&
         point.x <= shown.size.width + kAnnotationViewMargin &&
         point.y <= shown.size.height + kAnnotationViewMargin;
}

std::shared_ptr<MKAnnotationView> MKMapView::makeAnnotationView(
    const std::shared_ptr<MKPointAnnotation>& annotation) {
  std::shared_ptr<MKAnnotationView> view;
  // The delegate chooses the view; with no delegate, or none returned, a pin is made. A view that
  // comes without an annotation is given this one, while one that has an annotation keeps it.
  if (auto d = delegate()) view = d->viewForAnnotation(*this, annotation);
  if (!view) view = UIView::make<MKPinAnnotationView>(annotation, "");
  if (!view->annotation()) view->setAnnotation(annotation);
  return view;
}

void MKMapView::drop(std::vector<std::shared_ptr<MKPinAnnotationView>> pins) {
  if (pins.empty()) return;
  for (const auto& pin : pins) {
    // The pins already stand at their places. Lifting them by a transform leaves their centres
    // alone, and the animation back to identity lets them fall there together.
    pin->setTransform(CGAffineTransformMakeTranslation(0, -MKPinAnnotationView::kDropHeight));
  }
  UIViewAnimation::animateWithDuration(MKPinAnnotationView::kDropDuration, [pins] {
    for (const auto& pin : pins) pin->setTransform(CGAffineTransformIdentity);
  });
}

// Removes the whole list in one pass over the annotations. The list is read in full before
// annotations_ changes, so a caller may pass the map's own. Entries that are null or on no map are
// skipped, and repeated ones count once.
void MKMapView::removeAnnotations(const Annotations& list) {
  std::unordered_set<const MKPointAnnotation*> leaving;
  for (const auto& annotation : list) {
    if (annotation && annotation->maps_ > 0) leaving.insert(annotation.get());
  }
  if (leaving.empty()) return;
  Annotations kept;
  kept.reserve(annotations_.size());
  for (auto& annotation : annotations_) {
    if (!leaving.count(annotation.get())) {
      // Moving leaves an empty pointer behind, which is fine as annotations_ is replaced as a
      // whole below.
      kept.push_back(std::move(annotation));
      continue;
    }
    --annotation->maps_;
    if (auto it = views_.find(annotation.get()); it != views_.end()) {
      it->second.view->removeFromSuperview();
      // The views are keyed by address, so an entry must go with its annotation: a new annotation
      // made at the same address would otherwise be given the old view.
      views_.erase(it);
    }
  }
  // Annotations that are only on other maps pass the first test but match nothing here, and then
  // the filing still holds.
  const bool removed = kept.size() != annotations_.size();
  annotations_ = std::move(kept);
  // The positions after a removed one have moved down.
  if (removed) refileAll();
}

void MKMapView::removeAnnotation(const std::shared_ptr<MKPointAnnotation>& annotation) {
  removeAnnotations({annotation});
}

std::shared_ptr<MKAnnotationView> MKMapView::viewForAnnotation(
    const MKPointAnnotation& annotation) const {
  // Null until the annotation has first been shown. After that the view is found even while it is
  // off the view tree.
  const auto it = views_.find(&annotation);
  return it == views_.end() ? nullptr : it->second.view;
}

void MKMapView::deselectAll() {
  for (const auto& [annotation, made] : views_) made.view->setSelected(false);
}

void MKMapView::select(const std::shared_ptr<MKAnnotationView>& view) {
  if (!view) return;
  // Clearing the others first leaves one callout at most. The delegate is told on every call, also
  // when the view was selected already.
  deselectAll();
  view->setSelected(true);
  bringSubviewToFront(view);
  if (auto d = delegate()) d->didSelectAnnotationView(*this, *view);
}

// --- the user's position ---

void MKMapView::setShowsUserLocation(bool shows) {
  // Both are worked out before the flag is overwritten, so setting the same value again tells the
  // delegate nothing.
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
  // With location services off, the delegate has heard of the start but nothing is booked: neither
  // a position nor a failure follows from here.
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
  // The call may have been booked in an earlier pass, and the position switched off since.
  if (!showsUserLocation_) return;
  showUserAt(location);
  if (auto d = delegate()) d->didUpdateUserLocation(*this, location);
}

void MKMapView::showUserAt(const CLLocation& location) {
  userLocation_ = location;
  // While tracking, each new position moves the map and so leads to a region report as well.
  if (trackingMode_ != MKUserTrackingMode::None) setCenterCoordinate(location.coordinate, true);
  setNeedsDisplay();
}

// Takes a position handed in from outside. Unlike locateUser() it does not call
// didUpdateUserLocation, and a missing heading or location leaves the last one standing.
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
  // Stored before the delegate is called, so it is in place during that call.
  recoverySuggestion_ = std::move(recoverySuggestion);
  if (auto d = delegate()) d->didFailToLocateUserWithError(*this, error);
}

// --- the screen's life ---

void MKMapView::viewWillAppear() {
  appeared_ = true;
  // Finished loading is reported once in the map's life, so only the first appearance books it.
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
  // Makes up for the report that came due in the background; it reaches the delegate inside this
  // call.
  reportFinishedLoading();
}

void MKMapView::reportFinishedLoading() {
  loadReport_ = 0;
  if (loadReported_) return;
  if (background_) {
    // The booked call is used up, so this flag alone remembers that a report is owed.
    loadWaitsForForeground_ = true;
    return;
  }
  loadReported_ = true;
  if (auto d = delegate()) d->mapViewDidFinishLoading(*this);
}

void MKMapView::finishLoadingForTesting() {
  // The booked report is dropped, and the flag below silences one waiting for the foreground.
  // Unlike the real report, this one goes out at every call.
  if (loadReport_) platform::RunLoop::main().cancel(std::exchange(loadReport_, 0));
  loadReported_ = true;
  if (auto d = delegate()) d->mapViewDidFinishLoading(*this);
}

// --- projection ---

CGPoint MKMapView::pointForCoordinate(CLLocationCoordinate2D coordinate) const {
  // The centre always falls in the middle of the view: in a view 320 wide, a place 10 points east
  // of it gets x = 160 + 10 = 170. coordinateForPoint() is the exact reverse, at the same zoom.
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

// Chooses which annotations show, then puts their views in place. It first finds the top pin of
// each screen cell from the filing, then makes, adds and centres those views, and last takes off
// the ones the previous pass showed and this one does not.
void MKMapView::placeAnnotationViews(std::vector<std::shared_ptr<MKPinAnnotationView>>* dropping) {
  refileIfMoved();
  ++placings_;
  // Where pins crowd, one pin a cell shows: the one drawn on top, the last
  // added. The ones under it would be hidden by it anyway.
  const CGRect shown = bounds();
  // The extra cell takes the far edge. Were the margin 40 and a cell 20, a width of 320 would give
  // 400 / 20 + 1 = 21 columns, and a point at x = 360 would fall in the last, number 20.
  const auto columns =
      static_cast<std::size_t>((shown.size.width + 2 * kAnnotationViewMargin) / kPinCell) + 1;
  const auto rows =
      static_cast<std::size_t>((shown.size.height + 2 * kAnnotationViewMargin) / kPinCell) + 1;
  // By cell: the last added position standing in it, or none (-1).
  std::vector<std::int64_t> top(columns * rows, -1);
  // The shown area and its margin in the world's points at this zoom, and
  // in filing squares.
  const CGPoint c = mercator::project(center_, zoomLevel_);
  const CGPoint origin{c.x - shown.width() / 2, c.y - shown.height() / 2};
  const double squareSide = mercator::worldSize(zoomLevel_) / kFilingCells;
  // The squares touched by the widened area, both ends included. They stay doubles because they
  // may not be finite; that is tested before any is cast to an integer.
  const double left = std::floor((origin.x - kAnnotationViewMargin) / squareSide);
  const double right = std::floor((origin.x + shown.width() + kAnnotationViewMargin) / squareSide);
  const double upper = std::floor((origin.y - kAnnotationViewMargin) / squareSide);
  const double lower = std::floor((origin.y + shown.height() + kAnnotationViewMargin) / squareSide);
  const auto consider = [&](const Square& square, const SquareEntries& entries) {
    const double baseX = static_cast<double>(square.x) * squareSide - origin.x;
    const double baseY = static_cast<double>(square.y) * squareSide - origin.y;
    for (std::uint32_t e = entries.first; e != kNoEntry; e = filing_[e].next) {
      const Filed& f = filing_[e];
      // The square's corner plus the offset scaled to this zoom: corner 100, side 64 and offset
      // 0.25 give 116. This picks the cell only; the view itself is centred from the annotation's
      // own fraction.
      const CGPoint p{baseX + f.x * squareSide, baseY + f.y * squareSide};
      if (!isNearTheShownArea(p)) continue;
      const auto column = static_cast<std::size_t>((p.x + kAnnotationViewMargin) / kPinCell);
      const auto row = static_cast<std::size_t>((p.y + kAnnotationViewMargin) / kPinCell);
      auto& cell = top[std::min(row, rows - 1) * columns + std::min(column, columns - 1)];
      // Squares come in no set order and several can share a cell, so the highest position has to
      // be kept by comparison.
      cell = std::max<std::int64_t>(cell, f.position);
    }
  };
  // Takes the shorter way. With 6 squares near and 400 filled, it looks up the 6; zoomed out so
  // far that 10000 are near, it walks the 400 filled ones and tests each against the range.
  const double squaresNear = (right - left + 1) * (lower - upper + 1);
  if (std::isfinite(squaresNear) && squaresNear <= static_cast<double>(squares_.size())) {
    for (double y = upper; y <= lower; ++y) {
      for (double x = left; x <= right; ++x) {
        const Square square{static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)};
        if (auto it = squares_.find(square); it != squares_.end()) consider(square, it->second);
      }
    }
  } else {
    for (const auto& [square, entries] : squares_) {
      const auto x = static_cast<double>(square.x), y = static_cast<double>(square.y);
      if (x >= left && x <= right && y >= upper && y <= lower) consider(square, entries);
    }
  }
  std::vector<std::uint32_t> showing;
  for (const std::int64_t position : top) {
    if (position >= 0) showing.push_back(static_cast<std::uint32_t>(position));
  }
  // In the order they were added, so a later pin is drawn over an earlier.
  std::sort(showing.begin(), showing.end());
  const CGPoint half{shown.width() / 2, shown.height() / 2};
  const double world = mercator::worldSize(zoomLevel_);
  for (const std::uint32_t k : showing) {
    // A copy, so the annotation stays alive while the delegate is asked for its view. The
    // positions in showing rely on annotations_ staying unchanged throughout this loop.
    const auto annotation = annotations_[k];
    auto it = views_.find(annotation.get());
    if (it == views_.end()) {
      auto view = makeAnnotationView(annotation);
      auto pin = std::dynamic_pointer_cast<MKPinAnnotationView>(view);
      if (dropping && pin && pin->animatesDrop()) dropping->push_back(std::move(pin));
      it = views_.insert_or_assign(annotation.get(), MadeView{std::move(view)}).first;
    }
    // Marks the view as shown in this pass. One last marked 7 when the pass is 8 is taken off
    // below.
    it->second.shownAt = placings_;
    const auto view = it->second.view;
    // A view already on the map keeps its place among the subviews, such as the front that
    // select() gave it.
    if (!view->superview()) addSubview(view);
    // As pointForCoordinate reckons, exactly (mercator::project).
    const CGPoint fraction = annotation->worldFraction();
    const CGPoint p{fraction.x * world, fraction.y * world};
    const CGPoint offset = view->placementOffset();
    view->setCenter({p.x - c.x + half.x + offset.x, p.y - c.y + half.y + offset.y});
  }
  // The others made are kept for when they show again, off the view tree
  // meanwhile. Only a placing puts views on the map, so only those the last
  // one showed can be on it: a map panned across a long list has made many
  // more views than it shows, and a pass looks at none of the rest.
  for (const MKPointAnnotation* annotation : shownLast_) {
    const auto it = views_.find(annotation);
    if (it == views_.end()) continue;  // removed, and its view with it
    const auto& made = it->second;
    if (made.shownAt != placings_ && made.view->superview()) made.view->removeFromSuperview();
  }
  shownLast_.clear();
  // These bare pointers may outlive their annotations. The next pass uses them as keys to look up
  // and does not follow them.
  for (const std::uint32_t k : showing) shownLast_.push_back(annotations_[k].get());
}

// --- gestures ---

void MKMapView::panBy(CGPoint translation) {
  const CGPoint c = mercator::project(center_, zoomLevel_);
  // The ground follows the finger: a translation of 30 to the right puts the centre 30 points
  // further left in the world.
  center_ = mercator::unproject({c.x - translation.x, c.y - translation.y}, zoomLevel_);
  moved(false);
}

void MKMapView::zoomInAt(CGPoint point) {
  // Told before the zoom changes, so the coordinate is the one that stood under the finger. The
  // zoom itself keeps the map's centre, not this point.
  if (auto d = delegate()) d->onDoubleClick(*this, coordinateForPoint(point));
  setZoomLevel(zoomLevel_ + 1);
}

void MKMapView::handlePan(UIGestureRecognizer& recognizer) {
  auto& pan = static_cast<UIPanGestureRecognizer&>(recognizer);
  const CGPoint t = pan.translationInView(weakSelf<MKMapView>().lock());
  if (recognizer.state() == UIGestureRecognizerState::Began) lastPanTranslation_ = {0, 0};
  // The recognizer gives the whole way since the pan began, so only the part since the last call
  // is applied: 10 and then 25 pan by 10 and 15.
  panBy({t.x - lastPanTranslation_.x, t.y - lastPanTranslation_.y});
  lastPanTranslation_ = t;
}

std::shared_ptr<MKAnnotationView> MKMapView::annotationViewAt(CGPoint point) const {
  // From the last subview back, as that one is drawn on top. The frame decides, so the callout
  // above a view is not part of its target.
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
  // Answers as soon as the press is recognised, with the finger still down, and once per press.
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
  // Fails for an annotation that has never been shown, as it has no view to select.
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
    // A white disc 14 wide under a blue one 10 wide leaves a rim of 2 around the dot. It is drawn
    // last, over grid and scale.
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
  // In a world of 1024 points a point is about 0.35 degrees, so 80 points are 28.1 and the step
  // becomes 50, about 142 points apart. The same step serves latitudes, which the projection only
  // spreads further towards the poles.
  const double step = niceStepAbove(kGridSpacing * degreesPerPoint);
  const auto topLeft = coordinateForPoint({0, 0});
  const auto bottomRight = coordinateForPoint({b.width(), b.height()});
  context.setStrokeColor(*UIColor::colorWithRed(0.80, 0.82, 0.76, 1));
  context.setLineWidth(1);
  context.beginPath();
  // Starts at the first multiple of the step inside the view: from -73 with a step of 50,
  // ceil(-1.46) * 50 = -50.
  for (double lon = std::ceil(topLeft.longitude / step) * step; lon <= bottomRight.longitude;
       lon += step) {
    // The half point centres the one-point line on a whole point, so it does not smear over two.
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
  // Metres per point change with latitude, so the bar holds for the middle of the view.
  const double perPoint = mercator::metresPerPoint(center_.latitude, zoomLevel_);
  const double metres = niceStepBelow(kScaleLength * perPoint);
  // At 3 metres a point, 80 points are 240 metres; the bar then stands for 200 and is 67 points
  // long.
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
  // Steps from 1000 up are whole kilometres (1000, 2000, 5000, 10000), so the cast cuts nothing
  // off.
  const std::string label = metres >= 1000
                                ? std::to_string(static_cast<long long>(metres / 1000)) + " km"
                                : std::to_string(static_cast<long long>(metres)) + " m";
  context.drawText(label, CGRectMake(left + length - 104, baseline - 21, 100, 14),
                   *UIFont::systemFontOfSize(11), *ink, NSTextAlignment::Right);
}
