/*
 * Builds a tab's two labels and two backgrounds in setUp, then sizes and places them in
 * updateRect. Nothing here calls updateRect by itself, so whoever changes a text or the frame must
 * call it afterwards, as TLSegmentedControl does.
 */
#include "ui/TLSegment.h"

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

TLSegment::TLSegment(Key key, const CGRect& frame) : UIView(key, frame) {}
TLSegment::~TLSegment() = default;

void TLSegment::setUp() {
  UIView::setUp();
  selectedBgView_ = UIView::make<UIImageView>(CGRectZero);
  selectedBgView_->setBackgroundColor(UIColor::clearColor());
  addSubview(selectedBgView_);
  bgView_ = UIView::make<UIImageView>(CGRectZero);
  bgView_->setBackgroundColor(UIColor::clearColor());
  addSubview(bgView_);
  titleLabel_ = UIView::make<UILabel>(CGRectZero);
  titleLabel_->setFont(UIFont::systemFontOfSize(13));
  titleLabel_->setTextColor(colorWithHex("#9a9a9a"));
  addSubview(titleLabel_);
  // A badge look, though it is never added to the tab.
  subTitleLabel_ = UIView::make<UILabel>(CGRectZero);
  subTitleLabel_->setFont(UIFont::systemFontOfSize(13));
  subTitleLabel_->setTextColor(colorWithHex("#ffffff"));
  subTitleLabel_->setBackgroundColor(colorWithHex("#fa9826"));
  subTitleLabel_->layer()->setCornerRadius(7);
  subTitleLabel_->setClipsToBounds(true);
}

void TLSegment::updateRect() {
  const CGSize box = bounds().size;
  // Sizes come first, since the positions below are worked out from them.
  for (const auto& label : {titleLabel_, subTitleLabel_}) {
    setSize(*label, platform::boundingSizeOfText(label->text(), *label->font(), box));
  }
  // Centres the two labels as one run: in a tab 100 wide, a title of 30 and a subtitle of 8 put
  // the title at (100 - 30 - 8) * 0.5 = 31 and the subtitle at 61.
  setLeft(*titleLabel_, (box.width - width(*titleLabel_) - width(*subTitleLabel_)) * 0.5);
  setLeft(*subTitleLabel_, right(*titleLabel_));
  setCenterY(*titleLabel_, box.height * 0.5);
  setCenterY(*subTitleLabel_, box.height * 0.5);
  bgView_->setFrame(bounds());
  selectedBgView_->setFrame(bounds());
  bgView_->setCenter({box.width * 0.5, box.height * 0.5});
  // Keeps the size set above but moves the picture 2 points left, so it starts at x = -2.
  selectedBgView_->setCenter({box.width * 0.5 - 2, box.height * 0.5});
}
