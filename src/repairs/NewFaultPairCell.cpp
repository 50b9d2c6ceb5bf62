/*
 * Draws one repair as a white card above a grey band. setUp builds the views, setEntity fills them
 * from a record and picks the look for its status, and layoutSubviews places them. sizeThatFits
 * adds up the same spacing that layoutSubviews uses, and both take the text height from
 * descriptionHeight, so a change of spacing in one must be made in the other. The height depends
 * on the description's text, so setEntity has to run before a row is measured.
 */
#include "repairs/NewFaultPairCell.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "repairs/FaultPairModel.h"
#include "repairs/StatusModel.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kSide = 15;
constexpr CGFloat kDescTop = 44;
constexpr CGFloat kGap = 8;
constexpr CGFloat kLineHeight = 18;
// The grey band between two rows.
constexpr CGFloat kBand = 10;

struct Look {
  const char* status;
  const char* icon;
  const char* statusColor;
  const char* textColor;
};
// Matched against the whole status text, not a part of it. A further status needs just one more
// row here, with its icon, status colour and text colour.
constexpr Look kLooks[] = {
    {StatusModel::kSubmitted, "baoxiu_icon_state1", "#FF9800", "#535353"},
    {StatusModel::kHandling, "baoxiu_icon_state2", "#6BC277", "#535353"},
    {StatusModel::kFinished, "baoxiu_icon_state3", "#AAAAAA", "#AAAAAA"},
};

std::shared_ptr<UILabel> label(CGFloat size, const char* color) {
  auto made = UIView::make<UILabel>();
  made->setFont(UIFont::systemFontOfSize(size));
  made->setTextColor(colorWithHex(color));
  return made;
}

}  // namespace

void NewFaultPairCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(colorWithHex("#f3f5f7"));
  card_ = UIView::make<UIView>();
  card_->setBackgroundColor(UIColor::whiteColor());
  contentView()->addSubview(card_);
  imgStatus_ = UIView::make<UIImageView>(CGRectMake(kSide, 12, 20, 20));
  labStatus_ = label(15, kDefaultColor);
  labTime_ = label(13, "#AAAAAA");
  labTime_->setTextAlignment(NSTextAlignment::Right);
  labDesc_ = label(14, kDefaultColor);
  // Zero lifts the line limit, so a long description wraps instead of being cut off.
  labDesc_->setNumberOfLines(0);
  labPhone_ = label(13, kDefaultColor);
  labName_ = label(13, kDefaultColor);
  viLine_ = UIView::make<UIView>();
  viLine_->setBackgroundColor(colorWithHex("#e5e5e5"));
  for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
           imgStatus_, labStatus_, labTime_, viLine_, labDesc_, labPhone_, labName_}) {
    card_->addSubview(view);
  }
}

// With a null entity, or a field without a value, the captions stay and the text after them is
// empty.
void NewFaultPairCell::setEntity(const std::shared_ptr<FaultPairModel>& entity) {
  entity_ = entity;
  const std::string status = entity ? entity->newestStepText("status").value_or("") : "";
  labStatus_->setText(status);
  labTime_->setText(entity ? entity->dateTime().value_or("") : "");
  labDesc_->setText("报修描述：" + (entity ? entity->content().value_or("") : std::string()));
  labPhone_->setText("电话: " + (entity ? entity->phone().value_or("") : std::string()));
  labName_->setText("姓名: " + (entity ? entity->userName().value_or("") : std::string()));
  // Every row starts from the defaults: a reused row must not keep the
  // look of the record it showed before.
  const Look* look = nullptr;
  for (const auto& candidate : kLooks) {
    if (status == candidate.status) look = &candidate;
  }
  imgStatus_->setImage(look ? UIImage::imageNamed(look->icon) : nullptr);
  labStatus_->setTextColor(colorWithHex(look ? look->statusColor : kDefaultColor));
  const auto text = colorWithHex(look ? look->textColor : kDefaultColor);
  labDesc_->setTextColor(text);
  labPhone_->setTextColor(text);
  labName_->setTextColor(text);
  // The new description may need another height, which moves the phone and the name.
  setNeedsLayout();
}

// Never less than 18 points, so an empty description still holds one line's place. At a width of
// 375 the text wraps at 345, as the 15-point margin is taken off on both sides.
CGFloat NewFaultPairCell::descriptionHeight(CGFloat width) const {
  return std::max<CGFloat>(kLineHeight,
                           platform::boundingSizeOfText(labDesc_->text(), *labDesc_->font(),
                                                        CGSizeMake(width - 2 * kSide, 0))
                               .height);
}

CGSize NewFaultPairCell::sizeThatFits(CGSize size) const {
  const CGFloat width = size.width > 0 ? size.width : bounds().width();
  // With a one-line description of 18 the sum is 44 + 18 + 8 + 18 + 12 + 10 = 110: the card takes
  // 100 and the band the last 10.
  return {width, kDescTop + descriptionHeight(width) + kGap + kLineHeight + 12 + kBand};
}

void NewFaultPairCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat width = bounds().width();
  const CGFloat descHeight = descriptionHeight(width);
  card_->setFrame(CGRectMake(0, 0, width, bounds().height() - kBand));
  labStatus_->setFrame(CGRectMake(kSide + 27, 12, 120, 20));
  // At a width of 375 the status ends at 162 and the time runs from 180 to 360.
  labTime_->setFrame(CGRectMake(width - kSide - 180, 12, 180, 20));
  viLine_->setFrame(CGRectMake(kSide, 37, width - 2 * kSide, 0.5));
  labDesc_->setFrame(CGRectMake(kSide, kDescTop, width - 2 * kSide, descHeight));
  const CGFloat rowTop = kDescTop + descHeight + kGap;
  labPhone_->setFrame(CGRectMake(kSide, rowTop, width / 2 - kSide, kLineHeight));
  labName_->setFrame(CGRectMake(width / 2, rowTop, width / 2 - kSide, kLineHeight));
}
