/*
 * Builds one centred label and keeps it in the middle of the strip as its size changes.
 */
#include "map/DistrictHeadView.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"

void DistrictHeadView::setUp() {
  UIView::setUp();
  titleLabel_ = UIView::make<UILabel>();
  titleLabel_->setText(kTitle);
  titleLabel_->setTextColor(UIColor::whiteColor());
  titleLabel_->setFont(UIFont::systemFontOfSize(15));
  titleLabel_->setTextAlignment(NSTextAlignment::Center);
  titleLabel_->setContentMode(UIViewContentMode::Center);
  titleLabel_->setBackgroundColor(UIColor::clearColor());
  addSubview(titleLabel_);
}

void DistrictHeadView::layoutSubviews() {
  UIView::layoutSubviews();
  // The label is 15 points high, so a strip of height 45 puts it at y = 15, with 15 points free
  // below.
  titleLabel_->setFrame(CGRectMake(0, (bounds().height() - 15) / 2, bounds().width(), 15));
}
