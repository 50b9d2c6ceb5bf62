/*
 * Works out a pin's title and picture address when asked: a value set on the pin comes first, then
 * the place's current one.
 */
#include "map/MapPlaceAnnotation.h"

#include "map/TLMapModel.h"

MapPlaceAnnotation::MapPlaceAnnotation() = default;

MapPlaceAnnotation::MapPlaceAnnotation(std::shared_ptr<const TLMapModel> place)
    : place_(std::move(place)) {
  // Unlike title and picture, the position is handed over once, when the pin is made.
  if (place_) setCoordinate(place_->coordinate(), place_->worldFraction());
}

MapPlaceAnnotation::~MapPlaceAnnotation() = default;

std::optional<std::string> MapPlaceAnnotation::title() const {
  if (hasTitleSet() || !place_) return MKPointAnnotation::title();
  return place_->name();
}

std::optional<std::string> MapPlaceAnnotation::imageUrl() const {
  // The pointer tells whether an address was set at all; the optional inside may be empty, which
  // hides the place's picture.
  if (imageUrl_) return *imageUrl_;
  return place_ ? place_->imageUrl() : std::nullopt;
}

void MapPlaceAnnotation::setImageUrl(std::optional<std::string> url) {
  imageUrl_ = std::make_unique<std::optional<std::string>>(std::move(url));
}
