// UIViewTLCategory: the app's view extension, as free functions named by the
// selector's first keyword with the view first: `setRight(*view, 100)`,
// `activityAtCenter(*view)`. Frame accessors read and write the frame (or
// centre) in the superview's coordinates; each setter is one read and one
// write, so a transformed view follows the platform's frame rules.
//
// Ownership: no state of its own; the indicators made here are owned by the
// view they are added to. Thread: main.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/UIView.h"

class UIActivityIndicatorView;
class UIColor;
class UIImage;
class UIViewController;

// --- frame accessors ---
CGFloat left(const UIView& view);
void setLeft(UIView& view, CGFloat x);
CGFloat top(const UIView& view);
void setTop(UIView& view, CGFloat y);
CGFloat right(const UIView& view);
void setRight(UIView& view, CGFloat right);
CGFloat bottom(const UIView& view);
void setBottom(UIView& view, CGFloat bottom);
CGFloat width(const UIView& view);
void setWidth(UIView& view, CGFloat width);
CGFloat height(const UIView& view);
void setHeight(UIView& view, CGFloat height);
CGFloat centerX(const UIView& view);
void setCenterX(UIView& view, CGFloat x);
CGFloat centerY(const UIView& view);
void setCenterY(UIView& view, CGFloat y);
CGPoint origin(const UIView& view);
void setOrigin(UIView& view, CGPoint origin);
CGSize size(const UIView& view);
void setSize(UIView& view, CGSize size);
inline void setOriginX(UIView& view, CGFloat x) {
  setLeft(view, x);
}
inline void setOriginY(UIView& view, CGFloat y) {
  setTop(view, y);
}

// --- view tree ---
// The view itself when it is a T (or derived), else the first match among
// its subviews, back to front, depth first.
template <class T>
std::shared_ptr<T> descendantOrSelfWithClass(UIView& view) {
  if (auto self = view.sharedSelf<T>()) return self;
  for (const auto& child : view.subviews()) {
    if (auto found = descendantOrSelfWithClass<T>(*child)) return found;
  }
  return nullptr;
}
// The view itself when it is a T, else the nearest such superview.
template <class T>
std::shared_ptr<T> ancestorOrSelfWithClass(UIView& view) {
  for (auto v = view.sharedSelf<UIView>(); v; v = v->superview()) {
    if (auto match = std::dynamic_pointer_cast<T>(v)) return match;
  }
  return nullptr;
}
// Starts at the superview, never at the view itself.
std::shared_ptr<UIViewController> viewController(const UIView& view);
// Last first, re-reading the list, so views added meanwhile go too.
void removeAllSubviews(UIView& view);
// One snapshot of the list, first to last.
void removeAllSubViews(UIView& view);
void dismissAsKeyboardAnimationDidStop(UIView& view);
// The view rendered at scale 1, passed through JPEG at quality 0.75.
std::shared_ptr<UIImage> screenshot(UIView& view);

// --- small grey indicators, added front-most, stopped and hidden ---
std::shared_ptr<UIActivityIndicatorView> activityAtCenter(UIView& view);
// A zero size means 20 × 20.
std::shared_ptr<UIActivityIndicatorView> activityAtCenterWithSize(UIView& view, CGSize size);
std::shared_ptr<UIActivityIndicatorView> activityWithOrigin(UIView& view, CGPoint origin);

// --- drawing helpers for custom drawing code ---
// Each draws into the current graphics context (UIGraphicsGetCurrentContext,
// the one a view's drawRect draws into) and does nothing without one.
// "Components" are red, green, blue and alpha in 0–1. They leave the
// context's state as they found it; those that draw shapes or lines start a
// path of their own, so a path being built is dropped.
using CGColorComponents = std::array<CGFloat, 4>;

// The colours in order from the context's y 0 down to y = rect height (not
// from the rect's own top), within the rect, the end colours carried on.
void drawGradientInRect(const CGRect& rect, const std::vector<std::shared_ptr<UIColor>>& colors);
// Two colours (eight components) from a quarter to three quarters of the
// rect's height, the end colours carried on, within the rect.
void drawLinearGradientInRect(const CGRect& rect, const std::array<CGFloat, 8>& components);
// Fills a rect with corners of `radius` in the context's fill colour.
void drawRoundRectangleInRect(const CGRect& rect, CGFloat radius);
// One line from the rect's top left to its bottom right.
void drawLineInRect(const CGRect& rect, const CGColorComponents& components, CGFloat lineWidth,
                    CGLineCap cap);
// The same, one point wide with butt caps.
void drawLineInRect(const CGRect& rect, const CGColorComponents& components);
void drawLineInRect(const CGRect& rect, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
// The rect filled, with rounded corners when `radius` is not 0; nothing
// without a colour.
void drawRect(const CGRect& rect, const std::optional<CGColorComponents>& fill, CGFloat radius);
void drawRect(const CGRect& rect, const std::shared_ptr<UIColor>& fillColor, CGFloat radius);
// The rect's four edges as separate one-point lines, the top and bottom ones
// half a point outside and inside (see the source for the exact ends).
void strokeLines(const CGRect& rect, const CGColorComponents& components);
