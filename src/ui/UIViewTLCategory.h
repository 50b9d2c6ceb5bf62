// UIViewTLCategory: the app's view extension, as free functions named by the
// selector's first keyword with the view first: `setLeft(*view, 100)`,
// `activityAtCenter(*view)`. Frame accessors read and write the frame (or
// centre) in the superview's coordinates; each setter is one read and one
// write, so a transformed view follows the platform's frame rules.
//
// Ownership: no state of its own; the indicators made here are owned by the
// view they are added to. Thread: main.
#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UIView.h"

class UIActivityIndicatorView;
class UIImage;

// --- frame accessors ---
CGFloat left(const UIView& view);
void setLeft(UIView& view, CGFloat x);
CGFloat top(const UIView& view);
void setTop(UIView& view, CGFloat y);
CGFloat right(const UIView& view);
CGFloat bottom(const UIView& view);
CGFloat width(const UIView& view);
void setWidth(UIView& view, CGFloat width);
CGFloat height(const UIView& view);
void setHeight(UIView& view, CGFloat height);
void setCenterX(UIView& view, CGFloat x);
void setCenterY(UIView& view, CGFloat y);
CGPoint origin(const UIView& view);
void setOrigin(UIView& view, CGPoint origin);
CGSize size(const UIView& view);
void setSize(UIView& view, CGSize size);
inline void setOriginY(UIView& view, CGFloat y) {
  setTop(view, y);
}

// Last first, re-reading the list, so views added meanwhile go too.
void removeAllSubviews(UIView& view);
// One snapshot of the list, first to last.
void removeAllSubViews(UIView& view);

// --- small grey indicators, added front-most, stopped and hidden ---
std::shared_ptr<UIActivityIndicatorView> activityAtCenter(UIView& view);
// A zero size means 20 × 20.
std::shared_ptr<UIActivityIndicatorView> activityAtCenterWithSize(UIView& view, CGSize size);
