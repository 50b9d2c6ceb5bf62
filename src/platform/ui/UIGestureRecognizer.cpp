/*
 * Runs the state machine shared by gestures and reports its changes. The window feeds fingers
 * through wantsTouch, receiveTouch and touchDidLeave; receiveTouch passes each phase to the
 * touches handlers, which move the state with setState. That asks mayBegin before a gesture
 * starts, tells the window, runs the actions and then resets if no finger is left. A terminal
 * state therefore lasts while touches_ holds a finger, and lastLocation_ keeps the place of
 * fingers already gone.
 */
#include "platform/ui/UIGestureRecognizer.h"

#include <algorithm>

#include "platform/ui/UITouch.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

using State = UIGestureRecognizerState;

namespace {

bool isTerminal(State s) {
  return s == State::Ended || s == State::Cancelled || s == State::Failed;
}

}  // namespace

UIGestureRecognizer::UIGestureRecognizer() = default;

UIGestureRecognizer::UIGestureRecognizer(std::weak_ptr<NSObject> target, Action action) {
  addTarget(std::move(target), std::move(action));
}

UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::addTarget(std::weak_ptr<NSObject> target, Action action) {
  if (!action) return;
  targets_.push_back({std::move(target), true, std::move(action)});
}

void UIGestureRecognizer::addAction(Action action) {
  if (!action) return;
  targets_.push_back({{}, false, std::move(action)});
}

// Entries whose receiver has died are swept out as well; hasReceiver spares the actions added by
// addAction, whose empty weak pointer would look the same.
void UIGestureRecognizer::removeTarget(const NSObject* target) {
  std::erase_if(targets_, [&](const Target& t) {
    auto receiver = t.receiver.lock();
    return t.hasReceiver && (!receiver || receiver.get() == target);
  });
}

void UIGestureRecognizer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled) return;
  if (state_ == State::Began || state_ == State::Changed) {
    setState(State::Cancelled);
  } else if (state_ == State::Possible) {
    state_ = State::Failed;
  }
  // Unlike resetIfIdle this does not wait for the fingers to lift: touches_ is emptied at once.
  reset();
}

CGPoint UIGestureRecognizer::centroidInWindow() const {
  if (touches_.empty()) return lastLocation_;
  CGPoint sum;
  // The plain mean: fingers at (10, 20) and (30, 40) give (20, 30).
  for (const auto& t : touches_) {
    const CGPoint p = t->locationInView(nullptr);
    sum.x += p.x;
    sum.y += p.y;
  }
  const auto n = static_cast<CGFloat>(touches_.size());
  return {sum.x / n, sum.y / n};
}

CGPoint UIGestureRecognizer::locationInView(const std::shared_ptr<UIView>& view) const {
  const CGPoint p = centroidInWindow();
  auto window = lastWindow_.lock();
  if (!view || !window) return p;
  return view->convertPointFromView(p, window);
}

void UIGestureRecognizer::touchesBegan(const UITouchSet&, const std::shared_ptr<UIEvent>&) {}
void UIGestureRecognizer::touchesMoved(const UITouchSet&, const std::shared_ptr<UIEvent>&) {}
void UIGestureRecognizer::touchesEnded(const UITouchSet&, const std::shared_ptr<UIEvent>&) {}
void UIGestureRecognizer::touchesCancelled(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  if (state_ == State::Began || state_ == State::Changed) {
    setState(State::Cancelled);
  } else if (state_ == State::Possible) {
    setState(State::Failed);
  }
}

// Leaves lastLocation_ alone, so locationInView still answers after the fingers have gone.
void UIGestureRecognizer::reset() {
  state_ = State::Possible;
  touches_.clear();
}

// --- the window's side ----------------------------------------------------

bool UIGestureRecognizer::wantsTouch(const UITouch& touch) {
  if (!enabled_ || isTerminal(state_)) return false;
  if (auto d = delegate()) return d->shouldReceiveTouch(*this, touch);
  return true;
}

