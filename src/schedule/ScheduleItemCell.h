// ScheduleItemCell: one row of the course list, 132 points, drawn in one
// pass: the name and the number of students, then teacher, classroom, days
// and periods, and weeks, each behind its icon, texts cut at the tail; the
// join or quit button ("加入课程" on white, "退出课程" on green) is its only
// subview and only reports the row's course. A value the course lacks shows
// nothing after its prefix. The owner sets isFirtRow and isLastRow before
// every setModel: the first row draws a top line, the last a full-width
// bottom line, the others a bottom line from x 10.
//
// Ownership: a view (UIView::make), owned by its table; the delegate (the
// list) is held weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UITableViewCell.h"

class ScheduleItemModel;
class UIButton;

class ScheduleItemCellDelegate {
 public:
  virtual ~ScheduleItemCellDelegate() = default;
  virtual void addSchedule(const std::shared_ptr<ScheduleItemModel>&) {}
};

class ScheduleItemCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "ScheduleItemCell";
  static constexpr const char* kJoinTitle = "加入课程";
  static constexpr const char* kQuitTitle = "退出课程";

  ScheduleItemCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~ScheduleItemCell() override;

  static int cellHeight() { return 132; }
  // "一" … "日" for 1 to 7, none otherwise.
  static std::optional<std::string> formatWeek(std::int64_t day);

  const std::shared_ptr<ScheduleItemModel>& model() const { return model_; }
  // None changes nothing.
  void setModel(const std::shared_ptr<ScheduleItemModel>& model);
  bool isFirtRow() const { return isFirtRow_; }
  void setIsFirtRow(bool first) { isFirtRow_ = first; }
  bool isLastRow() const { return isLastRow_; }
  void setIsLastRow(bool last) { isLastRow_ = last; }
  void setDelegate(const std::weak_ptr<ScheduleItemCellDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::shared_ptr<UIButton>& scheduleBtn() const { return scheduleBtn_; }

  void scheduleBtnTapped();
  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIButton> scheduleBtn_;
  bool isFirtRow_ = false;
  bool isLastRow_ = false;
  std::shared_ptr<ScheduleItemModel> model_;
  std::weak_ptr<ScheduleItemCellDelegate> delegate_;
};
