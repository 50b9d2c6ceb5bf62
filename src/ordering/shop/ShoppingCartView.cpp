/*
 * Places two boxed labels from the right edge, leaving the left end free. The frames are worked
 * out in setUp from the bounds of that moment and nothing here moves them later, so the bar needs
 * its final size when it is made.
 */
#include "ordering/shop/ShoppingCartView.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"

namespace {

std::shared_ptr<UILabel> boxedLabel(const CGRect& frame) {
  auto label = UIView::make<UILabel>(frame);
  label->setFont(UIFont::systemFontOfSize(18));
  label->setTextAlignment(NSTextAlignment::Center);
  label->layer()->setBorderColor(UIColor::whiteColor());
  label->layer()->setBorderWidth(1.5);
  label->layer()->setCornerRadius(2);
  label->setClipsToBounds(true);
  return label;
}

}  // namespace

void ShoppingCartView::setUp() {
  UIView::setUp();
  setBackgroundColor(UIColor::colorWithRed(1.0, 0.8, 0, 1));
  setAccessibilityIdentifier("shop.cartBar");
  const CGFloat w = bounds().width(), h = bounds().height();

  // In a 320 × 50 bar this box spans x 225 to 305 and is 30 high.
  auto checkout = boxedLabel(CGRectMake(w - 95, 7.5, 80, h - 20));
  checkout->setText(kCheckout);
  checkout->setTextColor(UIColor::redColor());
  checkout->setBackgroundColor(UIColor::whiteColor());
  addSubview(checkout);

  // Measured from the checkout box, 15 points to its left: x 130 to 210 in a 320-point bar.
  shoppingPrice_ = boxedLabel(CGRectMake(checkout->frame().minX() - 95, 7.5, 80, h - 20));
  shoppingPrice_->setText(kStartPrice);
  shoppingPrice_->setTextColor(UIColor::whiteColor());
  shoppingPrice_->setBackgroundColor(UIColor::clearColor());
  shoppingPrice_->setAccessibilityIdentifier("shop.total");
  addSubview(shoppingPrice_);
}
