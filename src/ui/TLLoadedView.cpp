/*
 * Builds a result box and sizes it around its icon and optional text. create() makes the subviews
 * with the success icon in place, and layoutSubviews() does all the final positioning, so a
 * changed icon or text takes effect at the next layout. Layout uses both subviews unchecked, so
 * they must be set by then.
 */
#include "ui/TLLoadedView.h"

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIViewTLCategory.h"

std::shared_ptr<TLLoadedView> TLLoadedView::create(const CGRect& frame) {
  auto box = UIView::make<TLLoadedView>(frame);
  box->setAccessibilityIdentifier(kAccessibilityId);
  box->layer()->setMasksToBounds(true);
  box->layer()->setCornerRadius(6);
  box->setBackgroundColor(UIColor::colorWithWhite(0, 0.8));
  auto icon = UIImage::imageNamed(kSuccessImage);
  // A missing image gives a zero-sized icon view, and the box is then laid out around nothing.
  box->iconView_ = UIView::make<UIImageView>(CGRect{CGPointZero, icon ? icon->size() : CGSizeZero});
  box->iconView_->setImage(icon);
  box->addSubview(box->iconView_);
  box->titleLabel_ = UIView::make<UILabel>();
  box->titleLabel_->setTextColor(UIColor::whiteColor());
  box->titleLabel_->setFont(UIFont::systemFontOfSize(18));
  box->titleLabel_->setTextAlignment(NSTextAlignment::Center);
  box->titleLabel_->setBackgroundColor(UIColor::clearColor());
  // Zero lifts the line limit, so the label can show the wrapped text that layout measures.
  box->titleLabel_->setNumberOfLines(0);
  box->addSubview(box->titleLabel_);
  return box;
}

void TLLoadedView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGSize before = iconView_->frame().size;
  CGFloat boxWidth = before.width + 60;
  CGFloat boxHeight = before.height + 40;
  const auto& image = iconView_->image();
  setSize(*iconView_, image ? image->size() : CGSizeZero);
  const CGFloat iconHeight = height(*iconView_);
  if (!titleLabel_->isHidden()) {
    const CGFloat screenWidth = UIScreen::mainScreen()->bounds().size.width;
    // Text wraps at half of the screen width less 40: on a 320-point screen that is 140.
    const CGSize text = platform::boundingSizeOfText(titleLabel_->text(), *titleLabel_->font(),
                                                     {(screenWidth - 40) / 2, 200});
    // With a 40-point icon the box starts 100 wide; text 90 wide leaves it so, while text 120 wide
    // makes it 140.
    if (text.width > boxWidth) boxWidth = text.width + 20;
    // From the top: 20 above the icon, 10 between icon and text, and 11 below the text.
    boxHeight = iconHeight + text.height + 41;
    setSize(*titleLabel_, text);
    setTop(*titleLabel_, iconHeight + 30);
    setCenterX(*titleLabel_, boxWidth / 2);
  }
  setSize(*this, {boxWidth, boxHeight});
  setCenterX(*iconView_, boxWidth / 2);
  setTop(*iconView_, 20);
}
