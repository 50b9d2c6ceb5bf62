// The timetable and the course detail against the fake server: when a week
// loads, what the header and the blocks show, the week chooser, a quit from
// the detail and the one reload it owes the timetable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScheduleFixture.h"
#include "account/UserManager.h"
#include "base/TLViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/TextPreparation.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "schedule/CurriculumView.h"
#include "schedule/ScheduleDetailViewController.h"
#include "schedule/ScheduleHeadView.h"
#include "schedule/ScheduleItemModel.h"
#include "schedule/ScheduleListDAO.h"
#include "schedule/ScheduleListViewController.h"
#include "schedule/ScheduleViewController.h"
#include "schedule/UserManagerSchedule.h"
#include "support/ScheduleCellTestApi.h"
#include "support/ViewTexts.h"
#include "ui/DetailItemView.h"

namespace schedule_test {
namespace {

using platform::RunLoop;

// 2024-09-02 is a Monday: the first week runs Tuesday to Sunday.
const json kScreenTerms = {{"code", "0"},
                           {"classScheduleItems",
                            {{{"id", 11},
                              {"name", "2024-2025学年第一学期"},
                              {"startTime", "2024-09-02"},
                              {"endTime", "2025-01-12"}},
                             {{"id", 12},
                              {"name", "2024-2025学年第二学期"},
                              {"startTime", "2025-02-23"},
                              {"endTime", "2025-06-29"}}}}};

class ScheduleScreensTest : public ScheduleRequestTest {
 protected:
  void SetUp() override {
    ScheduleRequestTest::SetUp();
    NSTimeZone::setDefaultTimeZoneForTesting("Asia/Shanghai");
    Reachability::setSourceForTesting(reachability);
    answers = FakeServer::ScopedDispatcher(server, [this](const FakeServer::Request& request) {
      std::lock_guard lock(mutex);
      auto& queue = replies[request.functionId];
      if (queue.empty()) return FakeServer::Reply::json(R"({"code":"0"})");
      auto next = queue.front();
      if (queue.size() > 1) queue.erase(queue.begin());
      return next;
    });
    answer("getClassSchoolTerm", kScreenTerms);
    answer("getClassScheduleList",
           page(json::array({course(1001, "高等数学A", "001100000000", "1010000")}), 1));
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<TLViewController>());
    window->setRootViewController(navigation);
  }
  void TearDown() override {
    platform::holdTextPreparationsForTesting(false);
    RunLoop::main().advance(3);
    NSTimeZone::setDefaultTimeZoneForTesting("");
    Reachability::resetForTesting();
    ScheduleRequestTest::TearDown();
    platform::endSharedObjectForTesting<UIApplication>();
  }

