// UIScreen: the phone's screen, as the settings describe it (screenWidth,
// screenHeight in points, screenScale in pixels per point).
//
// Ownership: one shared instance (a platform::SharedObject), made on first
// use; it reads the settings
// on every call, so tests that change them see the change. Thread: main.
#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/graphics/Geometry.h"

class UIScreen : public NSObject {
 public:
  static std::shared_ptr<UIScreen> mainScreen();

  CGRect bounds() const;
  CGFloat scale() const;
  // The current display mode: the bounds in pixels (points times scale).
  CGSize currentModeSize() const;
  // Whether display links (frame-synchronised callbacks) can be made; the
  // run loop's timers stand in for them, so always.
  bool supportsDisplayLink() const { return true; }
};
