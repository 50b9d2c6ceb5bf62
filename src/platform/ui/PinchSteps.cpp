#include "platform/ui/PinchSteps.h"

#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace platform {

void sendPinchStep(UIWindow& window, CGPoint center, CGFloat scale) {
  if (!(scale > 0)) return;
  const CGFloat from = kPinchSpread / 2, to = kPinchSpread * scale / 2;
  window.sendTouch(UITouchPhase::Began, {center.x - from, center.y}, kPinchFingerA);
  window.sendTouch(UITouchPhase::Began, {center.x + from, center.y}, kPinchFingerB);
  // One finger after the other: a recogniser that rebases between the two
  // moves still sees steps whose product is `scale`.
  window.sendTouch(UITouchPhase::Moved, {center.x - to, center.y}, kPinchFingerA);
  window.sendTouch(UITouchPhase::Moved, {center.x + to, center.y}, kPinchFingerB);
  window.sendTouch(UITouchPhase::Ended, {center.x - to, center.y}, kPinchFingerA);
  window.sendTouch(UITouchPhase::Ended, {center.x + to, center.y}, kPinchFingerB);
}

}  // namespace platform
