// UIControl: the base of views that turn touches into actions (buttons,
// page controls, text fields).
//
// A control tracks a touch that lands on it: touch down, drags in and out
// (inside means within the bounds grown by a margin, as on the phone), and
// touch up inside or outside. Actions are registered per control event and
// run in registration order; a disabled control tracks nothing and passes
// its touches on.
//
// Ownership: shared like any view; an action's receiver is held weakly, so
// an action for a receiver that has gone is skipped. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/WeakBind.h"
#include "platform/ui/UIView.h"

enum class UIControlEvents : unsigned {
  None = 0,
  TouchDown = 1u << 0,
  TouchDownRepeat = 1u << 1,
  TouchDragInside = 1u << 2,
  TouchDragOutside = 1u << 3,
  TouchDragEnter = 1u << 4,
  TouchDragExit = 1u << 5,
  TouchUpInside = 1u << 6,
  TouchUpOutside = 1u << 7,
  TouchCancel = 1u << 8,
  ValueChanged = 1u << 12,
  EditingDidBegin = 1u << 16,
  EditingChanged = 1u << 17,
  EditingDidEnd = 1u << 18,
  EditingDidEndOnExit = 1u << 19,
  AllTouchEvents = 0x00000FFFu,
  AllEditingEvents = 0x000F0000u,
  AllEvents = 0xFFFFFFFFu,
};
constexpr UIControlEvents operator|(UIControlEvents a, UIControlEvents b) {
  return static_cast<UIControlEvents>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(UIControlEvents a, UIControlEvents b) {
  return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

enum class UIControlState : unsigned {
  Normal = 0,
  Highlighted = 1u << 0,
  Disabled = 1u << 1,
  Selected = 1u << 2,
};
constexpr UIControlState operator|(UIControlState a, UIControlState b) {
  return static_cast<UIControlState>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(UIControlState a, UIControlState b) {
  return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

enum class UIControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class UIControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class UIControl : public UIView {
 public:
  using Action = std::function<void(UIControl& sender)>;

  explicit UIControl(Key key);
  UIControl(Key key, const CGRect& frame);
  ~UIControl() override;

  // `action` runs for each of `events` while `target` lives.
  void addTarget(const std::weak_ptr<NSObject>& target, Action action, UIControlEvents events);
  void addTarget(const std::weak_ptr<NSObject>& target, std::function<void()> action,
                 UIControlEvents events);
  // A member function of the receiver, called with the sender or without.
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*method)(UIControl&),
                 UIControlEvents events) {
    addTarget(std::weak_ptr<NSObject>(target), Action(platform::weakBind(target, method)), events);
  }
  template <class T>
  void addTarget(const std::shared_ptr<T>& target, void (T::*method)(), UIControlEvents events) {
    addTarget(std::weak_ptr<NSObject>(target),
              std::function<void()>(platform::weakBind(target, method)), events);
  }
  // An action with no receiver to outlive (it must capture only weak references).
  void addAction(UIControlEvents events, Action action);
  // Removes the receiver's actions for any of `events` (every action's, for a null target).
  void removeTarget(const NSObject* target, UIControlEvents events = UIControlEvents::AllEvents);
  // The events that have at least one action.
  UIControlEvents allControlEvents() const;
  // Runs the actions for `events`, as a touch or an edit would.
  void sendActionsForControlEvents(UIControlEvents events);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  UIControlState state() const;
  bool isTracking() const { return tracking_; }

  UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment);
  UIControlContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment);

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

  // A parent's single tap does not take a touch away from a control.
  bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

 protected:
  // Called when a tracked touch lifts inside, after the touch-up-inside actions.
  virtual void didTapInside(const UITouch& touch);
  // Whether a point (in bounds coordinates) counts as inside while tracking.
  bool isInsideForTracking(CGPoint point) const;

 private:
  struct Target {
    std::weak_ptr<NSObject> receiver;
    bool hasReceiver;
    Action action;
    UIControlEvents events;
  };

  std::vector<Target> targets_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  UIControlContentHorizontalAlignment hAlign_ = UIControlContentHorizontalAlignment::Center;
  UIControlContentVerticalAlignment vAlign_ = UIControlContentVerticalAlignment::Center;
};
