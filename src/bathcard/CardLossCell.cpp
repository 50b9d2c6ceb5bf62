/*
 * Draws one loss report and works out its row height before the row exists. setEntity() fills the
 * labels and asks for a layout; layoutSubviews() then places them, measuring the description
 * again. cellHeight() repeats that arithmetic from the report alone, sharing description(),
 * descHeight() and the constants, so a change of spacing has to be made in both places or the card
 * and its texts no longer fit.
 */
#include "bathcard/CardLossCell.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "repairs/FaultPairModel.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kSide = 15;
constexpr CGFloat kTitleHeight = 40;
constexpr CGFloat kPad = 10;
constexpr CGFloat kLineHeight = 15;
constexpr CGFloat kLineGap = 6;
constexpr CGFloat kIconSide = 50;
constexpr CGFloat kGapBelow = 10;

// A report without steps, or whose newest step lacks a status, yields an empty title.
std::string newestStatus(const FaultPairModel& entity) {
  return entity.newestStepText("status").value_or("");
}

// The newest step's message stands for the report's own once there are steps.
std::string description(const FaultPairModel& entity) {
  // Only a missing message falls back to the report's own; one that is present but empty is used
  // as it is.
  if (auto message = entity.newestStepText("message")) return *message;
  return entity.message().value_or("");
}

std::string contact(const FaultPairModel& entity) {
  const auto& holder = entity.loss_name();
  // Here an empty name counts as missing, so the user name steps in for it.
  return holder && !holder->empty() ? *holder : entity.userName().value_or("");
}

// The description leaves room for the finished picture at the card's right.
CGFloat descWidth(CGFloat width) {
  // At width 375 this is 375 - 30 - 50 - 10 = 285.
  return width - 2 * kSide - kIconSide - kPad;
}

CGFloat descHeight(const std::string& text, CGFloat width) {
  // Zero tells the callers to drop the gap under the description too.
  if (text.empty()) return 0;
  // Rounded up so a fractional height doesn't clip the last line. The font size must stay that of
  // descLabel_, or the measured lines differ from the drawn ones.
  return std::ceil(platform::boundingSizeOfText(text, *UIFont::systemFontOfSize(12),
                                                CGSizeMake(descWidth(width), 1000))
                       .height);
}

std::shared_ptr<UILabel> lossLabel(CGFloat size, const char* color) {
  auto made = UIView::make<UILabel>();
  made->setFont(UIFont::systemFontOfSize(size));
  made->setTextColor(colorWithHex(color));
  made->setBackgroundColor(UIColor::clearColor());
  return made;
}

}  // namespace

CardLossCell::CardLossCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

CardLossCell::~CardLossCell() = default;

void CardLossCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  statusLabel_ = lossLabel(15, "#252525");
  timeLabel_ = lossLabel(12, "#999999");
  timeLabel_->setTextAlignment(NSTextAlignment::Right);
  cardView_ = UIView::make<UIView>();
  cardView_->setBackgroundColor(UIColor::whiteColor());
  topLine_ = UIView::make<UIView>();
  bottomLine_ = UIView::make<UIView>();
  for (const auto& line : {topLine_, bottomLine_}) {
    line->setBackgroundColor(colorWithHex("#d7d7d7"));
    cardView_->addSubview(line);
  }
  descLabel_ = lossLabel(12, "#686868");
  // Zero means no line limit, matching the wrapped height descHeight() measures.
  descLabel_->setNumberOfLines(0);
  phoneLabel_ = lossLabel(12, "#686868");
  contactLabel_ = lossLabel(12, "#686868");
  finishedView_ = UIView::make<UIImageView>();
  finishedView_->setImage(UIImage::imageNamed(kFinishedImage));
  finishedView_->setHidden(true);
  for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
           descLabel_, phoneLabel_, contactLabel_, finishedView_}) {
    cardView_->addSubview(view);
  }
  for (const auto& view :
       std::initializer_list<std::shared_ptr<UIView>>{statusLabel_, timeLabel_, cardView_}) {
    contentView()->addSubview(view);
  }
}

void CardLossCell::setEntity(const std::shared_ptr<FaultPairModel>& entity) {
  entity_ = entity;
  // Rows are reused, so a null report blanks the texts instead of leaving the previous ones.
  const std::string status = entity ? newestStatus(*entity) : std::string();
  statusLabel_->setText(status);
  timeLabel_->setText(entity ? entity->dateTime().value_or("") : "");
  descLabel_->setText(entity ? description(*entity) : std::string());
  phoneLabel_->setText("电 话:" + (entity ? entity->phone().value_or("") : std::string()));
  contactLabel_->setText("联系人:" + (entity ? contact(*entity) : std::string()));
  // Set on every call, so a reused row loses the picture when its new status is any other text.
  finishedView_->setHidden(status != kFinishedStatus);
  setNeedsLayout();
}

CGFloat CardLossCell::cellHeight(const FaultPairModel& entity) {
  // Measured at the screen's width while layoutSubviews() uses the row's own; the two agree only
  // in a table as wide as the screen.
  const CGFloat width = UIScreen::mainScreen()->bounds().size.width;
  const CGFloat desc = descHeight(description(entity), width);
  // A description 15 high gives 10 + 15 + 6 + 15 + 6 + 15 + 10 = 77 and a row of 40 + 77 + 10 =
  // 127. Without one the sum is 56, so the picture's minimum of 70 applies and the row is 120.
  const CGFloat card =
      kPad + (desc > 0 ? desc + kLineGap : 0) + kLineHeight + kLineGap + kLineHeight + kPad;
  return kTitleHeight + std::max(card, kIconSide + 2 * kPad) + kGapBelow;
}

void CardLossCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat width = bounds().width();
  // At width 375 the status runs from 15 to 230, exactly where the time begins.
  statusLabel_->setFrame(CGRectMake(kSide, 12, width - 2 * kSide - 130, 18));
  timeLabel_->setFrame(CGRectMake(width - kSide - 130, 12, 130, 18));
  // Takes cellHeight()'s additions off again: a row of 127 leaves a card of 77.
  const CGFloat cardHeight = bounds().height() - kTitleHeight - kGapBelow;
  cardView_->setFrame(CGRectMake(0, kTitleHeight, width, cardHeight));
  topLine_->setFrame(CGRectMake(0, 0, width, 0.5));
  bottomLine_->setFrame(CGRectMake(0, cardHeight - 0.5, width, 0.5));
  const CGFloat desc = descHeight(descLabel_->text(), width);
  descLabel_->setFrame(CGRectMake(kSide, kPad, descWidth(width), desc));
  const CGFloat phoneTop = kPad + (desc > 0 ? desc + kLineGap : 0);
  phoneLabel_->setFrame(CGRectMake(kSide, phoneTop, descWidth(width), kLineHeight));
  contactLabel_->setFrame(
      CGRectMake(kSide, phoneTop + kLineHeight + kLineGap, descWidth(width), kLineHeight));
  // Centred in the card: a height of 70 puts the top at 10. At width 375 the left edge is 310, 10
  // points past the description's end at 300.
  finishedView_->setFrame(
      CGRectMake(width - kSide - kIconSide, (cardHeight - kIconSide) / 2, kIconSide, kIconSide));
}
