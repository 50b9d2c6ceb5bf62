// UIGestureRecognizer: turns the touches on a view into a gesture (a tap, a
// swipe, a pan …) and calls its actions as the gesture's state changes.
//
// The window hands every recognizer on the touched view and its ancestors the
// touches before the view itself gets them. When one recognizer recognizes,
// the others tracking the same touches fail (unless a delegate lets them run
// together), and, with cancelsTouchesInView, the view's touches are
// cancelled. Discrete gestures go from Possible straight to Ended
// (recognized); continuous ones go through Began, Changed, Ended or Cancelled.
// After a terminal state the recognizer resets to Possible once its fingers
// are up.
//
// Subclasses override the touches* functions and reset(), and move the state
// with setState().
//
// Ownership: held by the view it is added to; it refers to that view, its
// delegate and its actions' receivers weakly. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/UIResponder.h"

class UIView;
class UITouch;
class UIEvent;
class UIGestureRecognizer;

enum class UIGestureRecognizerState {
  Possible,
  Began,
  Changed,
  Ended,  // also "Recognized" for discrete gestures
  Cancelled,
  Failed,
};

class UIGestureRecognizerDelegate {
 public:
  virtual ~UIGestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }
  virtual bool shouldReceiveTouch(UIGestureRecognizer&, const UITouch&) { return true; }
  virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                                  UIGestureRecognizer&) {
    return false;
  }
};

class UIGestureRecognizer : public NSObject {
 public:
  using Action = std::function<void(UIGestureRecognizer& recognizer)>;

  UIGestureRecognizer();
  // The phone's initWithTarget:action:.
  UIGestureRecognizer(std::weak_ptr<NSObject> target, Action action);
  ~UIGestureRecognizer() override;

  // `action` runs on each state change that reports (Began, Changed, Ended,
  // Cancelled) while `target` lives.
  void addTarget(std::weak_ptr<NSObject> target, Action action);
  // An action with no receiver to outlive.
  void addAction(Action action);
  void removeTarget(const NSObject* target);

  UIGestureRecognizerState state() const { return state_; }
  std::shared_ptr<UIView> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  // Disabling a recognizer in the middle of a gesture cancels it.
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
  std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UIGestureRecognizerDelegate>& delegate) {
    delegate_ = delegate;
  }

  // The centroid of the gesture's touches (their last place once lifted).
  CGPoint locationInView(const std::shared_ptr<UIView>& view) const;

  // For subclasses (the phone's subclass interface).
  virtual void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  // Back to Possible with no memory of the last gesture; subclasses call up.
  virtual void reset();

 protected:
  void setState(UIGestureRecognizerState state);
  // The fingers this recognizer tracks now.
  const UITouchSet& trackedTouches() const { return touches_; }
  // The centroid of the tracked touches, in the window.
  CGPoint centroidInWindow() const;

 private:
  friend class UIView;
  friend class UIWindow;
  struct Target {
    std::weak_ptr<NSObject> receiver;
    bool hasReceiver;
    Action action;
  };

  // Called by the window.
  bool wantsTouch(const UITouch& touch);
  void receiveTouch(const std::shared_ptr<UITouch>& touch, const std::shared_ptr<UIEvent>& event);
  void touchDidLeave(const std::shared_ptr<UITouch>& touch);
  void failBecauseOtherRecognized();
  bool recognizesSimultaneouslyWith(UIGestureRecognizer& other);

  bool mayBegin();
  void sendActions();
  void resetIfIdle();
  bool isActive() const;

  UIGestureRecognizerState state_ = UIGestureRecognizerState::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  std::weak_ptr<UIView> view_;
  std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
  std::vector<Target> targets_;
  UITouchSet touches_;
  CGPoint lastLocation_;  // in the window
  std::weak_ptr<UIView> lastWindow_;
};
