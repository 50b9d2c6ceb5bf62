// WalletRechargeCell: one row of the wallet bills, 56 points high: "类型:"
// and the kind's name, "订单号:" and the order number, the time as sent,
// and the amount's size in yuan, "金额:" for a recharge row (type 1) or
// "消费:" for a consumption row (type 2), which also clears the gift text.
// Set the type before the model.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class UILabel;
class WalletRechargeModel;

class WalletRechargeCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "rechargeCell";
  static constexpr CGFloat kHeight = 56;

  WalletRechargeCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~WalletRechargeCell() override;

  void setType(int type) { type_ = type; }
  void setModel(std::shared_ptr<WalletRechargeModel> model);

  const std::shared_ptr<UILabel>& typeLabel() const { return typeLabel_; }
  const std::shared_ptr<UILabel>& orderNumberLabel() const { return orderNumberLabel_; }
  const std::shared_ptr<UILabel>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<UILabel>& moneyLabel() const { return moneyLabel_; }
  const std::shared_ptr<UILabel>& giftMoneyLabel() const { return giftMoneyLabel_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  int type_ = 1;
  std::shared_ptr<WalletRechargeModel> model_;
  std::shared_ptr<UILabel> typeLabel_, orderNumberLabel_, timeLabel_, moneyLabel_, giftMoneyLabel_;
  std::shared_ptr<UIView> lineView_;
};
