// RoomHeadView: the head of the idle-classroom day screen, 85 points: a
// date bar (35 points: previous day, the day shown, next day) over the
// tabs "上午", "下午", "晚间" (50 points). The middle title is "今天" for
// today, else "%ld年%ld月%ld日" without leading zeros; selectedDate is
// always "%04ld%02ld%02ld". The arrows step one calendar day (Gregorian, in
// the device's time zone), so a daylight-saving change never skips or
// repeats a day; each step tells the delegate changeDate. A tab tells it
// didSegmentedViewTapped, also when the same tab is chosen again. The
// middle button does nothing.
//
// Ownership: a view (UIView::make with a frame), owned by the day screen's
// list as its header; the delegate is weak. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/NSDate.h"
#include "platform/ui/UIView.h"
#include "ui/TLSegmentedControl.h"

class UIButton;

class RoomHeadViewDelegate {
 public:
  virtual ~RoomHeadViewDelegate() = default;
  virtual void didSegmentedViewTapped() {}
  virtual void changeDate(const std::string& /*selectedDate*/) {}
};

class RoomHeadView : public UIView, public TLSegmentedControlDelegate {
 public:
  static constexpr CGFloat kDateBarHeight = 35;
  static constexpr CGFloat kTabsHeight = 50;
  static constexpr CGFloat kHeight = kDateBarHeight + kTabsHeight;
  static constexpr const char* kTodayTitle = "今天";
  static constexpr const char* kBeforeId = "room.before";
  static constexpr const char* kNextId = "room.next";
  static constexpr const char* kDateId = "room.date";

  RoomHeadView(Key key, const CGRect& frame);
  ~RoomHeadView() override;

  void beforeAction();
  void nextAction();
  void currentAction() {}
  void getBeforeDate();
  void getAfterDate();
  void getCenterDate();
  void setupSegmentView();

  NSDate currentDate() const { return currentDate_; }
  std::int64_t selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(std::int64_t index) { selectedIndex_ = index; }
  const std::string& selectedDate() const { return selectedDate_; }
  std::shared_ptr<RoomHeadViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<RoomHeadViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<UIButton>& currentBtn() const { return currentBtn_; }
  const std::shared_ptr<TLSegmentedControl>& segmentedControl() const { return segmentedControl_; }

  void selectedSegmentAtIndex(std::int64_t index) override;

  // The tab's item: its title, "subTitle" "0" and "segement_tab_h.png"
  // behind the selected tab when that picture loads.
  static TLSegmentedControl::Item createSegementDic(const std::string& title);

 protected:
  void setUp() override;

 private:
  void stepDays(int days);

  std::shared_ptr<UIButton> beforeBtn_, nextBtn_, currentBtn_;
  std::shared_ptr<TLSegmentedControl> segmentedControl_;
  NSDate currentDate_;
  std::int64_t selectedIndex_ = 0;
  std::string selectedDate_;
  std::weak_ptr<RoomHeadViewDelegate> delegate_;
};
