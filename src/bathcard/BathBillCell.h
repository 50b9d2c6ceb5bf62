// BathBillCell: one bath-card recharge bill, 108 points high, on a bordered
// white card: "订单号: …", the time, "学号: …" and the amount "￥…" exactly
// as the server sends it.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class BillModel;
class UILabel;

class BathBillCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "bathBillCell";
  static constexpr CGFloat kHeight = 108;

  BathBillCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~BathBillCell() override;

  void setEntity(std::shared_ptr<BillModel> entity);
  const std::shared_ptr<BillModel>& entity() const { return entity_; }

  // The row's white card with its 1 pt "#e5e5e5" rim; the labels lie on it.
  const std::shared_ptr<UIView>& vi_bac() const { return vi_bac_; }
  const std::shared_ptr<UILabel>& lab_money() const { return lab_money_; }
  const std::shared_ptr<UILabel>& lab_orderId() const { return lab_orderId_; }
  const std::shared_ptr<UILabel>& lab_studentNum() const { return lab_studentNum_; }
  const std::shared_ptr<UILabel>& lab_time() const { return lab_time_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<BillModel> entity_;
  std::shared_ptr<UIView> vi_bac_;
  std::shared_ptr<UILabel> lab_money_, lab_orderId_, lab_studentNum_, lab_time_;
};
