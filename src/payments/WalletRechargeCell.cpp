/*
 * Draws one bill as two lines of text over a thin divider. The labels are made once in setUp(),
 * placed by layoutSubviews() and filled by setModel(). A table reuses cells, so what setModel()
 * does not overwrite stays from the row shown before.
 */
#include "payments/WalletRechargeCell.h"

#include "payments/WalletBill.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

WalletRechargeCell::WalletRechargeCell(Key key, UITableViewCellStyle style,
                                       std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

WalletRechargeCell::~WalletRechargeCell() = default;

void WalletRechargeCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::whiteColor());
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  // Makes a label and adds it to the content view, so the calls below differ only in size, colour
  // and alignment.
  auto label = [&](CGFloat size, const char* colour, NSTextAlignment alignment) {
    auto made = UIView::make<UILabel>();
    made->setFont(UIFont::systemFontOfSize(size));
    made->setTextColor(colorWithHex(colour));
    made->setTextAlignment(alignment);
    contentView()->addSubview(made);
    return made;
  };
  typeLabel_ = label(14, "#252525", NSTextAlignment::Left);
  orderNumberLabel_ = label(12, "#888888", NSTextAlignment::Left);
  timeLabel_ = label(12, "#888888", NSTextAlignment::Right);
  moneyLabel_ = label(14, "#f15353", NSTextAlignment::Right);
  giftMoneyLabel_ = label(12, "#f15353", NSTextAlignment::Right);
  lineView_ = UIView::make<UIView>();
  lineView_->setBackgroundColor(colorWithHex("#d7d7d7"));
  contentView()->addSubview(lineView_);
}

// Each line is split unevenly, with the two labels meeting exactly. At a width of 320, half is
// 145: the type runs from 15 to 190 and the amount from 190 to 305, while the order number ends
// and the time begins at 180.
void WalletRechargeCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat w = bounds().width();
  const CGFloat half = (w - 30) / 2;
  typeLabel_->setFrame({{15, 8}, {half + 30, 20}});
  moneyLabel_->setFrame({{w - 15 - half + 30, 8}, {half - 30, 20}});
  orderNumberLabel_->setFrame({{15, 30}, {half + 20, 18}});
  timeLabel_->setFrame({{w - 15 - half + 20, 30}, {half - 20, 18}});
  // The gift text stands under the amount when a recharge row carries one.
  giftMoneyLabel_->setFrame({{w - 15 - half, 30}, {half, 18}});
  // The divider fills the last half point of the row, from 55.5 to 56.
  lineView_->setFrame({{0, kHeight - 0.5}, {w, 0.5}});
}

void WalletRechargeCell::setModel(std::shared_ptr<WalletRechargeModel> model) {
  model_ = std::move(model);
  // A null model leaves the earlier texts standing.
  if (!model_) return;
  typeLabel_->setText("类型:" + model_->type_name().value_or(""));
  orderNumberLabel_->setText("订单号:" + model_->order_id().value_or(""));
  timeLabel_->setText(model_->time().value_or(""));
  // The type is read only here, so setType() alone changes nothing on screen. Any type but 1 is
  // worded as a consumption.
  if (type_ == 1) {
    moneyLabel_->setText("金额:" + model_->absoluteYuanText());
  } else {
    moneyLabel_->setText("消费:" + model_->absoluteYuanText());
    giftMoneyLabel_->setText("");
  }
}
