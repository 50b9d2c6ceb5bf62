// UIPinchGestureRecognizer: a continuous gesture of two fingers moving
// apart or together. scale() is the distance between them over the distance
// when the gesture started; setting it rebases the gesture on the new value,
// as the phone's callers do to apply the pinch step by step.
//
// Ownership: held by its view. Thread: main.
#pragma once

#include "platform/ui/UIGestureRecognizer.h"

class UIPinchGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;
  ~UIPinchGestureRecognizer() override;

  CGFloat scale() const { return scale_; }
  void setScale(CGFloat scale);
  // Scale per second.
  CGFloat velocity() const { return velocity_; }

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void reset() override;

 private:
  // The distance between the first two fingers, or 0 with fewer.
  CGFloat spread() const;

  CGFloat scale_ = 1;
  CGFloat baseScale_ = 1;
  CGFloat baseSpread_ = 0;
  CGFloat velocity_ = 0;
  double lastTime_ = 0;
};