  // Replaces the queue of `functionId`; its last reply repeats.
  void answer(const std::string& functionId, const json& body) { queue(functionId, {body}); }
  void queue(const std::string& functionId, const std::vector<json>& bodies) {
    std::lock_guard lock(mutex);
    auto& list = replies[functionId];
    list.clear();
    for (const auto& body : bodies) list.push_back(reply(body));
  }
  std::vector<json> sent(const std::string& functionId) const {
    std::vector<json> bodies;
    for (const auto& request : server.requests()) {
      if (request.functionId == functionId) bodies.push_back(request.bodyJSON());
    }
    return bodies;
  }
  // Runs until the requests went out and their replies were handled; a
  // reply may start the next request, so until the count stays.
  void settleRequests() {
    std::size_t before = 0;
    do {
      before = server.requestCount();
      RunLoop::main().advance(0.5);
      RequestTest::settle();
    } while (server.requestCount() != before);
  }
  // The same, and until a read week's names were prepared and the week shown.
  void settle() {
    settleRequests();
    platform::DispatchQueue::global()->waitUntilIdle();
    settleRequests();
  }
  std::vector<std::int64_t> shownCourses() const {
    std::vector<std::int64_t> shown;
    for (const auto& block : timetable->blocks()) shown.push_back(block->model()->itemId());
    return shown;
  }
  void open() {
    navigation->pushViewController(timetable, false);
    settle();
  }
  // Opens on a week of course 2001, its names held back; the next reply
  // has course 3001.
  void openWhileNamesAreHeld() {
    queue("getClassScheduleList",
          {page(json::array({course(2001, "线性代数", "110000000000", "1000000")}), 1),
           page(json::array({course(3001, "大学物理", "001100000000", "0100000")}), 1)});
    platform::holdTextPreparationsForTesting(true);
    navigation->pushViewController(timetable, false);
    settleRequests();
    EXPECT_EQ(sent("getClassScheduleList").size(), 1u);
    EXPECT_TRUE(timetable->blocks().empty());
  }
  // Once a second reply was asked for meanwhile: only that one shows.
  void releaseNamesAfterASecondReply() {
    settleRequests();
    ASSERT_EQ(sent("getClassScheduleList").size(), 2u);
    EXPECT_TRUE(timetable->blocks().empty());
    platform::holdTextPreparationsForTesting(false);
    settle();
    EXPECT_EQ(shownCourses(), (std::vector<std::int64_t>{3001}));
  }
  // Every row shows its own two periods, and course `courseId` in the upper
  // period of row `courseRow` on `courseDays` (1 Monday to 7 Sunday).
  void checkRows(std::int64_t courseId, int courseRow, const std::vector<int>& courseDays) {
    for (int r = 0; r < 6; ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      auto row = std::dynamic_pointer_cast<ScheduleCell>(
          timetable->listView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(r, 0)));
      ASSERT_TRUE(row);
      const auto& periods = *row->titleColumn();
      EXPECT_EQ(periods.firstParentBtn()->titleForState(UIControlState::Normal),
                std::to_string(2 * r + 1));
      EXPECT_EQ(periods.secondParentBtn()->titleForState(UIControlState::Normal),
                std::to_string(2 * r + 2));
      for (int day = 1; day <= 7; ++day) {
        const auto& column = *ScheduleCellTestApi(*row).dayColumn(day);
        EXPECT_EQ(column.firstParentBtn()->accessibilityIdentifier(),
                  "schedule.slot." + std::to_string(day) + "." + std::to_string(2 * r + 1));
        const auto& upper = column.model1();
        const bool course =
            r == courseRow && std::count(courseDays.begin(), courseDays.end(), day) == 1;
        EXPECT_EQ(upper && upper->itemId() == courseId, course);
        EXPECT_EQ(column.firstParentBtn()->titleForState(UIControlState::Normal),
                  course ? *upper->name() : "");
      }
    }
  }
  static UserManager& manager() { return *UserManager::sharedUserManager(); }
  std::string headText(int column) const {
    return timetable->headView()->item(column)->titleLabel()->text();
  }

  std::mutex mutex;
  std::map<std::string, std::vector<FakeServer::Reply>> replies;
  std::shared_ptr<FakeReachabilitySource> reachability = std::make_shared<FakeReachabilitySource>();
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<ScheduleViewController> timetable = std::make_shared<ScheduleViewController>();
  const CGFloat W = UIScreen::mainScreen()->bounds().width() / 8;
  // Last: it goes first, before what it reads.
  FakeServer::ScopedDispatcher answers;
};

TEST_F(ScheduleScreensTest, AFirstOpeningLoadsWeekOneOfTheFirstTermAfterTheTerms) {
  open();
  EXPECT_EQ(readCurrentWeek(manager()), 1);
  EXPECT_EQ(timetable->headView()->weekBtn()->titleForState(UIControlState::Normal), "第1周");
  ASSERT_EQ(sent("getClassScheduleList"),
            (std::vector<json>{
                {{"type", 2}, {"pageNum", 1}, {"pageSize", 10}, {"week", 1}, {"gradeId", 11}}}));
  // The first group begins on a Tuesday: Monday has no date.
  EXPECT_EQ(headText(0), "9月");
  EXPECT_EQ(headText(1), "");
  EXPECT_EQ(headText(2), "3");
  EXPECT_EQ(headText(7), "8");
  // Six rows and one block for the course on Monday and Wednesday, periods
  // 3 and 4, at its first weekday and period.
  EXPECT_EQ(timetable->listView()->numberOfRowsInSection(0), 6);
  ASSERT_EQ(timetable->blocks().size(), 1u);
  EXPECT_EQ(timetable->blocks()[0]->frame(), CGRectMake(W, 60, W, 60));
  EXPECT_EQ(timetable->blocks()[0]->superview(), timetable->listView());
  const auto& prompt = timetable->listView()->promptView();
  EXPECT_TRUE(!prompt || prompt->isHidden());
}

