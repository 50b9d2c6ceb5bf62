// UIPanGestureRecognizer: a continuous gesture of fingers dragging. It
// begins once they have moved a little, reports every move, and ends when
// they lift. Translation counts from where the drag started (or from where
// setTranslation last put it); velocity comes from the last two moves on the
// run loop's clock.
//
// Ownership: held by its view. Thread: main.
#pragma once

#include <limits>

#include "platform/ui/UIGestureRecognizer.h"

class UIPanGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;
  ~UIPanGestureRecognizer() override;

  // In `view`'s coordinates (the window's when null).
  CGPoint translationInView(const std::shared_ptr<UIView>& view) const;
  void setTranslation(CGPoint translation, const std::shared_ptr<UIView>& view);
  // Points per second.
  CGPoint velocityInView(const std::shared_ptr<UIView>& view) const;

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void reset() override;

 private:
  CGPoint toView(CGPoint windowPoint, const std::shared_ptr<UIView>& view) const;
  CGPoint fromView(CGPoint viewPoint, const std::shared_ptr<UIView>& view) const;

  int minimumTouches_ = 1;
  int maximumTouches_ = std::numeric_limits<int>::max();
  bool tracking_ = false;
  CGPoint start_;  // in the window
  CGPoint last_;
  double lastTime_ = 0;
  CGPoint velocity_;  // window points per second
};
