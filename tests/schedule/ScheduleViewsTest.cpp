// The timetable's views on their own: a row's columns and what their taps
// report, a course block's frame and touch, and the week and term chooser's
// rows, height and closing order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScheduleFixture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "schedule/CurriculumView.h"
#include "schedule/ScheduleCell.h"
#include "schedule/ScheduleItemModel.h"
#include "schedule/ScheduleTermModel.h"
#include "schedule/ScheduleWeekCell.h"
#include "schedule/ScheduleWeekView.h"
#include "support/ScheduleCellTestApi.h"
#include "ui/UIColorQorvCategory.h"

namespace schedule_test {
namespace {

using platform::RunLoop;
using Slots = ScheduleCell::Slots;

// A row's delegate and a block's, noting what they hear.
class Recorder : public ScheduleCellDelegate,
                 public CurriculumViewDelegate,
                 public ScheduleWeekViewDelegate {
 public:
  // A model with no section is noted as "tapped -", so a missing period shows in the failure text
  // instead of throwing on an empty optional.
  void scheduleCellTapped(const std::shared_ptr<ScheduleItemModel>& model) override {
    heard.push_back("tapped " + model->section().value_or("-"));
    models.push_back(model);
  }
  // Tests compare the whole dumped text, so key order and spacing in the expected strings matter.
  void refreshCellData(const json& info) override { heard.push_back("refresh " + info.dump()); }
  void pushToScheduleDetail(const std::shared_ptr<ScheduleItemModel>& model) override {
    heard.push_back("detail " + model->name().value_or(""));
  }
  void selectCurrentWeek(std::int64_t index) override {
    heard.push_back("week " + std::to_string(index));
  }
  void cancelSelect() override { heard.push_back("cancel"); }
  // All three delegate roles write to this one list, which is what lets a test check order across
  // callbacks, such as "week 1" before "cancel".
  std::vector<std::string> heard;
  // Filled by scheduleCellTapped alone, so its indexes don't line up with those of `heard` once a
  // refresh or another report comes between two taps.
  std::vector<std::shared_ptr<ScheduleItemModel>> models;
};

// Seven separate models, Monday at index 0. They must not be one shared object, because the cell
// writes the weekday, and on a tap the period, into the model of the slot.
Slots freeSlots() {
  Slots slots;
  for (int i = 0; i < 7; ++i) slots.push_back(ScheduleItemModel::model());
  return slots;
}

// A missing colour counts as different, so the expectation fails without a null dereference.
bool sameColor(const std::shared_ptr<UIColor>& a, const char* hex) {
  return a && a->isEqual(*colorWithHex(hex));
}

// Hosts a single row in a real window, with no controller or server. The test plays the owner: it
// binds slots, passes on the kept choice and reads the recorder.
class ScheduleViewsTest : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    cell = UIView::make<ScheduleCell>(UITableViewCellStyle::Default, ScheduleCell::kIdentifier);
    // At 60 points high, the row gives each of its two periods 30, the figure behind the frames
    // expected below.
    cell->setFrame({{0, 0}, {window->bounds().width(), 60}});
    cell->setDelegate(recorder);
    window->addSubview(cell);
  }
  void TearDown() override { platform::endSharedObjectForTesting<UIApplication>(); }

  // `base` is the number of periods before the row: row 2 passes 4 and shows periods 5 and 6. Days
  // and periods count from 1, so checkIfCanAdd(0, 0) matches no slot and the row starts without an
  // add icon.
  void bind(const Slots& first, const Slots& second, std::int64_t base) {
    cell->initDataWithArr(first, second, base);
    cell->checkIfCanAdd(0, 0);
  }
  // Fires the button's actions directly, with no hit testing, so neither overlap nor position
  // decides whether the tap arrives.
  static void tap(const std::shared_ptr<UIButton>& button) {
    button->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  }
  // The weekday columns showing an add icon, as "DAY.PERIOD".
  std::vector<std::string> addIcons() const {
    std::vector<std::string> shown;
    for (int day = 1; day <= 7; ++day) {
      const auto& column = *ScheduleCellTestApi(*cell).dayColumn(day);
      // An icon counts when it is visible and the plain button of the same half is hidden; a half
      // showing both is left out. modelIndex() is the upper period, so the lower half adds 1: 5
      // becomes "3.6" for Wednesday's lower slot.
      if (!column.firstBtn()->isHidden() && column.firstParentBtn()->isHidden()) {
        shown.push_back(std::to_string(day) + "." + std::to_string(column.modelIndex()));
      }
      if (!column.sencondBtn()->isHidden() && column.secondParentBtn()->isHidden()) {
        shown.push_back(std::to_string(day) + "." + std::to_string(column.modelIndex() + 1));
      }
    }
    return shown;
  }

