/*
 * Shows a coupon notice as a dimmed overlay with a card in its middle, and passes the card's two
 * buttons on to callbacks. viewFromNIB() makes the view at screen size and then build() fills it
 * in code. Both buttons end in runClick(), which hands the view itself to the callback. Nothing
 * here takes the overlay off the screen, so that is left to the callbacks.
 */
#include "base/screens/CouponView.h"

#include "base/TLBrand.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"

namespace {

std::shared_ptr<UIColor> rgb(int red, int green, int blue) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, 1);
}

constexpr auto kCentred =
    UIViewAutoresizing::FlexibleLeftMargin | UIViewAutoresizing::FlexibleRightMargin |
    UIViewAutoresizing::FlexibleTopMargin | UIViewAutoresizing::FlexibleBottomMargin;

}  // namespace

std::shared_ptr<CouponView> CouponView::viewFromNIB() {
  auto view = UIView::make<CouponView>(UIScreen::mainScreen()->bounds());
  // A separate step because build() uses sharedSelf(), which needs the finished object to be under
  // shared ownership already.
  view->build();
  return view;
}

void CouponView::build() {
  const CGRect whole = bounds();
  setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
  setAccessibilityIdentifier(kOverlayId);
  setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);

  const CGFloat cardWidth = 260;
  const CGFloat cardHeight = 200;
  // On a 320 by 568 screen the 260 by 200 card starts at x 30, y 184.
  auto card = UIView::make<UIView>(
      CGRect{{(whole.size.width - cardWidth) / 2, (whole.size.height - cardHeight) / 2},
             {cardWidth, cardHeight}});
  card->setBackgroundColor(UIColor::whiteColor());
  card->layer()->setCornerRadius(8);
  card->setClipsToBounds(true);
  card->setAutoresizingMask(kCentred);
  addSubview(card);

  auto caption = UIView::make<UILabel>(CGRect{{0, 24}, {cardWidth, 20}});
  caption->setText("恭喜获得优惠券");
  caption->setFont(UIFont::systemFontOfSize(15));
  caption->setTextColor(rgb(0x53, 0x53, 0x53));
  caption->setTextAlignment(NSTextAlignment::Center);
  card->addSubview(caption);

  auto money = UIView::make<UILabel>(CGRect{{0, 56}, {cardWidth, 44}});
  money->setFont(UIFont::boldSystemFontOfSize(32));
  money->setTextColor(rgb(0xff, 0x98, 0x00));
  money->setTextAlignment(NSTextAlignment::Center);
  card->addSubview(money);
  // The label has no text yet; this member keeps it within reach so that it can be filled in
  // later.
  couponMoney_ = money;

  // 200 wide from x 30, which leaves 30 points on either side of the card.
  lookButton_ = talvenor::makeBrandButton({{30, 124}, {cardWidth - 60, 40}}, "立即查看",
                                          UIColor::whiteColor(), 0, 5);
  lookButton_->setAccessibilityIdentifier(kLookButtonId);
  lookButton_->addTarget(sharedSelf<CouponView>(), &CouponView::lookAction,
                         UIControlEvents::TouchUpInside);
  card->addSubview(lookButton_);

  removeButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  // The 40-point square sits in the card's top right corner, from x 220. It shares y 24 to 40 with
  // the caption's full-width frame and is added later, so it lies on top.
  removeButton_->setFrame({{cardWidth - 40, 0}, {40, 40}});
  removeButton_->setTitle("×", UIControlState::Normal);
  removeButton_->setTitleColor(rgb(0xaa, 0xaa, 0xaa), UIControlState::Normal);
  removeButton_->setAccessibilityIdentifier(kRemoveButtonId);
  removeButton_->addTarget(sharedSelf<CouponView>(), &CouponView::removeAction,
                           UIControlEvents::TouchUpInside);
  card->addSubview(removeButton_);
}

void CouponView::lookAction() {
  runClick(lookCouponClick_);
}

void CouponView::removeAction() {
  runClick(removeCouponClick_);
}

void CouponView::runClick(const Click& click) {
  // Without a callback the button does nothing and the overlay stays.
  if (!click) return;
  // The callback may replace itself (the root sets both at every use).
  const Click keep = click;
  // Holds the view for the length of the call, since the callback may drop the last other
  // reference to it.
  auto self = sharedSelf<CouponView>();
  keep(*self);
}
