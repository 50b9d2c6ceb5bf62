// UIScrollViewTestApi: a finger on a scroll view, without touches. Tests
// drag, let go and wait for the motion to end on the manual clock; the
// scroll view itself only ever hears its pan recognizer.
//
// Ownership: a short-lived value on a test's stack that refers to a view
// the test holds. Thread: main.
#pragma once

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIScrollView.h"

class UIScrollViewTestApi {
 public:
  // The motion's own step, so settling stops on the step that ends it.
  static constexpr double kStep = 1.0 / 60;

  explicit UIScrollViewTestApi(UIScrollView& view) : view_(view) {}

  // Moves the finger by `translation` (points, finger direction) from where
  // it is; the first call puts it down and begins the drag.
  void drag(CGPoint translation) {
    if (!down_) {
      down_ = true;
      finger_ = {};
      view_.touchDown();
      view_.beginDragging();
    }
    finger_.x += translation.x;
    finger_.y += translation.y;
    view_.dragTo(finger_);
  }

  // Lifts the finger, moving at `velocity` (finger points per second; zero
  // means no momentum).
  void release(CGPoint velocity = {}) {
    if (!down_) return;
    down_ = false;
    view_.endDragging(velocity);
  }

  // Advances the manual clock until nothing moves any more (at most
  // `maxSeconds`).
  void settle(double maxSeconds = 30) {
    auto& loop = platform::RunLoop::main();
    if (!loop.isManualClock()) return;
    for (double waited = 0; view_.motion_ != UIScrollView::Motion::None && waited < maxSeconds;
         waited += kStep) {
      loop.advance(kStep);
    }
  }

  // Drags by `distance` (points, finger direction), lets go at `velocity`
  // and waits until it rests.
  void fling(CGPoint distance, CGPoint velocity = {}) {
    drag(distance);
    release(velocity);
    settle();
  }

 private:
  UIScrollView& view_;
  CGPoint finger_;
  bool down_ = false;
};
