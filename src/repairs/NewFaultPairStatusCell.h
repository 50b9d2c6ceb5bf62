// NewFaultPairStatusCell: one step of a repair's timeline: the column with
// its point (or the finish icon on a finished newest step), the step's
// "time  message", green on the newest step, and on the newest step whose
// text says it is being handled the link "如有疑问，请联系客服", which runs
// kefublock. Everything follows the step last given, so a reused row loses
// what its former step showed. cellHeight() gives a step's row height.
//
// Ownership: shared; reused by its table. Thread: main.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UITableViewCell.h"

class StatusModel;
class TLTraceCellIcon;
class UIButton;
class UIImageView;

class NewFaultPairStatusCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "NewFaultPairStatusCell";
  static constexpr const char* kLinkText = "如有疑问，请联系客服";
  static constexpr const char* kLinkId = "repairs.serviceLink";
  static constexpr const char* kNewestColor = "#25ae5f";
  static constexpr const char* kOlderColor = "#999999";

  using UITableViewCell::UITableViewCell;

  void setModel(const std::shared_ptr<StatusModel>& model);
  const std::shared_ptr<StatusModel>& model() const { return model_; }
  void setKefublock(std::function<void()> block) { kefublock_ = std::move(block); }
  void linkKeFuLabel();

  // The newest step whose shown text says it is being handled.
  static bool offersLink(const StatusModel& model);
  // The row's height, in whole points.
  static CGFloat cellHeight(const StatusModel& model);

  const std::shared_ptr<TLTraceCellIcon>& iconView() const { return iconView_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  friend class NewFaultPairStatusCellTestApi;

  std::shared_ptr<StatusModel> model_;
  std::function<void()> kefublock_;
  std::shared_ptr<TLTraceCellIcon> iconView_;
  std::shared_ptr<UIImageView> tipView_;
  std::shared_ptr<UIButton> linkButton_;
};
