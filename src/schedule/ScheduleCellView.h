// ScheduleCellView: one column of one timetable row: the period-number
// column (tag 300, useTitle) or a weekday column, each with an upper half
// (the row's first period) and a lower half (its second). A half is a white
// slot button with an add button ("add_schedule_icon.png") beneath it, so
// the add icon shows only where the slot button is hidden; hairlines lie on
// top. Courses show through the blocks laid over the grid: a course's name
// is written white on white.
//
// A tap on a course half reports the course (scheduleBtnTapped); a tap on a
// free half hides its slot button, writes the period into the slot record's
// section and reports {"curDayWeek", "curSection"} (refreshAllData); a tap
// on an add button reports the slot record with its section set.
//
// Ownership: a view (UIView::make), owned by its row; the slot records are
// shared with the grid; the delegate (the row) is held weakly. Thread: main.
#pragma once

#include <cstdint>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/UIView.h"

class ScheduleItemModel;
class UIButton;

class ScheduleCellViewDelegate {
 public:
  virtual ~ScheduleCellViewDelegate() = default;
  virtual void scheduleBtnTapped(const std::shared_ptr<ScheduleItemModel>&) {}
  virtual void refreshAllData(const nlohmann::json&) {}
};

class ScheduleCellView : public UIView {
 public:
  static constexpr int kTitleColumnTag = 300;
  static constexpr const char* kAddImage = "add_schedule_icon.png";
  static constexpr const char* kLineColor = "#d7d7d7";

  ScheduleCellView(Key key, const CGRect& frame);
  ~ScheduleCellView() override;

  const std::shared_ptr<ScheduleItemModel>& model1() const { return model1_; }
  void setModel1(const std::shared_ptr<ScheduleItemModel>& model);
  const std::shared_ptr<ScheduleItemModel>& model2() const { return model2_; }
  void setModel2(const std::shared_ptr<ScheduleItemModel>& model);
  std::int64_t modelIndex() const { return modelIndex_; }
  void setModelIndex(std::int64_t index) { modelIndex_ = index; }
  bool useTitle() const { return useTitle_; }
  void setUseTitle(bool use) { useTitle_ = use; }
  std::int64_t curDayWeek() const { return curDayWeek_; }
  void setCurDayWeek(std::int64_t day) { curDayWeek_ = day; }
  std::int64_t curSection() const { return curSection_; }
  void setDelegate(const std::weak_ptr<ScheduleCellViewDelegate>& delegate) {
    delegate_ = delegate;
  }

  const std::shared_ptr<UIButton>& firstParentBtn() const { return firstParentBtn_; }
  const std::shared_ptr<UIButton>& secondParentBtn() const { return secondParentBtn_; }
  const std::shared_ptr<UIButton>& firstBtn() const { return firstBtn_; }
  const std::shared_ptr<UIButton>& sencondBtn() const { return sencondBtn_; }
  const std::shared_ptr<UIView>& middleLine() const { return secondView_; }

  // Lays the halves out and sets their titles.
  void refreshData();
  // Shows the add button of period `period` when it is one of this row's;
  // any other value shows both slot buttons and no add button.
  void showAddBtnWithIndex(std::int64_t period);
  // The ids scripts tap: the slot buttons "schedule.slot.DAY.PERIOD" and the
  // add buttons "schedule.add.DAY.PERIOD" (weekday 1–7, period 1–12).
  void nameForScripts();

  void firstParentBtnTapped();
  void secondParentBtnTapped();
  void firstAddBtnTapped();
  void secondAddBtnTapped();

 protected:
  void setUp() override;

 private:
  void halfFrames();
  void slotTapped(bool upper);
  void addTapped(bool upper);

  std::shared_ptr<ScheduleItemModel> model1_, model2_;
  std::int64_t modelIndex_ = 0;
  bool useTitle_ = false;
  std::int64_t curDayWeek_ = 0;
  std::int64_t curSection_ = 0;
  std::shared_ptr<UIButton> firstBtn_, sencondBtn_, firstParentBtn_, secondParentBtn_;
  std::shared_ptr<UIView> secondView_, rightLine_, bottomLine_;
  std::weak_ptr<ScheduleCellViewDelegate> delegate_;
};
