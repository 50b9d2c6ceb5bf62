// MKPointAnnotation: a point of the map kit's map: a coordinate in degrees
// with a title and a subtitle for its callout. App classes extend it with
// what their pins show, and may tell their title from what they stand for
// (title() is theirs to answer until a title is set).
//
// A campus may pin a hundred thousand of these, so one costs little: the
// texts are kept apart and made only when set, and where it stands on the
// map's projection is reckoned once, with its coordinate (or handed in
// with it, reckoned where the coordinate was read), not at every placing. The map views holding an
// annotation are counted on it, so moving one that is on a map (a new
// coordinate) is noticed by the maps at their next placing, and one on no
// map is known to be new to any map at once.
//
// Ownership: shared (std::make_shared); held by the map views it is given
// to, by its annotation view and by the app. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/services/MapGeometry.h"

class MKPointAnnotation : public NSObject {
 public:
  MKPointAnnotation();
  ~MKPointAnnotation() override;

  CLLocationCoordinate2D coordinate() const { return coordinate_; }
  void setCoordinate(CLLocationCoordinate2D coordinate);
  // platform::mercator::worldFraction(coordinate()); not finite for a
  // coordinate that cannot be projected.
  CGPoint worldFraction() const { return worldFraction_; }
  // The title set; none until one is set, unless a subclass tells one.
  virtual std::optional<std::string> title() const;
  void setTitle(std::optional<std::string> title);
  std::optional<std::string> subtitle() const;
  void setSubtitle(std::optional<std::string> subtitle);

  // Coordinate changes of annotations standing on a map, ever: a map that
  // saw this count at its last placing has no moved annotation to file again.
  static std::uint64_t movesOnMaps() { return movesOnMaps_; }

 protected:
  // Whether setTitle() was called: a set title stands over a subclass's own.
  bool hasTitleSet() const { return texts_ && texts_->titleSet; }
  // With `worldFraction` = platform::mercator::worldFraction(coordinate),
  // reckoned already: a subclass made on the main thread for a record read
  // elsewhere takes the record's, so the main thread projects nothing.
  void setCoordinate(CLLocationCoordinate2D coordinate, CGPoint worldFraction);

 private:
  friend class MKMapView;

  struct Texts {
    std::optional<std::string> title, subtitle;
    bool titleSet = false;
  };
  Texts& texts();

  static inline std::uint64_t movesOnMaps_ = 0;

  CLLocationCoordinate2D coordinate_;
  // Where (0, 0) stands: the middle of the world.
  CGPoint worldFraction_{0.5, 0.5};
  // The map views holding it (MKMapView counts itself in and out).
  std::uint32_t maps_ = 0;
  std::unique_ptr<Texts> texts_;
};
