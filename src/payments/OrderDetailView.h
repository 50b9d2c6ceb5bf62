// OrderDetailView: the order summary at the top of the order payment page,
// five labels: the order information line, the amount to pay, the order
// number, the order amount and the discount. The phone loaded it from an
// interface file; viewFromNIB() builds the same view in code, laid out for
// the full screen width by 138 points. showAmounts() writes the four amount
// lines a page shows, each amount red at its first occurrence.
//
// Ownership: a view, owned by its page. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class RechargeResultModel;
class UILabel;

class OrderDetailView : public UIView {
 public:
  static constexpr CGFloat kHeight = 138;
  // The order information line as the view is made.
  static constexpr const char* kOrderInfoText = "订单信息";
  static constexpr const char* kTotalFormat = "支付金额: %@ 元";
  static constexpr const char* kNumberFormat = "订单编号: %@";
  static constexpr const char* kOriginalFormat = "订单金额: %@ 元";
  static constexpr const char* kPrivilegeFormat = "优惠金额: %@ 元";

  static std::shared_ptr<OrderDetailView> viewFromNIB();
  using UIView::UIView;
  ~OrderDetailView() override;

  // reality_money, orderId, order_money and coupon_money of `model`.
  void showAmounts(const RechargeResultModel& model);

  const std::shared_ptr<UILabel>& orderInfo() const { return orderInfo_; }
  const std::shared_ptr<UILabel>& totalMoney() const { return totalMoney_; }
  const std::shared_ptr<UILabel>& orderNumber() const { return orderNumber_; }
  const std::shared_ptr<UILabel>& originalMoney() const { return originalMoney_; }
  const std::shared_ptr<UILabel>& privilegeMoney() const { return privilegeMoney_; }

  // Kept only; the view reads nothing from it.
  const std::shared_ptr<RechargeResultModel>& model() const { return model_; }
  void setModel(std::shared_ptr<RechargeResultModel> model) { model_ = std::move(model); }

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> orderInfo_, totalMoney_, orderNumber_, originalMoney_, privilegeMoney_;
  std::shared_ptr<RechargeResultModel> model_;
};
