// UITouch: one finger on the screen, from touch-down to lift-off.
//
// The window makes a touch when a finger comes down and updates it as the
// finger moves; it remembers the view it first landed on (the hit-test
// view) for its whole life, wherever it moves.
//
// Ownership: shared by the window's touch tracking, the event and the
// recognizers that track it. Thread: main.
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"

class UIView;
class UIWindow;

enum class UITouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class UITouch : public NSObject {
 public:
  UITouch();
  ~UITouch() override;

  UITouchPhase phase() const { return phase_; }
  // Taps in quick succession at about the same place count up (a double tap is 2).
  int tapCount() const { return tapCount_; }
  // Run-loop clock time of the last change.
  double timestamp() const { return timestamp_; }
  std::shared_ptr<UIView> view() const { return view_.lock(); }
  std::shared_ptr<UIWindow> window() const { return window_.lock(); }

  // In `view`'s coordinates; in the window's when `view` is null.
  CGPoint locationInView(const std::shared_ptr<UIView>& view) const;

 private:
  friend class UIWindow;
  CGPoint convertFromWindow(CGPoint p, const std::shared_ptr<UIView>& view) const;

  UITouchPhase phase_ = UITouchPhase::Began;
  int tapCount_ = 1;
  double timestamp_ = 0;
  CGPoint location_;          // in the window
  CGPoint previousLocation_;  // in the window
  std::weak_ptr<UIView> view_;
  std::weak_ptr<UIWindow> window_;
};
