#include "ui/UIViewTLCategory.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIViewController.h"

CGFloat left(const UIView& view) {
  return view.frame().origin.x;
}
void setLeft(UIView& view, CGFloat x) {
  CGRect f = view.frame();
  f.origin.x = x;
  view.setFrame(f);
}
CGFloat top(const UIView& view) {
  return view.frame().origin.y;
}
void setTop(UIView& view, CGFloat y) {
  CGRect f = view.frame();
  f.origin.y = y;
  view.setFrame(f);
}
CGFloat right(const UIView& view) {
  const CGRect f = view.frame();
  return f.origin.x + f.size.width;
}
void setRight(UIView& view, CGFloat r) {
  CGRect f = view.frame();
  f.origin.x = r - f.size.width;
  view.setFrame(f);
}
CGFloat bottom(const UIView& view) {
  const CGRect f = view.frame();
  return f.origin.y + f.size.height;
}
void setBottom(UIView& view, CGFloat b) {
  CGRect f = view.frame();
  f.origin.y = b - f.size.height;
  view.setFrame(f);
}
CGFloat width(const UIView& view) {
  return view.frame().size.width;
}
void setWidth(UIView& view, CGFloat w) {
  CGRect f = view.frame();
  f.size.width = w;
  view.setFrame(f);
}
CGFloat height(const UIView& view) {
  return view.frame().size.height;
}
void setHeight(UIView& view, CGFloat h) {
  CGRect f = view.frame();
  f.size.height = h;
  view.setFrame(f);
}
CGFloat centerX(const UIView& view) {
  return view.center().x;
}
void setCenterX(UIView& view, CGFloat x) {
  CGPoint c = view.center();
  c.x = x;
  view.setCenter(c);
}
CGFloat centerY(const UIView& view) {
  return view.center().y;
}
void setCenterY(UIView& view, CGFloat y) {
  CGPoint c = view.center();
  c.y = y;
  view.setCenter(c);
}
CGPoint origin(const UIView& view) {
  return view.frame().origin;
}
void setOrigin(UIView& view, CGPoint o) {
  CGRect f = view.frame();
  f.origin = o;
  view.setFrame(f);
}
CGSize size(const UIView& view) {
  return view.frame().size;
}
void setSize(UIView& view, CGSize s) {
  CGRect f = view.frame();
  f.size = s;
  view.setFrame(f);
}

std::shared_ptr<UIViewController> viewController(const UIView& view) {
  for (auto v = view.superview(); v; v = v->superview()) {
    if (auto controller = std::dynamic_pointer_cast<UIViewController>(v->nextResponder())) {
      return controller;
    }
  }
  return nullptr;
}

void removeAllSubviews(UIView& view) {
  while (!view.subviews().empty()) {
    // Hold the child: removing it may drop its last owner mid-call.
    auto last = view.subviews().back();
    last->removeFromSuperview();
  }
}

void removeAllSubViews(UIView& view) {
  const UIView::Subviews snapshot = view.subviews();
  for (const auto& child : snapshot) child->removeFromSuperview();
}

void dismissAsKeyboardAnimationDidStop(UIView& view) {
  view.removeFromSuperview();
}

std::shared_ptr<UIImage> screenshot(UIView& view) {
  platform::Renderer renderer(1);
  auto image = renderer.renderView(view);
  if (!image) return nullptr;
  return UIImage::imageWithData(UIImageJPEGRepresentation(*image, 0.75));
}

namespace {
std::shared_ptr<UIActivityIndicatorView> addIndicator(UIView& host, const CGRect& frame) {
  auto indicator = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
  indicator->setHidesWhenStopped(true);
  indicator->setFrame(frame);
  host.addSubview(indicator);
  host.bringSubviewToFront(indicator);
  return indicator;
}
}  // namespace

std::shared_ptr<UIActivityIndicatorView> activityAtCenter(UIView& view) {
  return activityAtCenterWithSize(view, CGSizeZero);
}

std::shared_ptr<UIActivityIndicatorView> activityAtCenterWithSize(UIView& view, CGSize s) {
  if (s.width == 0 && s.height == 0) s = {20, 20};
  const CGSize host = view.frame().size;
  return addIndicator(view, {{(host.width - s.width) / 2, (host.height - s.height) / 2}, s});
}

std::shared_ptr<UIActivityIndicatorView> activityWithOrigin(UIView& view, CGPoint o) {
  return addIndicator(view, {o, {20, 20}});
}
