// MapDetailViewController: the place map: the places its caller gives (one
// place type, or the matches of a search) as picture pins on a map of its
// own, under the caller's title (set again at every appearance). The pins
// are placed when the map reports it has loaded, and the map ends on the
// last place with a 0.025-degree span. No view is reused; a place without
// picture text gets a bare pin of colour 2. The right swipe is refused
// while the stack holds exactly three screens (the back button leaves).
//
// Ownership: shared; pushed by the campus map screen, owned by its
// navigation controller. It owns its map; the map holds it weakly, and
// only while it is shown. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/TLSubViewController.h"
#include "platform/services/MKMapView.h"
#include "platform/ui/UIGestureRecognizer.h"

class MapPlaceAnnotation;
class TLMapModel;

class MapDetailViewController : public TLSubViewController,
                                public MKMapViewDelegate,
                                public UIGestureRecognizerDelegate {
 public:
  using Places = std::vector<std::shared_ptr<TLMapModel>>;
  static constexpr double kRegionSpan = 0.025;

  MapDetailViewController();
  ~MapDetailViewController() override;

  const Places& dataArr() const { return dataArr_; }
  void setDataArr(Places places) { dataArr_ = std::move(places); }
  const std::optional<std::string>& customTitle() const { return customTitle_; }
  void setCustomTitle(std::optional<std::string> title) { customTitle_ = std::move(title); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void addAnnoations();
  const std::shared_ptr<MKMapView>& mapView() const { return mapView_; }
  const std::vector<std::shared_ptr<MapPlaceAnnotation>>& annotations() const {
    return annotaionArr_;
  }

  // --- the map ---
  std::shared_ptr<MKAnnotationView> viewForAnnotation(
      MKMapView&, const std::shared_ptr<MKPointAnnotation>& annotation) override;
  void mapViewDidFinishLoading(MKMapView&) override;
  bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override;

 private:
  void setupUI();

  Places dataArr_;
  std::optional<std::string> customTitle_;
  std::shared_ptr<MKMapView> mapView_;
  std::vector<std::shared_ptr<MapPlaceAnnotation>> annotaionArr_;
  CLLocationCoordinate2D centerCoordinate_;
};

// The picture pin of a campus place (both map screens make them alike): a
// MapAnnotationView of pin colour 2 that drops in, not draggable, with the
// place's picture when it has picture text; none for other annotations.
std::shared_ptr<MKAnnotationView> makePlaceAnnotationView(
    const std::shared_ptr<MKPointAnnotation>& annotation);

// The top of a map screen's content: below the 65-point strip (45 before
// system version 7).
CGFloat mapContentTop();
