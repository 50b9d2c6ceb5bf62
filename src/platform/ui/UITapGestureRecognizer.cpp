/*
 * Counts completed taps and moves the recognizer's state to Ended or Failed. Each touch is
 * remembered with its starting point, moves are measured against that point, and a tap counts once
 * all tracked touches are up. Between the taps of a multiple tap a run loop timer is pending; the
 * next touch, reset() and the destructor cancel it.
 */
#include "platform/ui/UITapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/UITouch.h"

namespace {

// How far a finger may wander and still tap, and how long the next tap of a
// multiple tap may take to come.
constexpr CGFloat kTapSlop = 10;
constexpr double kNextTapWindow = 0.35;

}  // namespace

UITapGestureRecognizer::~UITapGestureRecognizer() {
  stopWaiting();
}

void UITapGestureRecognizer::stopWaiting() {
  // Zero means that no timer is pending.
  if (waitForNextTap_) platform::RunLoop::main().cancel(waitForNextTap_);
  waitForNextTap_ = 0;
}

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches,
                                          const std::shared_ptr<UIEvent>&) {
  stopWaiting();
  for (const auto& t : touches) starts_.emplace_back(t.get(), t->locationInView(nullptr));
  // Fingers may land in separate calls, so the largest number seen during this tap is kept.
  mostTouches_ = std::max(mostTouches_, trackedTouches().size());
  if (mostTouches_ > static_cast<std::size_t>(touchesRequired_)) {
    setState(UIGestureRecognizerState::Failed);
  }
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet& touches,
                                          const std::shared_ptr<UIEvent>&) {
  for (const auto& t : touches) {
    for (const auto& [touch, start] : starts_) {
      if (touch != t.get()) continue;
      const CGPoint now = t->locationInView(nullptr);
      // Distance is from the start, not the last move: 6 across and 8 down is exactly 10 and still
      // taps.
      if (std::hypot(now.x - start.x, now.y - start.y) > kTapSlop) {
        setState(UIGestureRecognizerState::Failed);
        return;
      }
    }
  }
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  const auto& tracked = trackedTouches();
  const bool allUp = std::all_of(tracked.begin(), tracked.end(),
                                 [](const auto& t) { return t->phase() == UITouchPhase::Ended; });
  if (!allUp) return;
  if (mostTouches_ != static_cast<std::size_t>(touchesRequired_)) {
    setState(UIGestureRecognizerState::Failed);
    return;
  }
  ++taps_;
  mostTouches_ = 0;
  starts_.clear();
  if (taps_ >= tapsRequired_) {
    setState(UIGestureRecognizerState::Ended);
    return;
  }
  // With two taps required, the first leaves taps_ at 1 and waits here; the second reaches 2 and
  // ends the gesture above.
  waitForNextTap_ = platform::RunLoop::main().schedule(
      kNextTapWindow,
      platform::weakBind(this,
                         [](UITapGestureRecognizer& self) {
                           // The timer has fired, so its handle is forgotten before setState()
                           // runs.
                           self.waitForNextTap_ = 0;
                           if (self.state() == UIGestureRecognizerState::Possible) {
                             self.setState(UIGestureRecognizerState::Failed);
                           }
                         }),
      this);
}

void UITapGestureRecognizer::reset() {
  UIGestureRecognizer::reset();
  stopWaiting();
  taps_ = 0;
  mostTouches_ = 0;
  starts_.clear();
}
