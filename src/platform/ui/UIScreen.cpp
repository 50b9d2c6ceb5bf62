/*
 * Reads the screen's size and scale from the shared settings and derives the pixel size from them,
 * keeping no copy of its own.
 */
#include "platform/ui/UIScreen.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"

std::shared_ptr<UIScreen> UIScreen::mainScreen() {
  static platform::SharedObject<UIScreen> slot({.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

CGRect UIScreen::bounds() const {
  const auto& settings = platform::Settings::shared();
  return {{0, 0}, {settings.screenWidth(), settings.screenHeight()}};
}

CGFloat UIScreen::scale() const {
  return platform::Settings::shared().screenScale();
}

CGSize UIScreen::currentModeSize() const {
  const CGRect screen = bounds();
  const CGFloat factor = scale();
  // A 320 by 480 point screen at scale 2 gives 640 by 960.
  return {screen.size.width * factor, screen.size.height * factor};
}
