/*
 * Gives views short accessors for their geometry, walks and clears the view tree, adds grey
 * indicators and draws simple shapes. The geometry setters copy the frame or centre, change one
 * part and write the whole back. The indicator functions all end in addIndicator. The drawing
 * helpers fetch the current context and return when there is none; those that change colour, line
 * or clip do so between a save and a restore, and the shorter overloads pass on to the one that
 * draws.
 */
#include "ui/UIViewTLCategory.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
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
// Moves the view and keeps its width: with a width of 30, a right edge of 100 puts x at 70. Set
// the width first, since setWidth keeps x and so shifts the right edge.
void setRight(UIView& view, CGFloat r) {
  CGRect f = view.frame();
  f.origin.x = r - f.size.width;
  view.setFrame(f);
}
CGFloat bottom(const UIView& view) {
  const CGRect f = view.frame();
  return f.origin.y + f.size.height;
}
// Moves the view and keeps its height, so a new height has to be set before this, not after.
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
// Goes through the centre rather than the frame, so the size plays no part and y is written back
// as read.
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

// A controller's root view has that controller as its next responder, while an inner view has its
// superview, so the cast fails until the walk reaches a root view. Returns null when the view
// hangs in no controller's tree.
std::shared_ptr<UIViewController> viewController(const UIView& view) {
  for (auto v = view.superview(); v; v = v->superview()) {
    if (auto controller = std::dynamic_pointer_cast<UIViewController>(v->nextResponder())) {
      return controller;
    }
  }
  return nullptr;
}

// The loop ends because each removal shortens the list; a child that stayed on its parent would
// keep it running.
void removeAllSubviews(UIView& view) {
  while (!view.subviews().empty()) {
    // Hold the child: removing it may drop its last owner mid-call.
    auto last = view.subviews().back();
    last->removeFromSuperview();
  }
}

void removeAllSubViews(UIView& view) {
  // Removal changes the view's own list, so the loop runs over a copy. The copy also keeps the
  // children alive until the end, and a view added meanwhile is not in it and stays.
  const UIView::Subviews snapshot = view.subviews();
  for (const auto& child : snapshot) child->removeFromSuperview();
}

void dismissAsKeyboardAnimationDidStop(UIView& view) {
  view.removeFromSuperview();
}

std::shared_ptr<UIImage> screenshot(UIView& view) {
  platform::Renderer renderer(1);
  // A failed render gives null here, before the image is dereferenced for encoding. JPEG has no
  // alpha channel, so see-through parts of the view come back opaque.
  auto image = renderer.renderView(view);
  if (!image) return nullptr;
  return UIImage::imageWithData(UIImageJPEGRepresentation(*image, 0.75));
}

namespace {
// Hides when stopped and is not started here, so the caller has to start the returned indicator
// for it to show. The frame is in the host's coordinates.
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
  // Only a size with both sides zero gets the default; {0, 10} is used as given.
  if (s.width == 0 && s.height == 0) s = {20, 20};
  const CGSize host = view.frame().size;
  // Worked out once from the host's present size: a 100 × 60 host and the default size give the
  // origin (40, 20).
  return addIndicator(view, {{(host.width - s.width) / 2, (host.height - s.height) / 2}, s});
}

std::shared_ptr<UIActivityIndicatorView> activityWithOrigin(UIView& view, CGPoint o) {
  return addIndicator(view, {o, {20, 20}});
}

// --- drawing helpers ---

namespace {

std::shared_ptr<UIColor> colorOf(const CGColorComponents& c) {
  return UIColor::colorWithRed(c[0], c[1], c[2], c[3]);
}

}  // namespace

void drawGradientInRect(const CGRect& rect, const std::vector<std::shared_ptr<UIColor>>& colors) {
  CGContext* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  // The clip keeps the carried-on end colours inside the rect. A clip can only be narrowed, so
  // restoring the saved state is what lifts it again.
  context->saveGState();
  context->clipToRect(rect);
  context->drawLinearGradient(colors, {0, 0}, {0, rect.size.height}, true);
  context->restoreGState();
}

void drawLinearGradientInRect(const CGRect& rect, const std::array<CGFloat, 8>& components) {
  CGContext* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const std::vector<std::shared_ptr<UIColor>> colors = {
      UIColor::colorWithRed(components[0], components[1], components[2], components[3]),
      UIColor::colorWithRed(components[4], components[5], components[6], components[7])};
  const CGFloat x = rect.origin.x, y = rect.origin.y, h = rect.size.height;
  context->saveGState();
  context->clipToRect(rect);
  // For a rect with y 10 and height 100 the blend runs from y 35 to y 85; above that lies the
  // first colour, below it the second.
  context->drawLinearGradient(colors, {x, y + h * 0.25}, {x, y + h * 0.75}, true);
  context->restoreGState();
}

