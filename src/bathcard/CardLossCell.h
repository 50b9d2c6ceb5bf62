// CardLossCell: the older, code-drawn row of a card-loss report: the
// newest step's status as its title (15 points, "#252525") with the
// report's time at the right (12 points, "#999999"), then a white card
// between 0.5-point "#d7d7d7" lines holding the description (the newest
// step's message; 12 points, "#686868", as many lines as it needs), "电 话:…" and "联系人:…" (the
// card holder, else the user name), and "finished_icon.png" at its right
// once the status is "处理完毕". cellHeight() gives the row's height for a
// report. The list shows BathCardLossCell, so no screen makes this row.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class FaultPairModel;
class UIImageView;
class UILabel;

class CardLossCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "CardLossCell";
  static constexpr const char* kFinishedImage = "finished_icon.png";
  static constexpr const char* kFinishedStatus = "处理完毕";

  CardLossCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~CardLossCell() override;

  void setEntity(const std::shared_ptr<FaultPairModel>& entity);
  const std::shared_ptr<FaultPairModel>& entity() const { return entity_; }
  // The row's height for `entity`'s texts at the screen's width.
  static CGFloat cellHeight(const FaultPairModel& entity);

  const std::shared_ptr<UILabel>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<UILabel>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<UILabel>& descLabel() const { return descLabel_; }
  const std::shared_ptr<UILabel>& phoneLabel() const { return phoneLabel_; }
  const std::shared_ptr<UILabel>& contactLabel() const { return contactLabel_; }
  const std::shared_ptr<UIImageView>& finishedView() const { return finishedView_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<FaultPairModel> entity_;
  std::shared_ptr<UILabel> statusLabel_, timeLabel_, descLabel_, phoneLabel_, contactLabel_;
  std::shared_ptr<UIView> cardView_, topLine_, bottomLine_;
  std::shared_ptr<UIImageView> finishedView_;
};
