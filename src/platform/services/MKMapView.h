// MKMapView: the map kit's map view, drawn here without tiles or network: a
// plain ground with a grid of meridians and parallels and a scale bar at
// the bottom right, the
// annotation views at their projected points (Web Mercator, see
// MapGeometry.h), and the user's position as a dot. The same state always
// draws the same pixels.
//
// The model (centre, zoom, region) changes at once; an animated move
// reports its region change after kAnimationDuration on the run loop's
// clock, an instant one at the next pass. A drag pans, a double tap zooms
// in one level, a tap on a pin selects it (showing its callout when
// allowed) and a long press is reported. The finished-loading report comes
// once per map view, at the run loop's next pass after its first
// willAppear (held back while the application is in the background).
//
// Every report goes to the delegate of the moment: one cleared in
// willDisappear hears nothing while its screen is covered. An annotation's
// view is asked of the delegate once, when the annotation first stands in
// or near the shown area (at once when it is added there); none (or no
// delegate) gives a red pin. Only the views near the shown area are on the
// map, and where pins crowd, one a kPinCell square (the last added, which
// is drawn on top): a campus of a hundred thousand places lays out and
// draws the few hundred a screen can show, and one added far away costs no
// view until the map is moved to it. The annotations are filed by where
// they stand, so placing them looks only at those near the shown area;
// one moved (setCoordinate) while on the map is filed again at the next
// placing (a layout or an added list).
//
// Test hooks (…ForTesting) stand for a pan, a double tap, a long press, a
// tap on a pin, a location fix or failure, and the finished-loading report.
// Starting to show the user, the map reports by itself only what the
// location service knows without a sensor (CLLocationManager): where the
// device stands, or, with services on and standing nowhere, that no
// position can be had. Turning the display of the user on and off reports
// that locating starts and stops.
//
// Ownership: shared (UIView::make); its superview owns it, it owns its
// annotation views, holds its annotations strongly and its delegate weakly.
// MapKitClient holds it weakly to pass on the background notices.
// Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/IdleMemory.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MapGeometry.h"
#include "platform/ui/UIView.h"

class MKAnnotationView;
class MKPinAnnotationView;
class MKMapView;
class MKPointAnnotation;
class UIGestureRecognizer;

class MKMapViewDelegate {
 public:
  virtual ~MKMapViewDelegate() = default;
  // None: the map shows a red pin.
  virtual std::shared_ptr<MKAnnotationView> viewForAnnotation(
      MKMapView&, const std::shared_ptr<MKPointAnnotation>&) {
    return nullptr;
  }
  virtual void mapViewDidFinishLoading(MKMapView&) {}
  virtual void regionDidChangeAnimated(MKMapView&, bool /*animated*/) {}
  virtual void onLongClick(MKMapView&, CLLocationCoordinate2D) {}
  virtual void onDoubleClick(MKMapView&, CLLocationCoordinate2D) {}
  virtual void didSelectAnnotationView(MKMapView&, MKAnnotationView&) {}
  // Showing the user's position begins and ends.
  virtual void willStartLocatingUser(MKMapView&) {}
  virtual void didStopLocatingUser(MKMapView&) {}
  virtual void didUpdateUserLocation(MKMapView&, const CLLocation&) {}
  virtual void didFailToLocateUserWithError(MKMapView&, const NSError&) {}
};

// What a location service hands the map of the user: a fix, a heading, or
// both.
struct MKUserLocation {
  std::optional<CLLocation> location;
  std::optional<CLHeading> heading;
};

// The kit's map types; the value 1 is the standard map.
enum class MKMapType { None = 0, Standard = 1, Satellite = 2 };
// The kit's user-tracking modes; the value 1 follows the user.
enum class MKUserTrackingMode { None = 0, Follow = 1, FollowWithHeading = 2 };

class MKMapView : public UIView {
 public:
  using Annotations = std::vector<std::shared_ptr<MKPointAnnotation>>;
  static constexpr double kAnimationDuration = 0.3;
  static constexpr double kDefaultZoomLevel = 12;
  // How far outside the shown area an annotation still has its view on the
  // map, in points: a pin standing just outside shows its picture inside.
  static constexpr CGFloat kAnnotationViewMargin = 64;
  // Where more pins stand than can be told apart, one a square of this side
  // (in points) shows: the last added.
  static constexpr CGFloat kPinCell = 16;
  // What a device that cannot locate the user suggests trying.
  static constexpr const char* kLocationUnknownSuggestion = "暂时无法确定您的位置，请稍后再试";

  MKMapView(Key key, const CGRect& frame);
  ~MKMapView() override;

