// MKPinAnnotationView: the map kit's pin: a round head on a short needle
// whose tip stands on the annotation's point, drawn in its bounds (18 × 30
// unless a subclass sizes it otherwise) in one of three colours. With the
// drop animation on, a pin put on the map falls into place.
//
// Ownership: shared; held by its map view. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/services/MKAnnotationView.h"

// The kit's pin colours.
enum class MKPinAnnotationColor { Red = 0, Green = 1, Purple = 2 };

class MKPinAnnotationView : public MKAnnotationView {
 public:
  static constexpr CGFloat kWidth = 18;
  static constexpr CGFloat kHeight = 30;
  // How far above its place a dropping pin starts, and how long it falls.
  static constexpr CGFloat kDropHeight = 60;
  static constexpr double kDropDuration = 0.3;

  MKPinAnnotationView(Key key, std::shared_ptr<MKPointAnnotation> annotation,
                      std::string reuseIdentifier);
  ~MKPinAnnotationView() override;

  MKPinAnnotationColor pinColor() const { return pinColor_; }
  void setPinColor(MKPinAnnotationColor color);
  bool animatesDrop() const { return animatesDrop_; }
  void setAnimatesDrop(bool animates) { animatesDrop_ = animates; }

  // The needle's tip on the point.
  CGPoint placementOffset() const override;
  void drawRect(CGContext& context, const CGRect& rect) override;

 private:
  MKPinAnnotationColor pinColor_ = MKPinAnnotationColor::Red;
  bool animatesDrop_ = false;
};
