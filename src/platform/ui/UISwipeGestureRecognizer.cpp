/*
 * Recognizes a swipe by comparing the touches' centroid with where it stood at the latest touch
 * down. Moves and lifts both go to judge(), which leaves the state alone until the distance is
 * enough and then settles on Ended or Failed. reset() makes the recognizer wait for a new start
 * point.
 */
#include "platform/ui/UISwipeGestureRecognizer.h"

#include <cmath>

#include "platform/ui/UITouch.h"

namespace {

// A swipe covers at least this distance, and along its axis at least twice
// as far as across it.
constexpr CGFloat kSwipeDistance = 30;
constexpr CGFloat kAxisDominance = 2;

}  // namespace

using Direction = UISwipeGestureRecognizerDirection;

UISwipeGestureRecognizer::~UISwipeGestureRecognizer() = default;

void UISwipeGestureRecognizer::touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  if (trackedTouches().size() > static_cast<std::size_t>(touchesRequired_)) {
    setState(UIGestureRecognizerState::Failed);
    return;
  }
  // Measured from where the last required finger came down.
  start_ = centroidInWindow();
  started_ = true;
}

void UISwipeGestureRecognizer::touchesMoved(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  judge(false);
}

void UISwipeGestureRecognizer::touchesEnded(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  judge(true);
}

void UISwipeGestureRecognizer::judge(bool lifted) {
  // Once the state has left Possible the verdict stands, so further movement can't change it.
  if (state() != UIGestureRecognizerState::Possible || !started_) return;
  if (trackedTouches().size() != static_cast<std::size_t>(touchesRequired_)) {
    if (lifted) setState(UIGestureRecognizerState::Failed);
    return;
  }
  const CGPoint now = centroidInWindow();
  const CGFloat dx = now.x - start_.x, dy = now.y - start_.y;
  const CGFloat ax = std::abs(dx), ay = std::abs(dy);
  // Too short a move stays undecided while the finger is down, and fails on the lift.
  if (std::max(ax, ay) < kSwipeDistance) {
    if (lifted) setState(UIGestureRecognizerState::Failed);
    return;
  }
  Direction moved;
  // With dx 40 and dy 15 this is a swipe right, since 40 is at least 30. With dx 40 and dy 25
  // neither axis dominates and the gesture fails.
  if (ax >= kAxisDominance * ay) {
    moved = dx > 0 ? Direction::Right : Direction::Left;
  } else if (ay >= kAxisDominance * ax) {
    moved = dy > 0 ? Direction::Down : Direction::Up;
  } else {
    setState(UIGestureRecognizerState::Failed);
    return;
  }
  setState((direction_ & moved) ? UIGestureRecognizerState::Ended
                                : UIGestureRecognizerState::Failed);
}

void UISwipeGestureRecognizer::reset() {
  UIGestureRecognizer::reset();
  started_ = false;
}
