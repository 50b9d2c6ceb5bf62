/*
 * Shows one timeline step as text beside a column of icons. setModel() sets the content and asks
 * for a layout, and layoutSubviews() then measures the text against the current width and fits the
 * column to the row's height.
 */
#include "bathcard/FaultPairStatusCell.h"

#include "platform/foundation/Text.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "repairs/StatusModel.h"
#include "ui/TLTraceCellIcon.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kStepTextLeft = 54;
constexpr CGFloat kStepTop = 18;

}  // namespace

void FaultPairStatusCell::setUp() {
  UITableViewCell::setUp();
  auto label = textLabel();
  label->setFont(UIFont::systemFontOfSize(15));
  label->setTextColor(colorWithHex(kOlderColor));
  label->setNumberOfLines(0);
  iconView_ = UIView::make<TLTraceCellIcon>(CGRectMake(15, kStepTop, 16, 44));
  iconView_->setBackgroundColor(UIColor::clearColor());
  contentView()->addSubview(iconView_);
}

void FaultPairStatusCell::setModel(const std::shared_ptr<StatusModel>& model) {
  model_ = model;
  if (!model) return;
  textLabel()->setText(model->shownText());
  const bool newest = model->state() != 0;
  textLabel()->setTextColor(colorWithHex(newest ? kNewestColor : kOlderColor));
  // Only the newest step can show the finish mark: an older one with key 3 keeps its grey dot.
  const bool finished =
      newest && platform::text::integerValue(model->status_key().value_or("")) == 3;
  // Both flags are set on every call, since a reused row may come with either picture showing.
  iconView_->trackArrive()->setHidden(!finished);
  iconView_->trackIcon()->setHidden(finished);
  if (finished) {
    iconView_->trackArrive()->setImage(UIImage::imageNamed(kFinishedIcon));
  } else {
    iconView_->trackIcon()->setImage(UIImage::imageNamed(newest ? kNewestIcon : kOlderIcon));
  }
  iconView_->trackBottomLine()->setHidden(model->lastState());
  setNeedsLayout();
}

void FaultPairStatusCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat width = bounds().width();
  // The column is as high as the row but starts 18 points down, so in a 60-point row it runs to
  // 78, where the next row's column begins.
  iconView_->setFrame(CGRectMake(15, kStepTop, 16, bounds().height()));
  auto label = textLabel();
  // The text starts at 54 and may be 59 narrower than the row, which leaves 5 points at the right:
  // in a 320-point row it wraps at 261 and ends by 315.
  const CGSize fit =
      platform::boundingSizeOfText(label->text(), *label->font(), CGSizeMake(width - 59, 1000));
  label->setFrame(CGRectMake(kStepTextLeft, kStepTop, fit.width, fit.height));
}
