// ScheduleWeekCell: a row of the week and term chooser, 45 points high: the
// text centred in the system font 15 ("#252525"; a text too wide for the row,
// as a term is, shrinks to fit whole) and a hairline under it, which the
// chooser hides on its last row.
//
// Ownership: a view (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITableViewCell.h"

class ScheduleWeekCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "ScheduleWeekCell";

  ScheduleWeekCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~ScheduleWeekCell() override;

  static CGFloat cellHeight() { return 45; }
  const std::shared_ptr<UIView>& lineView() const { return lineView_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIView> lineView_;
};
