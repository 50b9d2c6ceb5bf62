// PayResultView: the block a payment page shows in place of its form once
// the payment has ended: the message ("支付成功", "支付取消", "支付失败" or the
// server's words) on one line within W - 20, the order number and the amount
// as "￥" with two decimals. With the model's `show` set, the bath-card
// prompt picture ("waterCardPropt.png", 640 × 188) lies 30 points under the
// amount, 10 from either side: outside the view's own height, which covers
// the three lines only, so the owner must not clip it.
//
// setModel() lays the view out at once (its height follows the texts).
//
// Ownership: a view, owned by its page's result container; it keeps the
// model it was given last (a null model changes nothing). Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class RechargeResultModel;
class UIImageView;
class UILabel;

class PayResultView : public UIView {
 public:
  static constexpr const char* kOrderFormat = "订单号：%@";
  static constexpr const char* kPromptImage = "waterCardPropt.png";
  static constexpr CGFloat kPromptGap = 30;

  using UIView::UIView;
  ~PayResultView() override;

  const std::shared_ptr<RechargeResultModel>& model() const { return model_; }
  void setModel(std::shared_ptr<RechargeResultModel> model);

  void layoutSubviews() override;

  const std::shared_ptr<UILabel>& infoLabel() const { return infoLabel_; }
  const std::shared_ptr<UILabel>& orderLabel() const { return orderLabel_; }
  const std::shared_ptr<UILabel>& moneyLabel() const { return moneyLabel_; }
  const std::shared_ptr<UIImageView>& promptImageview() const { return promptImageview_; }

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> infoLabel_, orderLabel_, moneyLabel_;
  std::shared_ptr<UIImageView> promptImageview_;
  std::shared_ptr<RechargeResultModel> model_;
};