// Sets no colour and saves no state: the caller chooses the fill colour beforehand, as drawRect
// does.
void drawRoundRectangleInRect(const CGRect& rect, CGFloat radius) {
  CGContext* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGFloat minX = rect.minX(), midX = rect.midX(), maxX = rect.maxX();
  const CGFloat minY = rect.minY(), midY = rect.midY(), maxY = rect.maxY();
  context->beginPath();
  // Starts halfway up the left edge, so that the first arc has a straight run before it. Each
  // addArcToPoint names a corner and a point on the edge that leaves it, and draws the straight
  // part up to the arc itself; closing the path finishes the left edge.
  context->moveToPoint(minX, midY);
  context->addArcToPoint(minX, minY, midX, minY, radius);
  context->addArcToPoint(maxX, minY, maxX, midY, radius);
  context->addArcToPoint(maxX, maxY, midX, maxY, radius);
  context->addArcToPoint(minX, maxY, minX, midY, radius);
  context->closePath();
  context->fillPath();
}

void drawLineInRect(const CGRect& rect, const CGColorComponents& components, CGFloat lineWidth,
                    CGLineCap cap) {
  CGContext* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  context->saveGState();
  context->setStrokeColor(*colorOf(components));
  context->setLineCap(cap);
  context->setLineWidth(lineWidth);
  context->beginPath();
  // A rect of zero height gives a horizontal line: origin (10, 20) and width 100 draw from (10,
  // 20) to (110, 20). Zero width gives a vertical one.
  context->moveToPoint(rect.origin.x, rect.origin.y);
  context->addLineToPoint(rect.origin.x + rect.size.width, rect.origin.y + rect.size.height);
  context->strokePath();
  context->restoreGState();
}

void drawLineInRect(const CGRect& rect, const CGColorComponents& components) {
  drawLineInRect(rect, components, 1, CGLineCap::Butt);
}

void drawLineInRect(const CGRect& rect, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  drawLineInRect(rect, CGColorComponents{red, green, blue, alpha});
}

void drawRect(const CGRect& rect, const std::optional<CGColorComponents>& fill, CGFloat radius) {
  if (!fill) return;
  CGContext* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  // The fill colour outlives this call unless the state is restored. Both branches below fill with
  // it, the rounded one through drawRoundRectangleInRect.
  context->saveGState();
  context->setFillColor(*colorOf(*fill));
  if (radius == 0) {
    context->fillRect(rect);
  } else {
    drawRoundRectangleInRect(rect, radius);
  }
  context->restoreGState();
}

void drawRect(const CGRect& rect, const std::shared_ptr<UIColor>& fillColor, CGFloat radius) {
  // Checked before the components are read from the colour.
  if (!fillColor) return;
  drawRect(rect,
           CGColorComponents{fillColor->red(), fillColor->green(), fillColor->blue(),
                             fillColor->alpha()},
           radius);
}

void strokeLines(const CGRect& rect, const CGColorComponents& components) {
  CGContext* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGFloat x = rect.origin.x, y = rect.origin.y;
  const CGFloat w = rect.size.width, h = rect.size.height;
  context->saveGState();
  context->setStrokeColor(*colorOf(components));
  context->setLineWidth(1);
  // One stroke of four edges, so a see-through colour does not darken
  // where two edges meet.
  context->beginPath();
  // Each edge begins with its own move, so the four stay separate pieces of one path and no corner
  // joins are drawn between them.
  auto segment = [context](CGFloat x0, CGFloat y0, CGFloat x1, CGFloat y1) {
    context->moveToPoint(x0, y0);
    context->addLineToPoint(x1, y1);
  };
  // A one-point line reaches half a point to each side of its path, so the halves put it on whole
  // points. For a rect at (0, 0) of 100 × 50 the top line covers y -1 to 0, the bottom one y 49 to
  // 50 and the right one x 99 to 100.
  segment(x + 0.5, y - 0.5, x + w, y - 0.5);                // top
  segment(x + 0.5, y + h - 0.5, x + w - 0.5, y + h - 0.5);  // bottom
  segment(x + w - 0.5, y, x + w - 0.5, y + h);              // right
  segment(x + 0.5, y, x + 0.5, y + h);                      // left
  context->strokePath();
  context->restoreGState();
}