  // The period column and seven weekdays share the width, so weekday d starts at d * W.
  const CGFloat W = UIScreen::mainScreen()->bounds().width() / 8;
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<ScheduleCell> cell;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ScheduleViewsTest, ThePeriodColumnNumbersItsRowAndIgnoresTaps) {
  // One cell is bound six times over, so a number left from the previous row would fail here. The
  // last round has base 10 and shows 11 and 12.
  for (int r = 0; r < 6; ++r) {
    SCOPED_TRACE(r);
    bind(freeSlots(), freeSlots(), 2 * r);
    const auto& column = *cell->titleColumn();
    EXPECT_EQ(column.firstParentBtn()->titleForState(UIControlState::Normal),
              std::to_string(2 * r + 1));
    EXPECT_EQ(column.secondParentBtn()->titleForState(UIControlState::Normal),
              std::to_string(2 * r + 2));
    EXPECT_TRUE(
        sameColor(column.firstParentBtn()->titleColorForState(UIControlState::Normal), "#686868"));
    EXPECT_TRUE(column.firstBtn()->isHidden() && column.sencondBtn()->isHidden());
    tap(column.firstParentBtn());
    tap(column.secondParentBtn());
    // The recorder isn't cleared between rounds, so a report from an earlier row would fail here
    // too.
    EXPECT_TRUE(recorder->heard.empty());
    EXPECT_TRUE(addIcons().empty());
  }
}

TEST_F(ScheduleViewsTest, AFreeHalfReportsItsSlotAndOnlyTheKeptSlotShowsTheAddIcon) {
  const Slots first = freeSlots(), second = freeSlots();
  bind(first, second, 4);  // row 2: periods 5 and 6
  // Binding alone has written the weekdays; no tap has happened yet.
  for (int day = 1; day <= 7; ++day) EXPECT_EQ(second[day - 1]->selectedDayWeek(), day);
  tap(ScheduleCellTestApi(*cell).dayColumn(3)->secondParentBtn());
  ASSERT_EQ(recorder->heard,
            (std::vector<std::string>{R"(refresh {"curDayWeek":3,"curSection":6})"}));
  // The tap also stored the period in the slot's own model, which the icon's report reads back
  // after the second bind.
  EXPECT_EQ(second[2]->section(), "6");

  // The owner keeps the choice and binds again: only that slot shows the icon.
  cell->initDataWithArr(first, second, 4);
  cell->checkIfCanAdd(3, 6);
  EXPECT_EQ(addIcons(), (std::vector<std::string>{"3.6"}));
  tap(ScheduleCellTestApi(*cell).dayColumn(3)->sencondBtn());
  EXPECT_EQ(recorder->heard.back(), "tapped 6");
  EXPECT_EQ(recorder->models.back(), second[2]);

  // A second free slot moves the icon; a reused row bound to another row
  // shows none of it.
  cell->checkIfCanAdd(1, 5);
  // There is no new bind here: checkIfCanAdd by itself must take the icon off 3.6 as well as put
  // it on 1.5.
  EXPECT_EQ(addIcons(), (std::vector<std::string>{"1.5"}));
  // Base 6 makes this row periods 7 and 8, so a kept choice of period 5 belongs to another row.
  bind(freeSlots(), freeSlots(), 6);
  cell->checkIfCanAdd(1, 5);
  EXPECT_TRUE(addIcons().empty());
}

TEST_F(ScheduleViewsTest, OneCourseInBothPeriodsCoversTheColumnAndReportsItself) {
  // The flags read from the left: "0011" is periods 3 and 4, "1" is Monday. With base 2 these are
  // the two halves of this row.
  const auto math = ScheduleItemModel::modelWithDic(course(5, "高等数学A", "0011", "1"));
  Slots first = freeSlots(), second = freeSlots();
  first[0] = math;
  second[0] = math;
  second[1] = ScheduleItemModel::modelWithDic(course(6, "大学英语", "0001", "01"));
  bind(first, second, 2);
  const auto& monday = *ScheduleCellTestApi(*cell).dayColumn(1);
  // The lower button grows over both halves, from y 0 to 60, while Tuesday's keeps its own half
  // from y 30.
  EXPECT_EQ(monday.secondParentBtn()->frame(), CGRectMake(0, 0, W, 60));
  EXPECT_TRUE(monday.middleLine()->isHidden());
  const auto& tuesday = *ScheduleCellTestApi(*cell).dayColumn(2);
  EXPECT_EQ(tuesday.secondParentBtn()->frame(), CGRectMake(0, 30, W, 30));
  EXPECT_FALSE(tuesday.middleLine()->isHidden());
  tap(monday.secondParentBtn());
  tap(tuesday.firstParentBtn());
  tap(tuesday.secondParentBtn());
  // Three taps give two models: Tuesday's free upper half goes through refreshCellData, which is
  // why the refresh sits at heard[1].
  ASSERT_EQ(recorder->models.size(), 2u);
  EXPECT_EQ(recorder->models[0], math);
  EXPECT_EQ(recorder->models[1], second[1]);
  EXPECT_EQ(recorder->heard[1], "refresh {\"curDayWeek\":2,\"curSection\":3}");
}

