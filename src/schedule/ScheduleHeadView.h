// ScheduleHeadView: the timetable's header, 80 points: the week button
// ("第%ld周" with an arrow that points up while the chooser is open), and
// under it a day row of eight columns: the month of the week's first day,
// then Monday to Sunday with their dates. ScheduleHeadItemView is one
// column: a title (the date) over a content label (the weekday).
//
// Ownership: a view (UIView::make), owned by the timetable; the delegate
// (the timetable) is held weakly. Thread: main.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/ui/UIView.h"

class DayModel;
class UIButton;
class UILabel;

class ScheduleHeadViewDelegate {
 public:
  virtual ~ScheduleHeadViewDelegate() = default;
  virtual void changeCurrentWeek() {}
};

class ScheduleHeadItemView : public UIView {
 public:
  using UIView::UIView;
  ~ScheduleHeadItemView() override;

  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UILabel>& contentLabel() const { return contentLabel_; }

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> titleLabel_, contentLabel_;
};

class ScheduleHeadView : public UIView {
 public:
  static constexpr const char* kArrowDownImage = "schedule_arrowdown_icon.png";
  static constexpr const char* kArrowUpImage = "schedule_arrowup_icon.png";
  static constexpr const char* kWeekButtonId = "schedule.week";

  using UIView::UIView;
  ~ScheduleHeadView() override;

  const std::shared_ptr<UIButton>& weekBtn() const { return weekBtn_; }
  void setDelegate(const std::weak_ptr<ScheduleHeadViewDelegate>& delegate) {
    delegate_ = delegate;
  }
  // Column 0 the month of the first day, columns 1–7 Monday … Sunday.
  const std::shared_ptr<ScheduleHeadItemView>& item(int column) const;

  // Fills the month and the dates from one week group of a term.
  void refreshData(const std::vector<std::shared_ptr<DayModel>>& days);
  void weekBtnTapped();

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIButton> weekBtn_;
  std::array<std::shared_ptr<ScheduleHeadItemView>, 8> items_;
  std::weak_ptr<ScheduleHeadViewDelegate> delegate_;
};
