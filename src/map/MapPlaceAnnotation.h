// MapPlaceAnnotation: the pin of one campus place: the kit's point
// annotation with the address of the place's picture.
//
// Ownership: shared (std::make_shared); held by the screen that pins it and
// by the map view. Thread: main.
#pragma once

#include <optional>
#include <string>

#include "platform/services/MKPointAnnotation.h"

class MapPlaceAnnotation : public MKPointAnnotation {
 public:
  const std::optional<std::string>& imageUrl() const { return imageUrl_; }
  void setImageUrl(std::optional<std::string> url) { imageUrl_ = std::move(url); }

 private:
  std::optional<std::string> imageUrl_;
};
