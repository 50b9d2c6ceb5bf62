#include "payments/PayResultView.h"

#include <cmath>

#include "payments/PaymentText.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

PayResultView::~PayResultView() = default;

void PayResultView::setUp() {
  UIView::setUp();
  infoLabel_ = payments::centredLabel(18, "#252525");
  orderLabel_ = payments::centredLabel(15, "#252525");
  moneyLabel_ = payments::centredLabel(15, "#ff0808");
  for (const auto& label : {infoLabel_, orderLabel_, moneyLabel_}) addSubview(label);
  promptImageview_ = UIView::make<UIImageView>(UIImage::imageNamed(kPromptImage));
  promptImageview_->setHidden(true);
  addSubview(promptImageview_);
  setClipsToBounds(false);
}

void PayResultView::setModel(std::shared_ptr<RechargeResultModel> model) {
  if (!model) return;
  model_ = std::move(model);
  infoLabel_->setText(model_->message().value_or(""));
  orderLabel_->setText(platform::text::format(kOrderFormat, model_->orderId().value_or("")));
  moneyLabel_->setText("￥" + payments::twoDecimals(model_->money().value_or("")));
  promptImageview_->setHidden(!model_->show());
  layoutSubviews();
}

void PayResultView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGFloat width = bounds().size.width;
  const CGSize info = payments::oneLineSize(*infoLabel_, width - 20, 18);
  infoLabel_->setFrame(CGRectMake((width - info.width) / 2, 0, info.width, info.height));
  const CGSize order = payments::oneLineSize(*orderLabel_, width, 15);
  const CGFloat orderTop = info.height + 10;
  orderLabel_->setFrame(CGRectMake((width - order.width) / 2, orderTop, order.width, order.height));
  const CGSize money = payments::oneLineSize(*moneyLabel_, width, 15);
  const CGFloat moneyTop = orderTop + order.height + 10;
  moneyLabel_->setFrame(CGRectMake((width - money.width) / 2, moneyTop, money.width, money.height));
  promptImageview_->setFrame(
      CGRectMake(10, moneyTop + money.height + kPromptGap, width - 20, (width - 20) * 188 / 640));

  // The running sum is cut to whole points at each step, as the phone did.
  CGFloat height = std::floor(info.height);
  for (CGFloat step : {CGFloat(10), order.height, CGFloat(10), money.height}) {
    height = std::floor(height + step);
  }
  CGRect frame = this->frame();
  if (frame.size.height != height) {
    frame.size.height = height;
    setFrame(frame);
  }
}
