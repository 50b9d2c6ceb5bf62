// MapPlaceAnnotation: the pin of one campus place: the kit's point
// annotation with the address of the place's picture.
//
// Made for a place, it points at the place rather than copying it: its
// title is the place's name and its picture address the place's imageUrl,
// each until one is set on the pin itself. A campus of a hundred thousand
// places makes as many pins, so a pin keeps little more than its place.
//
// Ownership: shared (std::make_shared); held by the screen that pins it and
// by the map view; it holds its place. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/MKPointAnnotation.h"

class TLMapModel;

class MapPlaceAnnotation : public MKPointAnnotation {
 public:
  MapPlaceAnnotation();
  // At the place's coordinate.
  explicit MapPlaceAnnotation(std::shared_ptr<const TLMapModel> place);
  ~MapPlaceAnnotation() override;

  std::optional<std::string> title() const override;
  std::optional<std::string> imageUrl() const;
  void setImageUrl(std::optional<std::string> url);
  const std::shared_ptr<const TLMapModel>& place() const { return place_; }

 private:
  std::shared_ptr<const TLMapModel> place_;
  // A picture address set on the pin itself.
  std::unique_ptr<std::optional<std::string>> imageUrl_;
};
