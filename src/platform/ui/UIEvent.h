// UIEvent: one touch event, holding every finger that is down at the time.
//
// Ownership: made by the window for each touch change and shared with the
// responders it is delivered to. Thread: main.
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/ui/UIResponder.h"

class UIView;
class UIGestureRecognizer;

enum class UIEventType { Touches, Motion, RemoteControl };

class UIEvent : public NSObject {
 public:
  UIEvent(UITouchSet touches, double timestamp);
  ~UIEvent() override;

  UIEventType type() const { return UIEventType::Touches; }
  double timestamp() const { return timestamp_; }
  const UITouchSet& allTouches() const { return touches_; }

 private:
  UITouchSet touches_;
  double timestamp_;
};
