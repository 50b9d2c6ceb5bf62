/*
 * Creates four labels once, fills them from the order's model and places them by their measured
 * sizes. Text and geometry are kept apart: setModel() only marks the layout as stale, and
 * layoutSubviews() measures whatever the labels hold at that time. setUp() has to run before
 * either, because both use the labels without a null check.
 */
#include "payments/RechargeSuccessView.h"

#include "payments/PaymentText.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

RechargeSuccessView::~RechargeSuccessView() = default;

void RechargeSuccessView::setUp() {
  UIView::setUp();
  infoLabel_ = payments::centredLabel(18, "#252525");
  orderLabel_ = payments::centredLabel(15, "#252525");
  payTipLabel_ = payments::centredLabel(15, "#686868");
  moneyLabel_ = payments::centredLabel(15, "#ff0808");
  for (const auto& label : {infoLabel_, orderLabel_, payTipLabel_, moneyLabel_}) addSubview(label);
}

void RechargeSuccessView::setModel(std::shared_ptr<RechargeResultModel> model) {
  if (!model) return;
  model_ = std::move(model);
  using platform::text::format;
  infoLabel_->setText(kHeading);
  orderLabel_->setText(format(kOrderFormat, model_->orderId().value_or("")));
  // The trade type is text but is compared as a number; whatever does not read as 2 gets the
  // consumption caption.
  const bool recharge = platform::text::integerValue(model_->tradeType().value_or("")) == 2;
  payTipLabel_->setText(recharge ? kRechargeCaption : kConsumeCaption);
  moneyLabel_->setText("￥" + model_->money().value_or(""));
  setNeedsLayout();
}

void RechargeSuccessView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGFloat width = bounds().size.width;
  const CGSize info = payments::oneLineSize(*infoLabel_, width, 18);
  infoLabel_->setFrame(CGRectMake((width - info.width) / 2, 20, info.width, info.height));
  // Each row hangs on the measured height of the one above: a heading 22 high puts the order
  // number at 20 + 22 + 10 = 52.
  const CGFloat orderTop = 20 + info.height + 10;
  const CGSize order = payments::oneLineSize(*orderLabel_, width, 15);
  orderLabel_->setFrame(CGRectMake((width - order.width) / 2, orderTop, order.width, order.height));
  const CGFloat moneyTop = orderTop + order.height + 10;
  const CGSize tip = payments::oneLineSize(*payTipLabel_, width, 15);
  const CGSize money = payments::oneLineSize(*moneyLabel_, width, 15);
  // Caption and amount are centred as one block: in a width of 320, a caption of 75 and an amount
  // of 45 give left = 100, and the amount starts at 175.
  const CGFloat left = (width - tip.width - money.width) / 2;
  payTipLabel_->setFrame(CGRectMake(left, moneyTop, tip.width, tip.height));
  moneyLabel_->setFrame(CGRectMake(left + tip.width, moneyTop, money.width, money.height));
}
