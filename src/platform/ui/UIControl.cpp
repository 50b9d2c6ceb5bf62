/*
 * Turns touches on a view into control events and runs the actions registered for them. A touch
 * that begins on an enabled control starts tracking; moves, the end or a cancel then update the
 * highlight and send the matching events through sendActionsForControlEvents(). Touches that are
 * not tracked go on to UIView. Registered actions either depend on a weakly held receiver or stand
 * alone, and an action whose receiver has gone is skipped.
 */
#include "platform/ui/UIControl.h"

#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"

namespace {

// A finger that has come down on a control may stray this far outside it
// and still count as inside, as on the phone.
constexpr CGFloat kTrackingMargin = 70;

}  // namespace

UIControl::UIControl(Key key) : UIView(key) {}
UIControl::UIControl(Key key, const CGRect& frame) : UIView(key, frame) {}
UIControl::~UIControl() = default;

void UIControl::addTarget(const std::weak_ptr<NSObject>& target, Action action,
                          UIControlEvents events) {
  if (!action) return;
  // The flag tells a receiver that has died from an action that never had one; the empty weak
  // pointer alone looks the same in both cases.
  targets_.push_back({target, true, std::move(action), events});
}

void UIControl::addTarget(const std::weak_ptr<NSObject>& target, std::function<void()> action,
                          UIControlEvents events) {
  if (!action) return;
  addTarget(
      target, [action = std::move(action)](UIControl&) { action(); }, events);
}

void UIControl::addAction(UIControlEvents events, Action action) {
  if (!action) return;
  targets_.push_back({{}, false, std::move(action), events});
}

// Takes the given events off each matching entry and erases it once none are left: an entry for
// TouchDown and TouchUpInside that loses TouchDown still fires on TouchUpInside. Entries with a
// dead receiver match whatever target is given, so they are cleared along the way. Actions added
// without a receiver go only when target is null.
void UIControl::removeTarget(const NSObject* target, UIControlEvents events) {
  for (auto it = targets_.begin(); it != targets_.end();) {
    auto receiver = it->receiver.lock();
    // No target means every action, as on the phone.
    const bool matches = !target || (it->hasReceiver && (!receiver || receiver.get() == target));
    if (!matches || !(it->events & events)) {
      ++it;
      continue;
    }
    it->events = static_cast<UIControlEvents>(static_cast<unsigned>(it->events) &
                                              ~static_cast<unsigned>(events));
    it = it->events == UIControlEvents::None ? targets_.erase(it) : it + 1;
  }
}

UIControlEvents UIControl::allControlEvents() const {
  unsigned all = 0;
  for (const auto& t : targets_) {
    if (!t.hasReceiver || !t.receiver.expired()) all |= static_cast<unsigned>(t.events);
  }
  return static_cast<UIControlEvents>(all);
}

// Each entry runs at most once per call, even if several of its events are sent together. Because
// the list is copied first, an action removed by an earlier one still runs in this round, and an
// added one waits for the next.
void UIControl::sendActionsForControlEvents(UIControlEvents events) {
  auto keepAlive = sharedSelf();
  // Copied: an action may add or remove actions, or drop the control.
  const auto targets = targets_;
  for (const auto& t : targets) {
    if (!(t.events & events)) continue;
    // The receiver, if any, is kept alive while its action runs.
    std::shared_ptr<NSObject> receiver;
    if (t.hasReceiver && !(receiver = t.receiver.lock())) continue;
    t.action(*this);
  }
}

void UIControl::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) {
    // Ends a touch in progress: its later moves and its end go to UIView and send no control
    // events.
    tracking_ = false;
    highlighted_ = false;
  }
  setNeedsDisplay();
}

void UIControl::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  setNeedsDisplay();
}

void UIControl::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  setNeedsDisplay();
}

UIControlState UIControl::state() const {
  auto s = UIControlState::Normal;
  if (highlighted_) s = s | UIControlState::Highlighted;
  if (!enabled_) s = s | UIControlState::Disabled;
  if (selected_) s = s | UIControlState::Selected;
  return s;
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment) {
  hAlign_ = alignment;
  setNeedsLayout();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment alignment) {
  vAlign_ = alignment;
  setNeedsLayout();
}

// A negative inset enlarges the bounds, so a control 100 by 40 counts points from -70 to 170
// across and -70 to 110 down.
bool UIControl::isInsideForTracking(CGPoint point) const {
  return bounds().insetBy(-kTrackingMargin, -kTrackingMargin).contains(point);
}

void UIControl::didTapInside(const UITouch&) {}

void UIControl::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (!enabled_ || touches.empty()) {
    UIView::touchesBegan(touches, event);
    return;
  }
  auto keepAlive = sharedSelf();
  tracking_ = true;
  // The touch counts as inside from the start, so a first move that stays inside sends no
  // TouchDragEnter.
  touchInside_ = true;
  setHighlighted(true);
  auto events = UIControlEvents::TouchDown;
  if (touches.front()->tapCount() > 1) events = events | UIControlEvents::TouchDownRepeat;
  sendActionsForControlEvents(events);
}

void UIControl::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (!tracking_ || touches.empty()) {
    UIView::touchesMoved(touches, event);
    return;
  }
  auto keepAlive = sharedSelf();
  const bool inside = isInsideForTracking(touches.front()->locationInView(sharedSelf<UIView>()));
  auto events = inside ? UIControlEvents::TouchDragInside : UIControlEvents::TouchDragOutside;
  // Crossing the edge adds enter or exit to the drag event in the same send; leaving gives
  // TouchDragOutside together with TouchDragExit.
  if (inside != touchInside_) {
    events = events | (inside ? UIControlEvents::TouchDragEnter : UIControlEvents::TouchDragExit);
  }
  touchInside_ = inside;
  setHighlighted(inside);
  sendActionsForControlEvents(events);
}

void UIControl::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (!tracking_ || touches.empty()) {
    UIView::touchesEnded(touches, event);
    return;
  }
  auto keepAlive = sharedSelf();
  // Tracking and highlight are cleared before the actions run, so an action sees the control at
  // rest. Whether the touch ended inside is worked out afresh from its final position, and
  // didTapInside() follows after the actions.
  tracking_ = false;
  const bool inside = isInsideForTracking(touches.front()->locationInView(sharedSelf<UIView>()));
  touchInside_ = inside;
  setHighlighted(false);
  sendActionsForControlEvents(inside ? UIControlEvents::TouchUpInside
                                     : UIControlEvents::TouchUpOutside);
  if (inside) didTapInside(*touches.front());
}

void UIControl::touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  // Unlike the other handlers this one accepts an empty set, since it reads no touch.
  if (!tracking_) {
    UIView::touchesCancelled(touches, event);
    return;
  }
  auto keepAlive = sharedSelf();
  tracking_ = false;
  touchInside_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(UIControlEvents::TouchCancel);
}

// Refuses a one-finger single tap recognizer that belongs to another view, so that a tap on the
// control is left to the control's own actions. Recognizers on the control itself, multiple taps
// and other gestures get UIView's answer.
bool UIControl::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
  auto* tap = dynamic_cast<UITapGestureRecognizer*>(&recognizer);
  if (tap && recognizer.view().get() != this && tap->numberOfTapsRequired() == 1 &&
      tap->numberOfTouchesRequired() == 1) {
    return false;
  }
  return UIView::gestureRecognizerShouldBegin(recognizer);
}
