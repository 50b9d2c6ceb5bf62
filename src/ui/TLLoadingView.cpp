/*
 * Builds a waiting box around a ring-and-dot indicator and passes the animation calls on to it.
 * create() sizes the indicator from its two images, and layoutSubviews() later sizes the box from
 * the indicator and the text. Only create() fills indicator_ and titleLabel_, so a box made
 * another way must not be animated or laid out.
 */
#include "ui/TLLoadingView.h"

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLActivityIndicatorView.h"
#include "ui/UIViewTLCategory.h"

std::shared_ptr<TLLoadingView> TLLoadingView::create(const CGRect& frame) {
  auto box = UIView::make<TLLoadingView>(frame);
  box->setAccessibilityIdentifier(kAccessibilityId);
  auto ring = UIImage::imageNamed(kRingImage);
  auto dot = UIImage::imageNamed(kDotImage);
  const CGSize r = ring ? ring->size() : CGSizeZero;
  const CGSize d = dot ? dot->size() : CGSizeZero;

  box->layer()->setMasksToBounds(true);
  box->layer()->setCornerRadius(6);
  box->setBackgroundColor(UIColor::colorWithWhite(0, 0.8));

  // The indicator is one dot larger than the ring each way, leaving half a dot around it. With a
  // 40-point ring and an 8-point dot it is 48 square, the ring starts at (4, 4), and the dot
  // starts at (20, 1), centred over the ring's top edge.
  const CGFloat indicatorWidth = r.width + d.width;
  // This x position is provisional: with the default empty frame it is negative, and layout
  // centres the indicator once the box width is known.
  box->indicator_ = TLActivityIndicatorView::create(CGRectMake(
      (frame.size.width - r.width - d.width) / 2, 20, indicatorWidth, r.height + d.height));
  box->indicator_->activityView()->setFrame(
      CGRectMake(d.width / 2, d.height / 2, r.width, r.height));
  box->indicator_->activityView()->setImage(ring);
  box->indicator_->pointView()->setFrame(
      CGRectMake((indicatorWidth - d.width) / 2, 1, d.width, d.height));
  box->indicator_->pointView()->setImage(dot);
  box->addSubview(box->indicator_);

  box->titleLabel_ = UIView::make<UILabel>();
  box->titleLabel_->setFont(UIFont::systemFontOfSize(18));
  box->titleLabel_->setTextColor(UIColor::whiteColor());
  box->titleLabel_->setBackgroundColor(UIColor::clearColor());
  box->titleLabel_->setTextAlignment(NSTextAlignment::Center);
  box->addSubview(box->titleLabel_);
  return box;
}

void TLLoadingView::startAnimating() {
  indicator_->startAnimating();
}
void TLLoadingView::stopAnimating() {
  indicator_->stopAnimating();
}
bool TLLoadingView::isAnimating() const {
  return indicator_->isAnimating();
}

void TLLoadingView::layoutSubviews() {
  TLAnimatingView::layoutSubviews();
  const CGSize indicator = indicator_->frame().size;
  CGFloat boxWidth = indicator.width + 60;
  CGFloat boxHeight = indicator.height + 40;
  if (!titleLabel_->isHidden()) {
    const CGFloat screenWidth = UIScreen::mainScreen()->bounds().size.width;
    const CGSize text =
        platform::boundingSizeOfText(titleLabel_->text(), *titleLabel_->font(), {screenWidth, 20});
    // Leaves 20 points on each side of the text. A 48-point indicator gives a box 108 wide; text
    // 60 wide fits in that, while text 100 wide widens it to 140.
    if (text.width + 40 > boxWidth) boxWidth = text.width + 40;
    // From the top: 20 above the indicator, its height, a gap of 10, the 18-point label and 13
    // below. A 48-point indicator gives 109, against 88 with the label hidden.
    boxHeight = indicator.height + 20 + 10 + 18 + 13;
    setSize(*titleLabel_, {boxWidth - 40, 18});
    setTop(*titleLabel_, indicator.height + 30);
    setCenterX(*titleLabel_, boxWidth / 2);
  }
  setSize(*this, {boxWidth, boxHeight});
  // Done last, since the text may have widened the box.
  setCenterX(*indicator_, boxWidth / 2);
  setTop(*indicator_, 20);
}
