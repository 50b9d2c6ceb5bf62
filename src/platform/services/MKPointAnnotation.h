// MKPointAnnotation: a point of the map kit's map: a coordinate in degrees
// with a title and a subtitle for its callout. App classes extend it with
// what their pins show.
//
// Ownership: shared (std::make_shared); held by the map views it is given
// to, by its annotation view and by the app. Thread: main.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/services/MapGeometry.h"

class MKPointAnnotation : public NSObject {
 public:
  MKPointAnnotation();
  ~MKPointAnnotation() override;

  CLLocationCoordinate2D coordinate() const { return coordinate_; }
  void setCoordinate(CLLocationCoordinate2D coordinate) { coordinate_ = coordinate; }
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
  const std::optional<std::string>& subtitle() const { return subtitle_; }
  void setSubtitle(std::optional<std::string> subtitle) { subtitle_ = std::move(subtitle); }

 private:
  CLLocationCoordinate2D coordinate_;
  std::optional<std::string> title_;
  std::optional<std::string> subtitle_;
};
