/*
 * Turns the distance between the first two tracked touches into a scale and its rate of change.
 * The second finger's landing records a base spread and time; moves measure against that base and
 * take the state from Possible to Began, then Changed; a lift ends or fails the gesture. The base
 * scale and spread can be replaced in mid-gesture through setScale.
 */
#include "platform/ui/UIPinchGestureRecognizer.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UITouch.h"

using State = UIGestureRecognizerState;

namespace {

// The spread must change this much before a two-finger touch is a pinch.
constexpr CGFloat kPinchHysteresis = 5;

}  // namespace

UIPinchGestureRecognizer::~UIPinchGestureRecognizer() = default;

CGFloat UIPinchGestureRecognizer::spread() const {
  const auto& tracked = trackedTouches();
  if (tracked.size() < 2) return 0;
  const CGPoint a = tracked[0]->locationInView(nullptr), b = tracked[1]->locationInView(nullptr);
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Set to 1 at a spread of 150, the scale reads 1.2 once the spread is 180. With fewer than two
// fingers the old base spread stays.
void UIPinchGestureRecognizer::setScale(CGFloat scale) {
  scale_ = baseScale_ = scale;
  if (const CGFloat s = spread(); s > 0) baseSpread_ = s;
}

void UIPinchGestureRecognizer::touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  if (trackedTouches().size() == 2 && state() == State::Possible) {
    baseSpread_ = spread();
    baseScale_ = scale_ = 1;
    lastTime_ = platform::RunLoop::main().now();
  }
}

void UIPinchGestureRecognizer::touchesMoved(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  const CGFloat s = spread();
  if (s <= 0 || baseSpread_ <= 0) return;
  if (state() == State::Possible && std::abs(s - baseSpread_) < kPinchHysteresis) return;
  const CGFloat previous = scale_;
  scale_ = baseScale_ * s / baseSpread_;
  const double now = platform::RunLoop::main().now();
  // Two moves at the same clock time keep the last velocity instead of dividing by zero.
  if (now > lastTime_) velocity_ = (scale_ - previous) / (now - lastTime_);
  lastTime_ = now;
  if (state() == State::Possible) {
    setState(State::Began);
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void UIPinchGestureRecognizer::touchesEnded(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  // Lifting either finger ends the pinch.
  if (state() == State::Began || state() == State::Changed) {
    setState(State::Ended);
  } else if (state() == State::Possible) {
    setState(State::Failed);
  }
}

void UIPinchGestureRecognizer::reset() {
  UIGestureRecognizer::reset();
  scale_ = baseScale_ = 1;
  // A zero base makes touchesMoved ignore moves until a new one is recorded.
  baseSpread_ = 0;
  velocity_ = 0;
}
