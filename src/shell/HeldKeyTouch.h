// shell::HeldKeyTouch: a key of the desktop window held as a finger on one
// button, found by accessibility id: the key going down touches the
// visible button down at its centre, the key coming up lifts the finger
// there (a touch-up inside). Key repeats while held, an up without a
// down and a down with no such button visible do nothing. The window holds
// the chat's record button with F7 this way, so a voice can be recorded
// without keeping the mouse pressed.
//
// Ownership: a plain object owned by the window. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"

class UIWindow;

namespace shell {

inline constexpr const char* kRecordButtonId = "chat.toolbar.record";

class HeldKeyTouch {
 public:
  explicit HeldKeyTouch(std::string accessibilityId);

  // True when a finger went down.
  bool keyDown();
  void keyUp();
  bool isHeld() const { return !window_.expired(); }

 private:
  std::string id_;
  std::weak_ptr<UIWindow> window_;
  CGPoint point_{};
};

}  // namespace shell
