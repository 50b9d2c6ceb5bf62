// RechargeSuccessView: the "order submitted" summary at the top of a payment
// page: "订单提交成功", the order number, and the amount with a caption that
// says whether the money tops something up (trade type 2) or pays for
// something. setModel() writes the texts; the labels are sized at the next
// layout pass, the caption and the amount centred side by side.
//
// Ownership: a view, owned by its page; it keeps the model it was given
// last (a null model changes nothing). Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class RechargeResultModel;
class UILabel;

class RechargeSuccessView : public UIView {
 public:
  static constexpr const char* kHeading = "订单提交成功";
  static constexpr const char* kOrderFormat = "订单号：%@";
  static constexpr const char* kRechargeCaption = "充值金额：";
  static constexpr const char* kConsumeCaption = "消费金额：";

  using UIView::UIView;
  ~RechargeSuccessView() override;

  const std::shared_ptr<RechargeResultModel>& model() const { return model_; }
  void setModel(std::shared_ptr<RechargeResultModel> model);

  void layoutSubviews() override;

  const std::shared_ptr<UILabel>& infoLabel() const { return infoLabel_; }
  const std::shared_ptr<UILabel>& orderLabel() const { return orderLabel_; }
  const std::shared_ptr<UILabel>& payTipLabel() const { return payTipLabel_; }
  const std::shared_ptr<UILabel>& moneyLabel() const { return moneyLabel_; }

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> infoLabel_, orderLabel_, payTipLabel_, moneyLabel_;
  std::shared_ptr<RechargeResultModel> model_;
};
