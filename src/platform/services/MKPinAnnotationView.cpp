#include "platform/services/MKPinAnnotationView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"

namespace {

std::shared_ptr<UIColor> headColor(MKPinAnnotationColor color) {
  switch (color) {
    case MKPinAnnotationColor::Green:
      return UIColor::colorWithRed(0.30, 0.72, 0.32, 1);
    case MKPinAnnotationColor::Purple:
      return UIColor::colorWithRed(0.58, 0.36, 0.80, 1);
    case MKPinAnnotationColor::Red:
      break;
  }
  return UIColor::colorWithRed(0.88, 0.24, 0.22, 1);
}

}  // namespace

MKPinAnnotationView::MKPinAnnotationView(Key key, std::shared_ptr<MKPointAnnotation> annotation,
                                         std::string reuseIdentifier)
    : MKAnnotationView(key, std::move(annotation), std::move(reuseIdentifier)) {
  setFrame(CGRectMake(0, 0, kWidth, kHeight));
  setBackgroundColor(UIColor::clearColor());
  setOpaque(false);
}

MKPinAnnotationView::~MKPinAnnotationView() = default;

void MKPinAnnotationView::setPinColor(MKPinAnnotationColor color) {
  pinColor_ = color;
  setNeedsDisplay();
}

CGPoint MKPinAnnotationView::placementOffset() const {
  return {centerOffset().x, centerOffset().y - bounds().height() / 2};
}

namespace {

// The pin's head and needle in `size`, at the context's origin.
void drawPin(CGContext& context, CGSize size, MKPinAnnotationColor color) {
  const CGFloat head = std::min(size.width, size.height * 0.6);
  const CGFloat midX = size.width / 2;
  context.setStrokeColor(*UIColor::colorWithWhite(0.35, 1));
  context.setLineWidth(std::max<CGFloat>(1, head / 8));
  context.beginPath();
  context.moveToPoint(midX, head / 2);
  context.addLineToPoint(midX, size.height);
  context.strokePath();
  const CGRect circle = CGRectMake(midX - head / 2, 0, head, head);
  context.setFillColor(*headColor(color));
  context.fillEllipseInRect(circle);
  context.setFillColor(*UIColor::colorWithWhite(1, 0.55));
  context.fillEllipseInRect(CGRectMake(midX - head / 4, head / 6, head / 3, head / 3));
}

// The pin drawn once for each colour, size and scale it is drawn at: a map
// of a crowded campus shows hundreds, each of which would otherwise fill
// its curves anew in every frame.
std::shared_ptr<UIImage> pinPicture(CGSize size, MKPinAnnotationColor color, CGFloat scale) {
  struct Key {
    CGFloat width, height, scale;
    MKPinAnnotationColor color;
    bool operator<(const Key& o) const {
      return std::tie(width, height, scale, color) < std::tie(o.width, o.height, o.scale, o.color);
    }
  };
  thread_local std::map<Key, std::shared_ptr<UIImage>> drawn;
  auto& picture = drawn[{size.width, size.height, scale, color}];
  if (!picture) {
    auto context = CGContext::makeForImage(static_cast<int>(std::ceil(size.width * scale)),
                                           static_cast<int>(std::ceil(size.height * scale)), scale);
    drawPin(*context, size, color);
    picture = context->takeImage();
  }
  return picture;
}

}  // namespace

void MKPinAnnotationView::drawRect(CGContext& context, const CGRect&) {
  const CGRect b = bounds();
  const CGAffineTransform ctm = context.getCTM();
  const CGFloat scale = context.scale();
  // Only moved (not turned or scaled) on the canvas, the pin's picture is
  // laid on whole pixels, where it is the drawing itself; else it is drawn.
  if (ctm.a != 1 || ctm.b != 0 || ctm.c != 0 || ctm.d != 1 || b.origin.x != 0 || b.origin.y != 0 ||
      !(b.size.width > 0) || !(b.size.height > 0) || b.size.width * scale > 4096 ||
      b.size.height * scale > 4096) {
    context.saveGState();
    context.translateCTM(b.origin.x, b.origin.y);
    drawPin(context, b.size, pinColor_);
    context.restoreGState();
    return;
  }
  const auto snap = [scale](CGFloat at) { return std::round(at * scale) / scale - at; };
  const auto picture = pinPicture(b.size, pinColor_, scale);
  context.drawImageInRect(*picture, CGRectMake(snap(ctm.tx), snap(ctm.ty), picture->size().width,
                                               picture->size().height));
}