void UIGestureRecognizer::receiveTouch(const std::shared_ptr<UITouch>& touch,
                                       const std::shared_ptr<UIEvent>& event) {
  if (!enabled_) return;
  if (touch->window()) lastWindow_ = touch->window();
  const UITouchPhase phase = touch->phase();
  if (phase == UITouchPhase::Began) {
    if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) {
      touches_.push_back(touch);
    }
  }
  // Taken after a new finger has joined, and in a terminal state too, so the last place stays
  // current while fingers move.
  lastLocation_ = centroidInWindow();
  // A recognizer that has decided takes no further part in the gesture.
  if (isTerminal(state_)) return;
  const UITouchSet touches{touch};
  switch (phase) {
    case UITouchPhase::Began:
      touchesBegan(touches, event);
      break;
    case UITouchPhase::Moved:
    case UITouchPhase::Stationary:
      touchesMoved(touches, event);
      break;
    case UITouchPhase::Ended:
      touchesEnded(touches, event);
      break;
    case UITouchPhase::Cancelled:
      touchesCancelled(touches, event);
      break;
  }
}

void UIGestureRecognizer::touchDidLeave(const std::shared_ptr<UITouch>& touch) {
  auto it = std::find(touches_.begin(), touches_.end(), touch);
  if (it == touches_.end()) return;
  // Must come before the erase, while the lifted finger still counts in the centroid.
  lastLocation_ = centroidInWindow();
  touches_.erase(it);
  resetIfIdle();
}

void UIGestureRecognizer::resetIfIdle() {
  if (touches_.empty() && isTerminal(state_)) reset();
}

// Ended counts while fingers remain: a discrete gesture stays active until the last one leaves and
// the state resets.
bool UIGestureRecognizer::isActive() const {
  return state_ == State::Began || state_ == State::Changed ||
         (state_ == State::Ended && !touches_.empty());
}

// One consenting delegate is enough; each is asked with its own recognizer first.
bool UIGestureRecognizer::recognizesSimultaneouslyWith(UIGestureRecognizer& other) {
  if (auto d = delegate();
      d && d->shouldRecognizeSimultaneouslyWithGestureRecognizer(*this, other)) {
    return true;
  }
  auto d = other.delegate();
  return d && d->shouldRecognizeSimultaneouslyWithGestureRecognizer(other, *this);
}

void UIGestureRecognizer::failBecauseOtherRecognized() {
  if (state_ != State::Possible) return;
  state_ = State::Failed;
  resetIfIdle();
}

bool UIGestureRecognizer::mayBegin() {
  if (!enabled_) return false;
  if (auto d = delegate(); d && !d->gestureRecognizerShouldBegin(*this)) return false;
  auto v = view();
  if (v && !v->gestureRecognizerShouldBegin(*this)) return false;
  // A touched view other than the recognizer's own can refuse too, which lets a control keep its
  // touch from a parent's tap. The own view was asked above and is passed over.
  for (const auto& t : touches_) {
    auto touched = t->view();
    if (touched && touched != v && !touched->gestureRecognizerShouldBegin(*this)) return false;
  }
  if (auto window = v ? v->window() : nullptr) return window->gestureRecognizerMayBegin(*this);
  return true;
}

void UIGestureRecognizer::setState(State state) {
  // An action may drop the last outside reference to this recognizer; the members used after it
  // must still exist.
  auto keepAlive = sharedSelf();
  if (state == state_) {
    // A repeated Changed is a new movement and reports again; other repeats are dropped.
    if (state == State::Changed) sendActions();
    return;
  }
  // Only the step out of Possible into Began or Ended needs permission; refusal ends in Failed
  // without any action running.
  if (state_ == State::Possible && (state == State::Began || state == State::Ended)) {
    if (!mayBegin()) {
      state_ = State::Failed;
      resetIfIdle();
      return;
    }
    state_ = state;
    if (auto v = view()) {
      if (auto window = v->window()) window->gestureRecognizerDidBegin(*this);
    }
  } else {
    state_ = state;
  }
  if (state_ != State::Failed && state_ != State::Possible) sendActions();
  resetIfIdle();
}

void UIGestureRecognizer::sendActions() {
  // Copied: an action may add or remove actions.
  const auto targets = targets_;
  for (const auto& t : targets) {
    // The receiver, if any, is kept alive while its action runs.
    std::shared_ptr<NSObject> receiver;
    if (t.hasReceiver && !(receiver = t.receiver.lock())) continue;
    t.action(*this);
  }
}