TEST_F(ScheduleScreensTest, ABlockThatALaterOneCoversWholeIsNotMade) {
  auto clear = course(2008, "体育", "110000000000", "0001000");
  clear.erase("color");
  answer("getClassScheduleList",
         page(json::array({
                  // Monday: the later, shorter block leaves the lower period showing.
                  course(2001, "线性代数", "110000000000", "1000000"),
                  course(2002, "大学英语", "100000000000", "1000000"),
                  // Tuesday: as tall, and Wednesday: taller, cover the earlier.
                  course(2003, "大学物理", "110000000000", "0100000"),
                  course(2004, "数据结构", "110000000000", "0100000"),
                  course(2005, "体育", "100000000000", "0010000"),
                  course(2006, "概率论", "110000000000", "0010000"),
                  // Thursday: a block without a colour covers nothing.
                  course(2007, "高等数学A", "110000000000", "0001000"),
                  clear,
              }),
              8));
  open();
  std::vector<std::int64_t> shown;
  for (const auto& block : timetable->blocks()) {
    shown.push_back(block->model()->itemId());
    EXPECT_EQ(block->superview(), timetable->listView());
  }
  EXPECT_EQ(shown, (std::vector<std::int64_t>{2001, 2002, 2004, 2006, 2007, 2008}));
  // In the course order, so later blocks stay on top.
  const auto& subviews = timetable->listView()->subviews();
  const auto at = [&](std::size_t i) {
    return std::find(subviews.begin(), subviews.end(), timetable->blocks()[i]) - subviews.begin();
  };
  EXPECT_LT(at(0), at(1));
  EXPECT_EQ(timetable->blocks()[1]->frame(), CGRectMake(W, 0, W, 30));
}

// The names are prepared off the main thread between the reply and the
// grid: the week shows only once that reports, and a week asked for
// meanwhile, or the screen going away, takes the place of the one read.
TEST_F(ScheduleScreensTest, AReadWeekShowsOnceItsNamesArePreparedUnlessAnotherTookItsPlace) {
  openWhileNamesAreHeld();
  timetable->selectCurrentWeek(1);
  releaseNamesAfterASecondReply();

  // Read again, and the screen gone before its names are ready.
  platform::holdTextPreparationsForTesting(true);
  timetable->tableViewRefresh(*timetable->listView());
  settleRequests();
  ASSERT_EQ(sent("getClassScheduleList").size(), 3u);
  const std::weak_ptr<ScheduleViewController> gone = timetable;
  navigation->popViewControllerAnimated(false);
  timetable.reset();
  platform::holdTextPreparationsForTesting(false);
  settle();
  EXPECT_TRUE(gone.expired());
}

// The first week's rows are made ahead, the next week's are the same rows
// again: each shows its own two periods and the courses in them.
TEST_F(ScheduleScreensTest, EveryRowShowsItsOwnPeriodsAndCoursesWeekAfterWeek) {
  open();
  checkRows(1001, 1, {1, 3});
  answer("getClassScheduleList",
         page(json::array({course(3001, "大学物理", "110000000000", "0100000")}), 1));
  timetable->selectCurrentWeek(1);
  settle();
  timetable->listView()->layoutIfNeeded();
  checkRows(3001, 0, {2});
}

// The blocks are made while the names are prepared; a second reply to the
// same request meanwhile is the one shown.
TEST_F(ScheduleScreensTest, ALaterReplyWhileTheNamesArePreparedIsTheOneShown) {
  openWhileNamesAreHeld();
  timetable->scheduleListDAO()->reloadData();
  timetable->scheduleListDAO()->fetchData();
  releaseNamesAfterASecondReply();
  // The rows made ahead for the first reply show the second.
  checkRows(3001, 1, {2});
}

// The first week's grid is made a row a turn: names prepared before it is
// done wait for it, and the week then shows whole.
TEST_F(ScheduleScreensTest, NamesPreparedBeforeTheGridIsMadeShowTheWeekOnceItIs) {
  platform::holdTextPreparationsForTesting(true);
  navigation->pushViewController(timetable, false);
  const auto read = [&] {
    const auto& list = timetable->scheduleListDAO();
    return list && !list->courses().empty();
  };
  ASSERT_TRUE(RunLoop::main().runUntil(read, 10));
  platform::holdTextPreparationsForTesting(false);
  platform::DispatchQueue::global()->waitUntilIdle();
  settle();
  EXPECT_EQ(shownCourses(), (std::vector<std::int64_t>{1001}));
  EXPECT_EQ(timetable->listView()->numberOfRowsInSection(0), 6);
  EXPECT_EQ(headText(2), "3");
}

TEST_F(ScheduleScreensTest, AStoredWeekOutsideTheTermLoadsNothingUntilAWeekIsChosen) {
  saveCurrentWeek(manager(), 25);
  open();
  EXPECT_EQ(sent("getClassSchoolTerm").size(), 1u);
  EXPECT_TRUE(sent("getClassScheduleList").empty());
  EXPECT_EQ(headText(2), "");

  timetable->changeCurrentWeek();
  ASSERT_TRUE(timetable->weekView()->superview());
  EXPECT_TRUE(timetable->headView()->weekBtn()->isSelected());
  EXPECT_EQ(timetable->weekView()->listView()->frame().height(), 225);
  timetable->weekView()->didSelectRowAtIndexPath(*timetable->weekView()->listView(),
                                                 NSIndexPath::indexPathForRow(1, 0));
  settle();
  EXPECT_FALSE(timetable->weekView()->superview());
  EXPECT_FALSE(timetable->headView()->weekBtn()->isSelected());
  EXPECT_EQ(timetable->headView()->weekBtn()->titleForState(UIControlState::Normal), "第2周");
  EXPECT_EQ(readCurrentWeek(manager()), 2);
  ASSERT_EQ(sent("getClassScheduleList").size(), 1u);
  EXPECT_EQ(sent("getClassScheduleList")[0]["week"], 2);
  EXPECT_EQ(headText(1), "9");
}

