// PinchSteps: a pinch for hands without a touch screen. One step is two
// fingers set down around a point, moved apart (or together) by a factor
// and lifted, entered through UIWindow::sendTouch like any touch — so the
// desktop shell can turn Ctrl + wheel into pinches, and a pinch recogniser
// under the point sees one short gesture of that scale.
//
// Ownership: nothing kept. Thread: main.
#pragma once

#include "platform/graphics/Geometry.h"

class UIWindow;

namespace platform {

// The fingers the steps use, apart from the mouse's finger 0.
inline constexpr int kPinchFingerA = 1;
inline constexpr int kPinchFingerB = 2;
// How far apart the fingers come down, in points.
inline constexpr CGFloat kPinchSpread = 100;

// One step of `scale` (> 0) centred on `center` (window coordinates); a
// step too small for a pinch recogniser to notice is a two-finger tap.
void sendPinchStep(UIWindow& window, CGPoint center, CGFloat scale);

}  // namespace platform
