/*
 * Measures and lays out one message row. textHeight serves two callers: getSizeHeight, which turns
 * it into a row height without needing a cell, and layoutSubviews, which sizes the label inside
 * the real cell. setModel only stores the message and asks for a new layout, so the label's frame
 * follows later.
 */
#include "ordering/shop/PreferentialTableViewCell.h"

#include "advice/EAdviceModel.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"

PreferentialTableViewCell::~PreferentialTableViewCell() = default;

void PreferentialTableViewCell::setUp() {
  UITableViewCell::setUp();
  leftImageView_ = UIView::make<UIImageView>(CGRectZero);
  contentLabel_ = UIView::make<UILabel>(CGRectZero);
  contentLabel_->setBackgroundColor(UIColor::clearColor());
  contentLabel_->setFont(UIFont::systemFontOfSize(kFontSize));
  // Zero lifts the line limit; otherwise wrapped text would stop at the first line.
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setTextColor(UIColor::whiteColor());
  contentView()->addSubview(leftImageView_);
  contentView()->addSubview(contentLabel_);
  setBackgroundColor(UIColor::clearColor());
}

CGFloat PreferentialTableViewCell::textHeight(const EAdviceModel& model, CGFloat width) {
  const auto text = model.adviceText().value_or("");
  if (text.empty()) return 0;
  return platform::boundingSizeOfText(text, *UIFont::systemFontOfSize(kFontSize),
                                      CGSizeMake(width, kMaxTextHeight),
                                      NSLineBreakMode::ByWordWrapping)
      .height;
}

CGFloat PreferentialTableViewCell::getSizeHeight(const EAdviceModel& model) {
  // On a 320-point screen this is 220, the width layoutSubviews gives the label in a 270-point
  // cell.
  const CGFloat width = UIScreen::mainScreen()->bounds().width() * 0.6875;
  const CGFloat height = textHeight(model, width);
  // The 10 leaves 5 points above and below the label: a text 34 high gives 44, one 17 high gives
  // 40.
  return height < 30 ? 40 : height + 10;
}

void PreferentialTableViewCell::setModel(const std::shared_ptr<EAdviceModel>& model) {
  model_ = model;
  // A null message blanks the label, so a reused cell drops its former text.
  contentLabel_->setText(model ? model->adviceText().value_or("") : "");
  setNeedsLayout();
  setNeedsDisplay();
}

void PreferentialTableViewCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  leftImageView_->setFrame(CGRectMake(bounds().minX() + 20, 5, 20, 20));
  const CGFloat width = bounds().width() - leftImageView_->frame().maxX() - 10;
  const CGFloat height = model_ ? textHeight(*model_, width) : 0;
  contentLabel_->setFrame(CGRectMake(leftImageView_->frame().maxX() + 5, 5, width, height));
}
