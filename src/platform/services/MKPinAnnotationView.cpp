#include "platform/services/MKPinAnnotationView.h"

#include <algorithm>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"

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

void MKPinAnnotationView::drawRect(CGContext& context, const CGRect&) {
  const CGRect b = bounds();
  const CGFloat head = std::min(b.width(), b.height() * 0.6);
  const CGFloat midX = b.midX();
  context.setStrokeColor(*UIColor::colorWithWhite(0.35, 1));
  context.setLineWidth(std::max<CGFloat>(1, head / 8));
  context.beginPath();
  context.moveToPoint(midX, head / 2);
  context.addLineToPoint(midX, b.maxY());
  context.strokePath();
  const CGRect circle = CGRectMake(midX - head / 2, 0, head, head);
  context.setFillColor(*headColor(pinColor_));
  context.fillEllipseInRect(circle);
  context.setFillColor(*UIColor::colorWithWhite(1, 0.55));
  context.fillEllipseInRect(CGRectMake(midX - head / 4, head / 6, head / 3, head / 3));
}
