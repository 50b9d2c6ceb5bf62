// UIResponder: an object that takes part in event handling.
//
// Touches a responder does not handle travel up the responder chain
// (nextResponder: a view's controller, else its superview; a window's is the
// application; the application's is its delegate). One responder at a time
// is the first responder, the one that keyboard input goes to.
//
// Ownership: shared (views, windows, the application and controllers derive
// from it). Thread: main.
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/NSObject.h"

class UITouch;
class UIEvent;

using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

class UIResponder : public NSObject {
 public:
  UIResponder();
  ~UIResponder() override;

  virtual std::shared_ptr<UIResponder> nextResponder() const;

  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  // Makes this the first responder, asking the current one to resign first.
  // False when this cannot become one or the current one refuses to resign.
  virtual bool becomeFirstResponder();
  // False when this refuses; true also when this was not the first responder.
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;

  // The process's first responder, if any (the keyboard's target).
  static std::shared_ptr<UIResponder> currentFirstResponder();
  // True while a responder taking over makes the current one resign: the
  // keyboard then waits to see who ends up first responder.
  static bool isHandingOverFirstResponder();

  // The default passes each call to the next responder.
  virtual void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);

 protected:
  // Bookkeeping only, for subclasses that decide themselves when to take or
  // give up first-responder status (after asking their delegates).
  bool takeFirstResponderStatus();
  // Also the forced way out (a responder leaving the screen); subclasses
  // that keep editing state end it here.
  virtual void dropFirstResponderStatus();
};
