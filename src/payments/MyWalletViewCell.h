// MyWalletViewCell: the wallet row the personal page hosts as "walletCell":
// the balance (its owner sets the text) over "余额" in the left quarter and
// three tap areas, "充值", "账单" and "优惠券", each reported to the
// delegate; without a delegate a tap does nothing. It reads no data itself.
//
// Ownership: a view (UIView::make), owned by its table; the delegate is
// held weakly. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class UIImageView;
class UILabel;

class MyWalletViewCellDelegate {
 public:
  virtual ~MyWalletViewCellDelegate() = default;
  virtual void tapRechargeDelegateAction() = 0;
  virtual void tapBillDelegateAction() = 0;
  virtual void tapTicketDelegateAction() = 0;
};

class MyWalletViewCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "walletCell";

  MyWalletViewCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~MyWalletViewCell() override;

  void setDelegate(std::weak_ptr<MyWalletViewCellDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::shared_ptr<UILabel>& remainingnumberLabel() const { return remainingnumberLabel_; }
  const std::shared_ptr<UIView>& containRechargeView() const { return containRechargeView_; }
  const std::shared_ptr<UIView>& containBillView() const { return containBillView_; }
  const std::shared_ptr<UIView>& containTicketView() const { return containTicketView_; }

  void tapRechargeAction();
  void tapBillAction();
  void tapTicketAction();

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  struct Entry {
    std::shared_ptr<UILabel> label;
    std::shared_ptr<UIImageView> icon;
  };
  Entry makeEntry(const char* title, const char* image);

  std::weak_ptr<MyWalletViewCellDelegate> delegate_;
  std::shared_ptr<UILabel> remainingnumberLabel_;
  std::shared_ptr<UILabel> remainingLabel_;
  Entry recharge_, bill_, ticket_;
  std::shared_ptr<UIView> containRechargeView_;
  std::shared_ptr<UIView> containBillView_;
  std::shared_ptr<UIView> containTicketView_;
};
