/*
 * Turns a held key into one touch: keyDown sends Began at the button's centre and remembers window
 * and point, and keyUp sends Ended there.
 */
#include "shell/HeldKeyTouch.h"

#include <utility>

#include "platform/driver/UIDriver.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace shell {

HeldKeyTouch::HeldKeyTouch(std::string accessibilityId) : id_(std::move(accessibilityId)) {}

bool HeldKeyTouch::keyDown() {
  if (isHeld()) return false;  // the key repeats while held
  platform::UIDriver driver;
  auto view = driver.viewWithId(id_);
  auto window = view ? view->window() : nullptr;
  if (!window) return false;
  const CGRect bounds = view->bounds();
  point_ = view->convertPointToView({bounds.midX(), bounds.midY()}, window);
  window_ = window;
  window->sendTouch(UITouchPhase::Began, point_);
  return true;
}

void HeldKeyTouch::keyUp() {
  auto window = window_.lock();
  // Cleared before the touch is sent, so isHeld is already false while the window handles Ended.
  window_.reset();
  if (window) window->sendTouch(UITouchPhase::Ended, point_);
}

}  // namespace shell
