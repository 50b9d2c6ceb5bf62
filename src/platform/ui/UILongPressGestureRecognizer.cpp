/*
 * Turns a timer and the centroid of the tracked fingers into a long press. The last required
 * finger to land records the start point and schedules the timer; if it fires while the state is
 * still Possible, the gesture begins. Moving too far or lifting before that cancels the timer and
 * fails the gesture. After it has begun, moves report Changed and a lift reports Ended.
 */
#include "platform/ui/UILongPressGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/UITouch.h"

using State = UIGestureRecognizerState;

UILongPressGestureRecognizer::~UILongPressGestureRecognizer() {
  stopTimer();
}

void UILongPressGestureRecognizer::stopTimer() {
  // Zero means no timer is pending, so this can be called at any time, as touchesEnded and reset
  // do.
  if (timer_) platform::RunLoop::main().cancel(timer_);
  timer_ = 0;
}

void UILongPressGestureRecognizer::touchesBegan(const UITouchSet&,
                                                const std::shared_ptr<UIEvent>&) {
  const auto count = trackedTouches().size();
  if (count > static_cast<std::size_t>(touchesRequired_)) {
    stopTimer();
    setState(State::Failed);
    return;
  }
  // Too few fingers yet: the state stays Possible and no timer runs.
  if (count < static_cast<std::size_t>(touchesRequired_)) return;
  start_ = centroidInWindow();
  stopTimer();
  timer_ =
      platform::RunLoop::main().schedule(minimumPressDuration_,
                                         platform::weakBind(this,
                                                            [](UILongPressGestureRecognizer& self) {
                                                              // The timer has fired, so its handle is cleared
                                                              // before setState, and a stopTimer called from there
                                                              // has nothing to cancel.
                                                              self.timer_ = 0;
                                                              if (self.state() == State::Possible)
                                                                self.setState(State::Began);
                                                            }),
                                         this);
}

void UILongPressGestureRecognizer::touchesMoved(const UITouchSet&,
                                                const std::shared_ptr<UIEvent>&) {
  if (state() == State::Possible) {
    // Without a timer the required fingers are not all down and start_ is not set for this press.
    if (!timer_) return;
    const CGPoint now = centroidInWindow();
    // The distance is straight-line from the start, and the limit itself is allowed: with 10, a
    // shift of (6, 8) passes and (8, 8), about 11.3, fails.
    if (std::hypot(now.x - start_.x, now.y - start_.y) > allowableMovement_) {
      stopTimer();
      setState(State::Failed);
    }
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void UILongPressGestureRecognizer::touchesEnded(const UITouchSet&,
                                                const std::shared_ptr<UIEvent>&) {
  stopTimer();
  if (state() == State::Began || state() == State::Changed) {
    setState(State::Ended);
  } else if (state() == State::Possible) {
    setState(State::Failed);
  }
}

void UILongPressGestureRecognizer::reset() {
  UIGestureRecognizer::reset();
  stopTimer();
}
