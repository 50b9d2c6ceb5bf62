/*
 * Shows one card-loss report on a rounded card and lets its newest status choose the icon and text
 * colour. setUp() builds the views and ends by calling setEntity() with no report; later calls
 * replace the texts and the look together. layoutSubviews() derives the card from the row's bounds
 * and places everything else inside it.
 */
#include "bathcard/BathCardLossCell.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "repairs/FaultPairModel.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kSide = 10;
constexpr CGFloat kInset = 15;

struct LossLook {
  const char* status;
  const char* icon;
  const char* color;
};
// Texts are compared whole, so a status with an extra space or other wording finds no entry. A new
// status needs one entry here and an icon of that name.
constexpr LossLook kLossLooks[] = {
    {"已提交", "bath_icon_loss_submit", "#ff9800"},
    {"未通过", "bath_icon_loss_fail", "#ed4c59"},
    {"处理完毕", "bath_icon_loss_ok", "#6BC277"},
};

std::shared_ptr<UILabel> lossLabel(CGFloat size, const char* color) {
  auto made = UIView::make<UILabel>();
  made->setFont(UIFont::systemFontOfSize(size));
  made->setTextColor(colorWithHex(color));
  return made;
}

}  // namespace

void BathCardLossCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  viBac_ = UIView::make<UIView>();
  viBac_->setBackgroundColor(UIColor::whiteColor());
  viBac_->layer()->setCornerRadius(5);
  // Clips the card's children to its rounded corners.
  viBac_->layer()->setMasksToBounds(true);
  viBac_->layer()->setBorderWidth(1);
  viBac_->layer()->setBorderColor(colorWithHex("#e5e5e5"));
  contentView()->addSubview(viBac_);
  imgStatus_ = UIView::make<UIImageView>();
  labStatus_ = lossLabel(17, kDefaultColor);
  labTime_ = lossLabel(13, "#999999");
  labTime_->setTextAlignment(NSTextAlignment::Right);
  line_ = UIView::make<UIView>();
  line_->setBackgroundColor(colorWithHex("#e5e5e5"));
  labPhone_ = lossLabel(15, kDefaultColor);
  labName_ = lossLabel(15, kDefaultColor);
  // The list's type is spelled out because the views have different pointer types, from which a
  // plain braced list could not deduce one.
  for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
           imgStatus_, labStatus_, labTime_, line_, labPhone_, labName_}) {
    viBac_->addSubview(view);
  }
  // Has to come last, since it writes into the labels and the icon made above. It gives the row
  // its default look before a report is set.
  setEntity(nullptr);
}

void BathCardLossCell::setEntity(const std::shared_ptr<FaultPairModel>& entity) {
  entity_ = entity;
  // A missing report and a report without a status both give the empty text, which matches no
  // entry in kLossLooks.
  const std::string status = entity ? entity->newestStepText("status").value_or("") : "";
  labStatus_->setText(status);
  labTime_->setText(entity ? entity->dateTime().value_or("") : "");
  // Without a report or a phone number the caption stands alone; the name below works the same
  // way.
  labPhone_->setText("电话: " + (entity ? entity->phone().value_or("") : std::string()));
  labName_->setText("姓名: " + (entity ? entity->loss_name().value_or("") : std::string()));
  // From the defaults every time: a reused row must not keep the look of
  // the report it showed before.
  const LossLook* look = nullptr;
  // Runs through the whole table without stopping; the statuses differ, so at most one entry
  // matches. "未通过", for example, leaves look at the second entry.
  for (const auto& candidate : kLossLooks) {
    if (status == candidate.status) look = &candidate;
  }
  imgStatus_->setImage(UIImage::imageNamed(look ? look->icon : kDefaultIcon));
  labStatus_->setTextColor(colorWithHex(look ? look->color : kDefaultColor));
  setNeedsLayout();
}

void BathCardLossCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat width = bounds().width() - 2 * kSide;
  // The only gap above or below the card is at its top: in a 150-point row it is 140 high and
  // reaches the row's bottom.
  viBac_->setFrame(CGRectMake(kSide, kSide, width, bounds().height() - kSide));
  imgStatus_->setFrame(CGRectMake(kInset, 14, 24, 24));
  labStatus_->setFrame(CGRectMake(kInset + 32, 14, 120, 24));
  // Counted from the right edge: on a 320-point row the card is 300 wide, so the time starts at
  // 115 and ends at 285, 15 points inside the card.
  labTime_->setFrame(CGRectMake(width - kInset - 170, 14, 170, 24));
  line_->setFrame(CGRectMake(kInset, 52, width - 2 * kInset, 1));
  labPhone_->setFrame(CGRectMake(kInset, 66, width - 2 * kInset, 22));
  labName_->setFrame(CGRectMake(kInset, 98, width - 2 * kInset, 22));
}
