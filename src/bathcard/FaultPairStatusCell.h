// FaultPairStatusCell: one step of a card-loss report's timeline: the
// column with its dot, and the step's "time  message". The newest row is
// "#25ae5f" and shows the finish mark only when its "status_key" reads 3
// (the status text is not compared), else the green dot; older rows are
// "#999999" on the grey dot; the last row has no line below its dot. No
// customer-service link. Everything follows the step last given, so a
// reused row loses what its former step showed.
//
// Ownership: shared; reused by the detail's table. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UITableViewCell.h"

class StatusModel;
class TLTraceCellIcon;

class FaultPairStatusCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "FaultPairStatusCell";
  static constexpr const char* kNewestColor = "#25ae5f";
  static constexpr const char* kOlderColor = "#999999";
  static constexpr const char* kFinishedIcon = "progress_icon_finish";
  static constexpr const char* kNewestIcon = "progress_icon_point_green";
  static constexpr const char* kOlderIcon = "order_track_point";

  using UITableViewCell::UITableViewCell;

  void setModel(const std::shared_ptr<StatusModel>& model);
  const std::shared_ptr<StatusModel>& model() const { return model_; }
  const std::shared_ptr<TLTraceCellIcon>& iconView() const { return iconView_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<StatusModel> model_;
  std::shared_ptr<TLTraceCellIcon> iconView_;
};
