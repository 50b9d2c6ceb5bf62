/*
 * Keeps a map point's coordinate and its projected fraction in step, and makes the texts on the
 * first set. Both text setters go through texts(); reading a text that was never set allocates
 * nothing.
 */
#include "platform/services/MKPointAnnotation.h"

MKPointAnnotation::MKPointAnnotation() = default;
MKPointAnnotation::~MKPointAnnotation() = default;

void MKPointAnnotation::setCoordinate(CLLocationCoordinate2D coordinate) {
  setCoordinate(coordinate, platform::mercator::worldFraction(coordinate));
}

void MKPointAnnotation::setCoordinate(CLLocationCoordinate2D coordinate, CGPoint worldFraction) {
  // Setting an equal coordinate, or moving a point no map holds, leaves the count alone.
  if (maps_ > 0 && !(coordinate == coordinate_)) ++movesOnMaps_;
  coordinate_ = coordinate;
  worldFraction_ = worldFraction;
}

MKPointAnnotation::Texts& MKPointAnnotation::texts() {
  if (!texts_) texts_ = std::make_unique<Texts>();
  return *texts_;
}

std::optional<std::string> MKPointAnnotation::title() const {
  return texts_ ? texts_->title : std::nullopt;
}

void MKPointAnnotation::setTitle(std::optional<std::string> title) {
  auto& t = texts();
  t.title = std::move(title);
  // Set for nullopt too, so clearing the title also counts as setting one.
  t.titleSet = true;
}

std::optional<std::string> MKPointAnnotation::subtitle() const {
  return texts_ ? texts_->subtitle : std::nullopt;
}

void MKPointAnnotation::setSubtitle(std::optional<std::string> subtitle) {
  texts().subtitle = std::move(subtitle);
}