TEST_F(ScheduleViewsTest, ABlockSpansItsPeriodsReportsOnTouchDownAndStaysAboveReloadedRows) {
  auto table = UIView::make<UITableView>(window->bounds());
  window->addSubview(table);
  auto block = UIView::make<CurriculumView>();
  block->setDelegate(recorder);
  block->setModel(ScheduleItemModel::modelWithDic(course(5, "高等数学A", "0011", "1")));
  // Two periods of 30 give the height of 60; the position passed below supplies just the corner,
  // with y 60 being the top of period 3.
  block->setSectionNumebr(2);
  block->setTitle("高等数学A");
  block->drawWithPoisition({W, 60}, colorWithHex("#3a7bd5"));
  table->addSubview(block);
  EXPECT_EQ(block->frame(), CGRectMake(W, 60, W, 60));
  EXPECT_EQ(block->captionLabel()->frame(), CGRectMake(3, 3, W - 5, 55));
  EXPECT_EQ(block->captionLabel()->text(), "高等数学A");

  // Rows made by a reload go beneath the block.
  struct Rows : UITableViewDataSource {
    int numberOfRowsInSection(UITableView&, int) override { return 6; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath&) override {
      // A new cell for each request, with no reuse, so a reload puts fresh subviews into the table
      // after the block was added.
      return UIView::make<UITableViewCell>(UITableViewCellStyle::Default, "row");
    }
  };
  auto rows = std::make_shared<Rows>();
  table->setDataSource(rows);
  // The second round replaces rows that already exist, a different case from the first fill; the
  // block must be the last subview, and so on top, after both.
  for (int i = 0; i < 2; ++i) {
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(table->subviews().back(), block);
  }
  const CGPoint inside{W + 10, 60 + 10};
  window->sendTouch(UITouchPhase::Began, table->convertPointToView(inside, window));
  // Checked before the touch ends, which proves the report comes on touch down.
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"detail 高等数学A"}));
  window->sendTouch(UITouchPhase::Ended, table->convertPointToView(inside, window));
}

TEST_F(ScheduleViewsTest, TheChooserListsWeeksOrTermsAndReportsAChoiceBeforeClosing) {
  auto chooser = UIView::make<ScheduleWeekView>(CGRect{{0, 95}, {W * 8, 572}});
  chooser->listView()->setFrame({{(W * 8 - 200) / 2, 0}, {200, 300}});
  chooser->setDelegate(recorder);
  window->addSubview(chooser);

  // No term yet: no rows, and the owner's height stays.
  chooser->reloadData();
  // Still the 300 set above, so a reload without a term must not shrink the list to nothing.
  EXPECT_EQ(chooser->listView()->frame().height(), 300);

  struct Case {
    const char* end;
    int rows;
    // Rows are 45 high and the list stops growing at five: 3 rows give 135, while 6 would need 270
    // and get 225. The end dates lie 133, 42 and 21 days after the start, hence 19, 6 and 3 weeks.
    CGFloat height;
  } cases[] = {{"2025-01-12", 19, 225}, {"2024-10-13", 6, 225}, {"2024-09-22", 3, 135}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    chooser->setModel(ScheduleTermModel::modelWithDic(
        {{"id", 11}, {"startTime", "2024-09-01"}, {"endTime", c.end}}));
    chooser->reloadData();
    EXPECT_EQ(chooser->numberOfRowsInSection(*chooser->listView(), 0), c.rows);
    EXPECT_EQ(chooser->listView()->frame().height(), c.height);
  }
  auto first =
      chooser->cellForRowAtIndexPath(*chooser->listView(), NSIndexPath::indexPathForRow(0, 0));
  EXPECT_EQ(first->textLabel()->text(), "第1周");

  // From here the rows come from the term array, although the last week-mode term is still set as
  // the model.
  chooser->setUseWeeks(false);
  chooser->setDataArr({ScheduleTermModel::modelWithDic({{"name", "第一学期"}}),
                       ScheduleTermModel::modelWithDic({{"name", "第二学期"}}),
                       ScheduleTermModel::modelWithDic({{"name", "第三学期"}})});
  chooser->reloadData();
  EXPECT_EQ(chooser->listView()->frame().height(), 135);
  auto last = std::dynamic_pointer_cast<ScheduleWeekCell>(
      chooser->cellForRowAtIndexPath(*chooser->listView(), NSIndexPath::indexPathForRow(2, 0)));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->textLabel()->text(), "第三学期");
  EXPECT_TRUE(last->lineView()->isHidden());

  // A choice first, cancelSelect after 0.35 s, then the pop-up is gone.
  chooser->didSelectRowAtIndexPath(*chooser->listView(), NSIndexPath::indexPathForRow(1, 0));
  // The index reported is the zero-based row, in term mode too, so the second term arrives as 1.
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"week 1"}));
  EXPECT_TRUE(chooser->superview());
  RunLoop::main().advance(0.35);
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"week 1", "cancel"}));
  EXPECT_FALSE(chooser->superview());

  // A tap outside the list: cancelSelect only.
  window->addSubview(chooser);
  // Dropping the earlier entries makes the final check prove that closing without a choice reports
  // no week.
  recorder->heard.clear();
  chooser->hideWeekView();
  RunLoop::main().advance(0.35);
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"cancel"}));
}

}  // namespace
}  // namespace schedule_test
