// BathCardLossCell: one card-loss report in the list, a 150-point row: a
// white card with a rounded "#e5e5e5" rim holding the status icon, the
// newest step's status, the report's time, "电话: …" and "姓名: …". The
// status picks the icon and its colour ("已提交" orange, "未通过" red,
// "处理完毕" green, exact texts); any other status, or none, shows the
// row's own defaults, so a reused row never keeps another report's look.
//
// Ownership: shared; reused by the list's table. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UITableViewCell.h"

class FaultPairModel;
class UIImageView;
class UILabel;

class BathCardLossCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "bathCardLossCell";
  static constexpr CGFloat kHeight = 150;
  // The look of a status the table does not name.
  static constexpr const char* kDefaultIcon = "bath_icon_loss";
  static constexpr const char* kDefaultColor = "#535353";

  using UITableViewCell::UITableViewCell;

  void setEntity(const std::shared_ptr<FaultPairModel>& entity);
  const std::shared_ptr<FaultPairModel>& entity() const { return entity_; }

  const std::shared_ptr<UIView>& vi_bac() const { return viBac_; }
  const std::shared_ptr<UIImageView>& img_status() const { return imgStatus_; }
  const std::shared_ptr<UILabel>& lab_status() const { return labStatus_; }
  const std::shared_ptr<UILabel>& lab_time() const { return labTime_; }
  const std::shared_ptr<UILabel>& lab_phone() const { return labPhone_; }
  const std::shared_ptr<UILabel>& lab_name() const { return labName_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<FaultPairModel> entity_;
  std::shared_ptr<UIView> viBac_, line_;
  std::shared_ptr<UIImageView> imgStatus_;
  std::shared_ptr<UILabel> labStatus_, labTime_, labPhone_, labName_;
};
