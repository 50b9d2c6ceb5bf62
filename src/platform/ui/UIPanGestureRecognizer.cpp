/*
 * Follows the centre of the tracked fingers in window coordinates and turns it into a drag with
 * translation and velocity. The first touch fixes start_, and each move shifts last_ and measures
 * the speed. The state goes from Possible to Began once the drag is long enough, then to Changed
 * and Ended. Points are converted to a view's coordinates only when asked for. reset() has to run
 * between gestures, or the next touch would keep the old start.
 */
#include "platform/ui/UIPanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

using State = UIGestureRecognizerState;

namespace {

// Fingers must move this far before a drag is a pan, so taps stay taps.
constexpr CGFloat kPanHysteresis = 10;

}  // namespace

UIPanGestureRecognizer::~UIPanGestureRecognizer() = default;

CGPoint UIPanGestureRecognizer::toView(CGPoint p, const std::shared_ptr<UIView>& view) const {
  auto v = this->view();
  auto window = v ? std::static_pointer_cast<UIView>(v->window()) : nullptr;
  if (!view || !window) return p;
  return view->convertPointFromView(p, window);
}

CGPoint UIPanGestureRecognizer::fromView(CGPoint p, const std::shared_ptr<UIView>& view) const {
  auto v = this->view();
  auto window = v ? std::static_pointer_cast<UIView>(v->window()) : nullptr;
  if (!view || !window) return p;
  return view->convertPointToView(p, window);
}

// Both points are converted before the subtraction, so the view's origin cancels out while its
// scale or rotation still counts.
CGPoint UIPanGestureRecognizer::translationInView(const std::shared_ptr<UIView>& view) const {
  if (!tracking_) return {};
  const CGPoint a = toView(start_, view), b = toView(last_, view);
  return {b.x - a.x, b.y - a.y};
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation,
                                            const std::shared_ptr<UIView>& view) {
  if (!tracking_) {
    last_ = centroidInWindow();
    tracking_ = true;
  }
  // last_ stays and start_ moves instead. With last_ at x 150 and a translation of 0, start_
  // becomes 150, and a move to 157 then reads 7.
  const CGPoint current = toView(last_, view);
  start_ = fromView({current.x - translation.x, current.y - translation.y}, view);
}

CGPoint UIPanGestureRecognizer::velocityInView(const std::shared_ptr<UIView>& view) const {
  // Converted as two points one second of travel apart, since a velocity has no position of its
  // own.
  const CGPoint a = toView(last_, view);
  const CGPoint b = toView({last_.x + velocity_.x, last_.y + velocity_.y}, view);
  return {b.x - a.x, b.y - a.y};
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  const auto count = static_cast<int>(trackedTouches().size());
  // Too many fingers fail the gesture only before it has begun; a running pan carries on.
  if (count > maximumTouches_) {
    if (state() == State::Possible) setState(State::Failed);
    return;
  }
  if (!tracking_) {
    tracking_ = true;
    start_ = last_ = centroidInWindow();
    lastTime_ = platform::RunLoop::main().now();
  }
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  if (!tracking_) return;
  const CGPoint now = centroidInWindow();
  const double time = platform::RunLoop::main().now();
  // Two moves at the same clock reading would divide by zero, so the earlier velocity stands.
  // Moving 6 points in 0.02 s gives 300 points per second.
  if (time > lastTime_) {
    velocity_ = {(now.x - last_.x) / (time - lastTime_), (now.y - last_.y) / (time - lastTime_)};
  }
  last_ = now;
  lastTime_ = time;
  const auto count = static_cast<int>(trackedTouches().size());
  if (state() == State::Possible) {
    if (count >= minimumTouches_ &&
        std::hypot(now.x - start_.x, now.y - start_.y) >= kPanHysteresis) {
      setState(State::Began);
    }
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  const auto& tracked = trackedTouches();
  // Counted by phase because a finger that has just lifted may still be in the tracked set.
  const auto down = std::count_if(tracked.begin(), tracked.end(),
                                  [](const auto& t) { return t->phase() != UITouchPhase::Ended; });
  if (down > 0 && down >= minimumTouches_) return;
  if (state() == State::Began || state() == State::Changed) {
    setState(State::Ended);
  } else if (state() == State::Possible) {
    setState(State::Failed);
  }
}

void UIPanGestureRecognizer::reset() {
  UIGestureRecognizer::reset();
  tracking_ = false;
  velocity_ = {};
}
