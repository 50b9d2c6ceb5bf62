/*
 * Converts a touch's window position into a view's coordinates; with a null view or an expired
 * window the point comes back unconverted.
 */
#include "platform/ui/UITouch.h"

#include "platform/ui/UIWindow.h"

UITouch::UITouch() = default;
UITouch::~UITouch() = default;

CGPoint UITouch::convertFromWindow(CGPoint p, const std::shared_ptr<UIView>& view) const {
  auto window = window_.lock();
  if (!view || !window) return p;
  return view->convertPointFromView(p, window);
}

CGPoint UITouch::locationInView(const std::shared_ptr<UIView>& view) const {
  return convertFromWindow(location_, view);
}
