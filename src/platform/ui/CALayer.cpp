/*
 * Stores drawing properties and, after each store, marks the owning view for redrawing, even when
 * the value is unchanged.
 */
#include "platform/ui/CALayer.h"

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIView.h"

// Neither colour shows at first, as border width and shadow opacity start at 0.
CALayer::CALayer() : borderColor_(UIColor::blackColor()), shadowColor_(UIColor::blackColor()) {}
CALayer::~CALayer() = default;

void CALayer::changed() {
  // Without a living view the new value is simply kept.
  if (auto view = view_.lock()) view->setNeedsDisplay();
}

void CALayer::setCornerRadius(CGFloat radius) {
  cornerRadius_ = radius;
  changed();
}
void CALayer::setMasksToBounds(bool masks) {
  masksToBounds_ = masks;
  changed();
}
void CALayer::setBorderWidth(CGFloat width) {
  borderWidth_ = width;
  changed();
}
void CALayer::setBorderColor(std::shared_ptr<UIColor> color) {
  borderColor_ = std::move(color);
  changed();
}
void CALayer::setShadowColor(std::shared_ptr<UIColor> color) {
  shadowColor_ = std::move(color);
  changed();
}
void CALayer::setShadowOffset(CGSize offset) {
  shadowOffset_ = offset;
  changed();
}
