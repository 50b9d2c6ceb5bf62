// DeliveryInfoCell: one step of a parcel's timeline: the timeline column
// (TLTraceCellIcon, x 18, 16 points wide), the step's message (15 points,
// any number of lines, at x 57, width W - 80) and its time (12 points, 5
// points below the message). The newest step is "#25ae5f" with the arrived
// mark shown and the dot hidden, the others "#999999" with the dot; the
// oldest hides the column's bottom line. The dot and the arrived mark are
// the app's small drawn pictures "delivery_track_dot.png" and
// "delivery_track_arrive.png".
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class DeliveryInfoModel;
class TLTraceCellIcon;
class UILabel;

class DeliveryInfoCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "DeliveryInfoCell";
  static constexpr const char* kNewestColor = "#25ae5f";
  static constexpr const char* kOlderColor = "#999999";
  static constexpr const char* kDotImage = "delivery_track_dot.png";
  static constexpr const char* kArriveImage = "delivery_track_arrive.png";

  DeliveryInfoCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~DeliveryInfoCell() override;

  // The row height of a step: its message measured at 15 points in the
  // screen's width less 80 (at most 1000 high), the fraction dropped, plus 44.
  static int cellHeight(const DeliveryInfoModel& model);
  static int heightForMessageHeight(CGFloat measured);

  const std::shared_ptr<DeliveryInfoModel>& model() const { return model_; }
  void setModel(const std::shared_ptr<DeliveryInfoModel>& model);
  const std::shared_ptr<TLTraceCellIcon>& iconView() const { return iconView_; }
  const std::shared_ptr<UILabel>& dateTimeLabel() const { return dateTimeLabel_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<DeliveryInfoModel> model_;
  std::shared_ptr<TLTraceCellIcon> iconView_;
  std::shared_ptr<UILabel> dateTimeLabel_;
};