  std::shared_ptr<MKMapViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<MKMapViewDelegate>& delegate) { delegate_ = delegate; }

  void setMapType(MKMapType type);

  // Kept within [minZoomLevel, maxZoomLevel]; setting a limit moves the zoom
  // inside it.
  double zoomLevel() const { return zoomLevel_; }
  void setZoomLevel(double level);
  void setMinZoomLevel(double level);
  void setMaxZoomLevel(double level);

  CLLocationCoordinate2D centerCoordinate() const { return center_; }
  void setCenterCoordinate(CLLocationCoordinate2D center, bool animated);
  // Centres on the region and takes the zoom that just fits its span.
  void setRegion(const MKCoordinateRegion& region, bool animated);
  // The region the view would show for `region`: its centre held within the
  // projection's latitudes and the longitudes, its span widened to the
  // view's shape at the zoom setRegion would take. A region with a centre
  // or span that is not finite comes back unchanged.
  MKCoordinateRegion regionThatFits(const MKCoordinateRegion& region) const;

  // --- annotations ---
  const Annotations& annotations() const { return annotations_; }
  // Ones already on the map are skipped; an empty list does nothing.
  void addAnnotations(const Annotations& annotations);
  void addAnnotation(const std::shared_ptr<MKPointAnnotation>& annotation);
  // Ones not on the map are skipped.
  void removeAnnotations(const Annotations& annotations);
  void removeAnnotation(const std::shared_ptr<MKPointAnnotation>& annotation);
  std::shared_ptr<MKAnnotationView> viewForAnnotation(const MKPointAnnotation& annotation) const;
  void deselectAll();

  // --- the user's position ---
  bool showsUserLocation() const { return showsUserLocation_; }
  void setShowsUserLocation(bool shows);
  MKUserTrackingMode userTrackingMode() const { return trackingMode_; }
  void setUserTrackingMode(MKUserTrackingMode mode) { trackingMode_ = mode; }
  // The last fix, while the user's position is shown.
  const std::optional<CLLocation>& userLocation() const { return userLocation_; }
  // What the last failure to locate the user suggests trying; empty when
  // it suggests nothing.
  const std::string& locationRecoverySuggestion() const { return recoverySuggestion_; }
  // A location service's news of the user, while the user's position is
  // shown: a fix moves the dot (and the map, when following); a heading is
  // kept. The map's delegate is not told: the service told its own.
  void updateLocationData(const MKUserLocation& userLocation);
  // The last heading handed in, while the user's position is shown.
  const std::optional<CLHeading>& userHeading() const { return userHeading_; }

  // --- the screen's life ---
  void viewWillAppear();
  void viewWillDisappear();
  // From MapKitClient.
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

  // --- projection, in the view's own points ---
  CGPoint pointForCoordinate(CLLocationCoordinate2D coordinate) const;
  CLLocationCoordinate2D coordinateForPoint(CGPoint point) const;

  // --- test hooks ---
  void panForTesting(CGPoint translation);
  void doubleTapForTesting(CGPoint point);
  void longPressForTesting(CGPoint point);
  // False when the annotation has no view on the map.
  bool tapAnnotationForTesting(const std::shared_ptr<MKPointAnnotation>& annotation);
  // A fix (or a failure) of the location service; reaches the delegate only
  // while the user's position is shown.
  void userLocationFixForTesting(const CLLocation& location);
  // `recoverySuggestion` is what the user might try (locationRecoverySuggestion).
  void userLocationFailureForTesting(const NSError& error, std::string recoverySuggestion = {});
  // The finished-loading report, now.
  void finishLoadingForTesting();

  void layoutSubviews() override;
  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  friend class MKMapViewTestApi;

  void locateUser(const CLLocation& location);
  void showUserAt(const CLLocation& location);
  void failToLocateUser(const NSError& error, std::string recoverySuggestion);
  void moved(bool animated);
  void reportRegionChange(bool animated);
  void reportFinishedLoading();
  // Places the views of the annotations near the shown area, making those
  // not made yet (the pins among them that drop in go to `dropping`), and
  // takes the others' views off the map.
  void placeAnnotationViews(std::vector<std::shared_ptr<MKPinAnnotationView>>* dropping = nullptr);
  bool isNearTheShownArea(CGPoint point) const;
  // Files the annotation at `position` by its coordinate.
  void file(std::uint32_t position);
  // Files every annotation again when one on a map has moved since.
  void refileIfMoved();
  void refileAll();
  // Whether `annotation` (held by some map) is on this one.
  bool holds(const MKPointAnnotation& annotation) const;
  // The delegate's view for `annotation`, else a red pin.
  std::shared_ptr<MKAnnotationView> makeAnnotationView(
      const std::shared_ptr<MKPointAnnotation>& annotation);
  // Drops the pins in together: one animation for all.
  void drop(std::vector<std::shared_ptr<MKPinAnnotationView>> pins);
  void handlePan(UIGestureRecognizer& recognizer);
  void handleTap(UIGestureRecognizer& recognizer);
  void handleDoubleTap(UIGestureRecognizer& recognizer);
  void handleLongPress(UIGestureRecognizer& recognizer);
  void panBy(CGPoint translation);
  void zoomInAt(CGPoint point);
  void longPressAt(CGPoint point);
  std::shared_ptr<MKAnnotationView> annotationViewAt(CGPoint point) const;
  void select(const std::shared_ptr<MKAnnotationView>& view);
  void drawGrid(CGContext& context) const;
  void drawScale(CGContext& context) const;

  std::weak_ptr<MKMapViewDelegate> delegate_;
  MKMapType mapType_ = MKMapType::Standard;
  double zoomLevel_ = kDefaultZoomLevel;
  double minZoomLevel_ = 3;
  double maxZoomLevel_ = 21;
  CLLocationCoordinate2D center_;
  std::optional<MKCoordinateRegion> regionAsSet_;
  Annotations annotations_;
  // The annotations filed by where they stand: the world cut into squares
  // of 1/kFilingCells of its side. A placing looks only into the squares
  // near the shown area, so a long list costs a pass no more than the pins
  // near the screen. All entries lie in one list (filing_), each square's
  // linked from its first to its last in the order they were added, so a
  // hundred thousand pins make no block of their own; the list grows by
  // chunks that stay where they are, so a list added in slices never
  // copies the entries filed before, and each large enough for the
  // allocator to map it on its own (platform::kMappedFrom) and give it
  // back the moment the map goes.
  struct Filed {
    std::uint32_t position;  // in annotations_
    std::uint32_t next;      // the square's next entry in filing_, or kNoEntry
    float x, y;              // where in the square, as fractions of its side
  };
  struct Square {
    std::int64_t x, y;
    friend bool operator==(const Square&, const Square&) = default;
  };
  struct SquareHash {
    std::size_t operator()(const Square& s) const {
      return std::hash<std::int64_t>()(s.x * 0x9E3779B97F4A7C15LL ^ s.y);
    }
  };
  struct SquareEntries {
    std::uint32_t first, last;
  };
  static constexpr double kFilingCells = 1 << 18;
  static constexpr std::uint32_t kNoEntry = ~std::uint32_t{0};
  // The square of a point given as a fraction of the world's side.
  static Square squareOf(CGPoint fraction);
  class Filing {
   public:
    std::size_t size() const { return size_; }
    Filed& operator[](std::size_t k) { return chunks_[k / kChunk][k % kChunk]; }
    const Filed& operator[](std::size_t k) const { return chunks_[k / kChunk][k % kChunk]; }
    void push_back(const Filed& entry) {
      // The first chunk grows as a short list needs (a few pins cost a
      // few entries); the ones after it are whole from the start.
      if (chunks_.empty() || chunks_.back().size() == kChunk) {
        chunks_.emplace_back();
        if (chunks_.size() > 1) chunks_.back().reserve(kChunk);
      }
      chunks_.back().push_back(entry);
      ++size_;
    }
    void clear() {
      chunks_.clear();
      size_ = 0;
    }

   private:
    static constexpr std::size_t kChunk = 16384;  // entries: 256 KB
    static_assert(kChunk * sizeof(Filed) >= platform::kMappedFrom);
    std::vector<std::vector<Filed>> chunks_;
    std::size_t size_ = 0;
  };
  Filing filing_;
  std::unordered_map<Square, SquareEntries, SquareHash> squares_;
  // Positions of annotations whose coordinate cannot be projected: they
  // stand nowhere on the map.
  std::vector<std::uint32_t> unplaceable_;
  // MKPointAnnotation::movesOnMaps() when the annotations were last filed.
  std::uint64_t movesFiled_ = 0;
  // The views made, by annotation, and the placing that last showed each.
  struct MadeView {
    std::shared_ptr<MKAnnotationView> view;
    std::uint64_t shownAt = 0;
  };
  std::unordered_map<const MKPointAnnotation*, MadeView> views_;
  std::uint64_t placings_ = 0;
  // The annotations whose views the last placing showed: the only views
  // that can be on the map.
  std::vector<const MKPointAnnotation*> shownLast_;
  bool showsUserLocation_ = false;
  MKUserTrackingMode trackingMode_ = MKUserTrackingMode::None;
  std::optional<CLLocation> userLocation_;
  std::optional<CLHeading> userHeading_;
  std::string recoverySuggestion_;
  bool appeared_ = false;
  bool everAppeared_ = false;
  bool loadReported_ = false;
  bool loadWaitsForForeground_ = false;
  bool background_ = false;
  platform::RunLoop::WorkId loadReport_ = 0;
  platform::RunLoop::WorkId regionReport_ = 0;
  CGPoint lastPanTranslation_;
};
