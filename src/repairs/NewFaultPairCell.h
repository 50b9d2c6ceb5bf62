// NewFaultPairCell: one repair in the list: the newest step's status with
// its icon, the submission time, the description, the phone and the name.
// The status picks the icon and colours ("已提交" orange, "正在处理" green,
// "处理完毕" all grey); any other status, or none, shows the row's own
// defaults, so a reused row never keeps what its former record showed.
// Its fitting height (sizeThatFits) follows the description's lines.
//
// Ownership: shared; reused by the list's table. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UITableViewCell.h"

class FaultPairModel;
class UIImageView;
class UILabel;

class NewFaultPairCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "faultPairCell";
  static constexpr const char* kDefaultColor = "#535353";

  using UITableViewCell::UITableViewCell;

  void setEntity(const std::shared_ptr<FaultPairModel>& entity);
  const std::shared_ptr<FaultPairModel>& entity() const { return entity_; }

  const std::shared_ptr<UIImageView>& img_status() const { return imgStatus_; }
  const std::shared_ptr<UILabel>& lab_status() const { return labStatus_; }
  const std::shared_ptr<UILabel>& lab_time() const { return labTime_; }
  const std::shared_ptr<UILabel>& lab_desc() const { return labDesc_; }
  const std::shared_ptr<UILabel>& lab_phone() const { return labPhone_; }
  const std::shared_ptr<UILabel>& lab_name() const { return labName_; }

  CGSize sizeThatFits(CGSize size) const override;
  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  // The description's height at the row's width.
  CGFloat descriptionHeight(CGFloat width) const;

  std::shared_ptr<FaultPairModel> entity_;
  std::shared_ptr<UIView> card_;
  std::shared_ptr<UIImageView> imgStatus_;
  std::shared_ptr<UILabel> labStatus_, labTime_, labDesc_, labPhone_, labName_;
  std::shared_ptr<UIView> viLine_;
};
