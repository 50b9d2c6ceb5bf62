/*
 * Shows one recharge bill as four labels on a white card. setUp() builds the views, setEntity()
 * writes a bill's texts into them, and layoutSubviews() places them from the row's width, so texts
 * and frames can change independently.
 */
#include "bathcard/BathBillCell.h"

#include "base/TLMoneyText.h"
#include "bathcard/BathBill.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// The clear background lets the card's white show behind the text.
std::shared_ptr<UILabel> makeLabel(CGFloat size, const char* hex) {
  auto label = UIView::make<UILabel>();
  label->setFont(UIFont::systemFontOfSize(size));
  label->setTextColor(colorWithHex(hex));
  label->setBackgroundColor(UIColor::clearColor());
  return label;
}

}  // namespace

BathBillCell::BathBillCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

BathBillCell::~BathBillCell() = default;

void BathBillCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  vi_bac_ = UIView::make<UIView>();
  vi_bac_->setBackgroundColor(UIColor::whiteColor());
  vi_bac_->layer()->setBorderWidth(1);
  vi_bac_->layer()->setBorderColor(colorWithHex("#e5e5e5"));
  contentView()->addSubview(vi_bac_);
  lab_orderId_ = makeLabel(15, "#252525");
  lab_time_ = makeLabel(13, "#aaaaaa");
  lab_studentNum_ = makeLabel(13, "#686868");
  lab_money_ = makeLabel(20, "#ff9800");
  lab_money_->setTextAlignment(NSTextAlignment::Right);
  // The labels are children of the card, so their frames count from the card's corner and not the
  // row's.
  for (const auto& label : {lab_orderId_, lab_time_, lab_studentNum_, lab_money_}) {
    vi_bac_->addSubview(label);
  }
}

void BathBillCell::setEntity(std::shared_ptr<BillModel> entity) {
  entity_ = std::move(entity);
  // Null is stored, and the labels are left untouched.
  if (!entity_) return;
  // Shown as the server writes it, but only when it is money in yuan.
  const std::string amount = entity_->amout().value_or("");
  // readYuanText() only tests the amount here; the text shown is the server's own. An accepted
  // "5.00" becomes "￥5.00", while a rejected text gives way to kUnreadableMoneyText without the
  // sign.
  lab_money_->setText(talvenor::readYuanText(amount) ? platform::text::format("￥%@", amount)
                                                     : std::string(talvenor::kUnreadableMoneyText));
  lab_time_->setText(entity_->time().value_or(""));
  lab_orderId_->setText(platform::text::format("订单号: %@", entity_->billId().value_or("")));
  lab_studentNum_->setText(platform::text::format("学号: %@", entity_->stuentNum().value_or("")));
}

void BathBillCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat width = bounds().size.width - 20;
  // The card starts 10 points down and ends at 108, the row's bottom edge, so the gap between two
  // cards is the top margin of the lower one.
  vi_bac_->setFrame(CGRectMake(10, 10, width, kHeight - 10));
  lab_orderId_->setFrame(CGRectMake(12, 12, width - 130, 20));
  // Ends 12 points before the card's right edge: on a 320-point row the card is 300 wide and the
  // amount runs from 170 to 288.
  lab_money_->setFrame(CGRectMake(width - 130, 12, 118, 24));
  lab_studentNum_->setFrame(CGRectMake(12, 42, width - 24, 18));
  lab_time_->setFrame(CGRectMake(12, 68, width - 24, 18));
}
