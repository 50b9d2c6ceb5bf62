// UILongPressGestureRecognizer: a continuous gesture that begins once the
// fingers have stayed down, nearly still, for the minimum press duration on
// the run loop's clock; it then reports changes as they move and ends when
// they lift.
//
// Ownership: held by its view. Thread: main.
#pragma once

#include "platform/ui/UIGestureRecognizer.h"

class UILongPressGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;
  ~UILongPressGestureRecognizer() override;

  // Seconds; default 0.5.
  void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
  int numberOfTouchesRequired() const { return touchesRequired_; }

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void reset() override;

 private:
  void stopTimer();

  double minimumPressDuration_ = 0.5;
  CGFloat allowableMovement_ = 10;
  int touchesRequired_ = 1;
  CGPoint start_;
  unsigned long long timer_ = 0;
};
