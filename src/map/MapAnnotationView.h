// MapAnnotationView: the pin of a campus place: the kit's pin view shrunk to
// 10 × 10 points with the place's 30 × 30 picture at its origin. The
// picture takes no touches and is not clipped; taps reach the pin only in
// its 10 × 10 bounds, as the platform's hit testing goes.
//
// Ownership: shared (UIView::make); held by its map view. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/services/MKPinAnnotationView.h"

class UIImageView;

class MapAnnotationView : public MKPinAnnotationView {
 public:
  static constexpr CGFloat kSide = 10;
  static constexpr CGFloat kPictureSide = 30;

  using MKPinAnnotationView::MKPinAnnotationView;

  const std::shared_ptr<UIImageView>& annotationImageView() const { return annotationImageView_; }
  void setAnnotationImageView(std::shared_ptr<UIImageView> view) {
    annotationImageView_ = std::move(view);
  }

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIImageView> annotationImageView_;
};