TEST_F(ScheduleScreensTest, AQuitFromTheDetailReloadsTheTimetableOnceOnReturn) {
  open();
  ASSERT_EQ(timetable->blocks().size(), 1u);
  const auto block = timetable->blocks()[0];
  block->touchesBegan({}, nullptr);
  RunLoop::main().advance(0.5);
  auto detail =
      std::dynamic_pointer_cast<ScheduleDetailViewController>(navigation->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->nameView()->contentField()->text(), "高等数学A");
  EXPECT_EQ(detail->sectionView()->contentField()->text(), "周一、三  3、4节");
  EXPECT_EQ(detail->submitBtn()->titleForState(UIControlState::Normal), "退出课程");

  answer("getClassScheduleList", page(json::array(), 0));
  detail->submitBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  settle();
  EXPECT_EQ(
      sent("cancelSelectSchedule"),
      (std::vector<json>{{{"id", 1001}, {"location", "schedule_cancelSelectSchedule$value$"}}}));
  EXPECT_EQ(test_support::boxTexts(*detail->view()), (std::vector<std::string>{"课程退出成功！"}));
  EXPECT_TRUE(canRefreshScheduleList(manager()));
  RunLoop::main().advance(2.0);  // the box goes, the detail pops
  settle();
  EXPECT_EQ(navigation->topViewController(), timetable);
  EXPECT_EQ(sent("getClassScheduleList").size(), 2u);
  EXPECT_EQ(sent("getClassScheduleList")[1]["week"], 1);
  EXPECT_FALSE(canRefreshSchedule(manager()));
  EXPECT_TRUE(timetable->blocks().empty());
}

TEST_F(ScheduleScreensTest, AFailedQuitKeepsTheScreenAndTheReloadOwedByAnEarlierSuccess) {
  saveNeedRefreshSchedule(manager(), true);
  saveNeedRefreshScheduleList(manager(), true);
  auto detail = std::make_shared<ScheduleDetailViewController>();
  detail->setModel(ScheduleItemModel::modelWithDic(course(1001, "高等数学A", "0011", "1")));
  navigation->pushViewController(detail, false);
  answer("cancelSelectSchedule", {{"code", "1"}, {"errorMsg", "服务器忙"}});
  detail->submitBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  settle();
  EXPECT_EQ(test_support::boxTexts(*detail->view()), (std::vector<std::string>{"课程退出失败！"}));
  RunLoop::main().advance(2.5);
  EXPECT_EQ(navigation->topViewController(), detail);
  EXPECT_TRUE(canRefreshSchedule(manager()));
  EXPECT_TRUE(canRefreshScheduleList(manager()));
}

TEST_F(ScheduleScreensTest, AFreeSlotTakesTheAddIconWhichOpensTheCourseListForIt) {
  open();
  auto row = std::dynamic_pointer_cast<ScheduleCell>(
      timetable->listView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 0)));
  ASSERT_TRUE(row);
  const auto& wednesday = *ScheduleCellTestApi(*row).dayColumn(3);
  wednesday.secondParentBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  RunLoop::main().advance(0.2);
  timetable->listView()->layoutIfNeeded();
  row = std::dynamic_pointer_cast<ScheduleCell>(
      timetable->listView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 0)));
  ASSERT_TRUE(row);
  EXPECT_FALSE(ScheduleCellTestApi(*row).dayColumn(3)->sencondBtn()->isHidden());
  EXPECT_TRUE(ScheduleCellTestApi(*row).dayColumn(3)->secondParentBtn()->isHidden());
  ScheduleCellTestApi(*row).dayColumn(3)->sencondBtn()->sendActionsForControlEvents(
      UIControlEvents::TouchUpInside);
  RunLoop::main().advance(0.5);
  auto list =
      std::dynamic_pointer_cast<ScheduleListViewController>(navigation->topViewController());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->model()->selectedDayWeek(), 3);
  EXPECT_EQ(list->model()->section(), "6");
  settle();  // the course list's terms request
}

}  // namespace
}  // namespace schedule_test
