// The course list against the fake server: the filters its first request
// carries, the search bar's two forms and what it stores, the term chooser,
// joining from a row with its box and reload, the prompts, and the rows'
// drawing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScheduleFixture.h"
#include "account/UserManager.h"
#include "base/TLViewController.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "schedule/ScheduleItemCell.h"
#include "schedule/ScheduleItemModel.h"
#include "schedule/ScheduleListDAO.h"
#include "schedule/ScheduleListHeadView.h"
#include "schedule/ScheduleListViewController.h"
#include "schedule/ScheduleSearchView.h"
#include "schedule/ScheduleTermModel.h"
#include "schedule/ScheduleWeekView.h"
#include "schedule/UserManagerSchedule.h"
#include "support/Snapshot.h"
#include "support/ViewTexts.h"
#include "ui/TLPromptView.h"
#include "ui/TLTextField.h"
#include "ui/UIColorQorvCategory.h"

namespace schedule_test {
namespace {

using platform::RunLoop;

// Positions and ids differ: position 1 has id 7 and position 2 has id 8. The stored term is a
// position and the request's gradeId is an id, so mixing them up shows in the tests.
const json kTerms = {{"code", "0"},
                     {"classScheduleItems",
                      {{{"id", 6},
                        {"name", "2023-2024学年第二学期"},
                        {"startTime", "2024-02-25"},
                        {"endTime", "2024-06-30"}},
                       {{"id", 7},
                        {"name", "2024-2025学年第一学期"},
                        {"startTime", "2024-09-01"},
                        {"endTime", "2025-01-12"}},
                       {{"id", 8},
                        {"name", "2024-2025学年第二学期"},
                        {"startTime", "2025-02-23"},
                        {"endTime", "2025-06-29"}}}}};

// Ids run from first to first + 9. Each course meets on Wednesday in periods 5 and 6, positions 4
// and 5 of its bits. Ten is also the pageSize the list sends, so the reply is a full page.
json tenCourses(long long first, long long selectStatus = 0) {
  json list = json::array();
  for (long long i = 0; i < 10; ++i) {
    list.push_back(course(first + i, "离散数学", "000011000000", "0010000", selectStatus));
  }
  return list;
}

// Serves each function id from its own queue of replies and pushes a real list controller onto a
// navigation stack. A test sets replies with answer(), calls open(), acts on the views, calls
// settle(), then reads what was sent and what is shown.
class ScheduleListTest : public ScheduleRequestTest {
 protected:
  // The dispatcher and the default answers stand before any controller is made, and the week and
  // term are stored before a test can call open(), because the list's first request is built from
  // them.
  void SetUp() override {
    ScheduleRequestTest::SetUp();
    Reachability::setSourceForTesting(reachability);
    // The lock keeps this apart from answer(), which may replace a queue meanwhile. A function id
    // with no queue gets a bare success, which is how selectSchedule is answered in the join test.
    answers = FakeServer::ScopedDispatcher(server, [this](const FakeServer::Request& request) {
      std::lock_guard lock(mutex);
      auto& queue = replies[request.functionId];
      if (queue.empty()) return FakeServer::Reply::json(R"({"code":"0"})");
      auto next = queue.front();
      // The last reply stays and serves every later request: with A and B queued, requests get A,
      // B, B. Erasing the last one too would drop back to the bare success above.
      if (queue.size() > 1) queue.erase(queue.begin());
      return next;
    });
    answer("getClassSchoolTerm", kTerms);
    answer("getClassScheduleList", page(tenCourses(2001), 10));
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<TLViewController>());
    window->setRootViewController(navigation);
    saveCurrentWeek(manager(), 3);
    saveCurrentTerm(manager(), 1);
  }
  void TearDown() override {
    // Lets pending timers run out while the window and the server are still there; the join test
    // sees its box's reload start within two seconds.
    RunLoop::main().advance(3);
    Reachability::resetForTesting();
    ScheduleRequestTest::TearDown();
    platform::endSharedObjectForTesting<UIApplication>();
  }

  // Drops whatever was queued for the function id and leaves one reply, which serves every request
  // until the next call. Call it before the action whose request it should meet.
  void answer(const std::string& functionId, const json& body) {
    std::lock_guard lock(mutex);
    replies[functionId] = {reply(body)};
  }
  std::vector<json> sent(const std::string& functionId) const {
    std::vector<json> bodies;
    for (const auto& request : server.requests()) {
      if (request.functionId == functionId) bodies.push_back(request.bodyJSON());
    }
    return bodies;
  }
  // Needs at least one list request, since back() on an empty vector is undefined.
  json lastList() const { return sent("getClassScheduleList").back(); }
  // A reply can set off another request, as the term reply brings the first list request, so
  // rounds repeat until one ends with the request count it began with. Each round moves the clock
  // half a second; the join test still finds its box afterwards.
  void settle() {
    std::size_t before = 0;
    do {
      before = server.requestCount();
      RunLoop::main().advance(0.5);
      // Named with its class because a plain settle() would call this method again without end.
      RequestTest::settle();
    } while (server.requestCount() != before);
  }
  // The list for a free Wednesday slot in period 5, as the timetable opens it.
  std::shared_ptr<ScheduleListViewController> open(bool withSlot = true) {
    // Stays null without a slot, and the list then sends neither dayWeek nor section.
    std::shared_ptr<ScheduleItemModel> slot;
    if (withSlot) {
      slot = ScheduleItemModel::model();
      // The slot holds plain numbers counted from 1: weekday 3 and the text "5" go out as dayWeek
      // 3 and section 5. A course from the server has a bit string in section instead.
      slot->setSelectedDayWeek(3);
      slot->setSection("5");
    }
    list = ScheduleListViewController::initWithModel(slot);
    navigation->pushViewController(list, false);
    settle();
    return list;
  }
  ScheduleSearchView& searchBar() const { return *list->headView()->searchBarView(); }
  void search(const std::string& text) {
    auto& field = *searchBar().searchField();
    field.becomeFirstResponder();
    field.setText(text);
    // The inserted line break plays the Return key, which is what starts the search; setText alone
    // sends nothing.
    field.insertText("\n");
    settle();
  }
  std::shared_ptr<ScheduleItemCell> row(int index) const {
    // Lays the table out first so that a reload just made has its cells in place. The result is
    // null when the table gives no cell or one of another class.
    list->listView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<ScheduleItemCell>(
        list->listView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0)));
  }
  static UserManager& manager() { return *UserManager::sharedUserManager(); }

  const CGFloat W = UIScreen::mainScreen()->bounds().width();
  // Guards replies, which the dispatcher and answer() both touch.
  std::mutex mutex;
  std::map<std::string, std::vector<FakeServer::Reply>> replies;
  std::shared_ptr<FakeReachabilitySource> reachability = std::make_shared<FakeReachabilitySource>();
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<ScheduleListViewController> list;
  // Last: it goes first, before what it reads.
  FakeServer::ScopedDispatcher answers;
};

TEST_F(ScheduleListTest, TheFirstRequestFollowsTheTermsWithTheSlotTheWeekAndTheSearch) {
  struct Case {
    const char* name;
    bool slot;
    long long week;
    std::optional<std::string> search;
    json sent;
  } cases[] = {
      {"a slot",
       true,
       3,
       std::nullopt,
       {{"type", 1},
        {"pageNum", 1},
        {"pageSize", 10},
        {"gradeId", 7},
        {"dayWeek", 3},
        {"week", 3},
        {"section", 5}}},
      {"no slot",
       false,
       3,
       std::nullopt,
       {{"type", 1}, {"pageNum", 1}, {"pageSize", 10}, {"gradeId", 7}, {"week", 3}}},
      {"no week",
       true,
       0,
       "数学",
       {{"type", 1},
        {"pageNum", 1},
        {"pageSize", 10},
        {"gradeId", 7},
        {"dayWeek", 3},
        {"section", 5},
        {"name", "数学"}}},
      {"a cleared search",
       false,
       3,
       "",
       {{"type", 1}, {"pageNum", 1}, {"pageSize", 10}, {"gradeId", 7}, {"week", 3}, {"name", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    saveCurrentWeek(manager(), c.week);
    // The cases share one store, so their order matters. The two with no search must run before
    // "数学" is stored, as nothing removes the key in between; the last case overwrites it with an
    // empty text.
    if (c.search) saveScheduleSearchKey(manager(), *c.search);
    // The term reply of the case before marked the list for a reload.
    saveNeedRefreshScheduleList(manager(), false);
    const auto before = sent("getClassScheduleList").size();
    open(c.slot);
    // One list request per opening: it waits for the terms, because gradeId comes from them, and
    // the flags the term reply sets do not bring a second one.
    ASSERT_EQ(sent("getClassScheduleList").size(), before + 1);
    // Compares the whole body, so an extra filter fails as well as a missing one. Week 0 is left
    // out, while a stored empty search goes out as an empty name.
    EXPECT_EQ(lastList(), c.sent);
    EXPECT_EQ(list->headView()->termLabel()->text(), "2024-2025学年第一学期");
    EXPECT_TRUE(canRefreshSchedule(manager()) && canRefreshScheduleList(manager()));
    navigation->popToRootViewControllerAnimated(false);
  }
}

TEST_F(ScheduleListTest, TheSearchBarStoresItsTextAndChangesForm) {
  open();
  auto& bar = searchBar();
  EXPECT_TRUE(bar.resultView()->isHidden());
  // Without the chip the box has a margin of 10 on both sides; with it the box starts at 110. The
  // right edge stays put: 10 + W - 20 and 110 + W - 120 are both W - 10.
  EXPECT_EQ(bar.fieldBox()->frame(), CGRectMake(10, 6, W - 20, 30));

  // Return on an empty field: nothing sent, the keyboard stays.
  const auto before = server.requestCount();
  search("");
  EXPECT_EQ(server.requestCount(), before);
  EXPECT_TRUE(bar.searchField()->isFirstResponder());

  // A single space counts as a search: the text is not trimmed before it is stored or sent.
  search(" ");
  EXPECT_EQ(readScheduleSearchKey(manager()), " ");
  EXPECT_FALSE(bar.resultView()->isHidden());
  EXPECT_EQ(bar.resultLabel()->text(), " ");
  EXPECT_EQ(bar.fieldBox()->frame(), CGRectMake(110, 6, W - 120, 30));
  EXPECT_EQ(bar.searchField()->frame().size, bar.fieldBox()->bounds().size);
  EXPECT_FALSE(bar.searchField()->isFirstResponder());
  EXPECT_EQ(lastList()["name"], " ");

  bar.clearBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  settle();
  EXPECT_EQ(readScheduleSearchKey(manager()), "");
  EXPECT_TRUE(bar.resultView()->isHidden());
  // The old words stay in the hidden label and in the field, so the chip's visibility, not the
  // label's text, tells whether a search is on.
  EXPECT_EQ(bar.resultLabel()->text(), " ");
  EXPECT_EQ(bar.searchField()->text(), " ");
  EXPECT_EQ(bar.fieldBox()->frame(), CGRectMake(10, 6, W - 20, 30));
  EXPECT_EQ(lastList()["name"], "");

  // Reopened after the clear: no chip.
  navigation->popToRootViewControllerAnimated(false);
  open();
  EXPECT_TRUE(searchBar().resultView()->isHidden());
}

TEST_F(ScheduleListTest, TheTermButtonOpensAndClosesTheChooserAndAChosenTermIsStored) {
  open();
  list->headView()->termBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  ASSERT_TRUE(list->weekView()->superview());
  // Three rows of 45 make the height of 135, and the right edge lies at W - 10.
  EXPECT_EQ(list->weekView()->listView()->frame(), CGRectMake(W - 190, 0, 180, 135));
  // Each term is drawn whole in its row, shrunk as far as it needs, so no
  // two of one year look the same.
  for (int row = 0; row < 3; ++row) {
    const auto cell = list->weekView()->cellForRowAtIndexPath(*list->weekView()->listView(),
                                                              NSIndexPath::indexPathForRow(row, 0));
    // The cell did not come through the table's layout, so it gets a row's size by hand before its
    // label has a width to measure.
    cell->setFrame({{0, 0}, {180, 45}});
    cell->layoutIfNeeded();
    const auto& label = *cell->textLabel();
    SCOPED_TRACE(label.text());
    const CGFloat natural = platform::sizeOfText(label.text(), *label.font()).width;
    ASSERT_GT(natural, label.bounds().width()) << "the term is wider than its row at 15 pt";
    EXPECT_TRUE(label.adjustsFontSizeToFitWidth());
    // The smallest scale must let the whole text in: a text 200 wide in a label 160 wide would
    // need a factor of 0.8 or less.
    EXPECT_LE(natural * label.minimumScaleFactor(), label.bounds().width());
  }
  list->headView()->termBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_FALSE(list->weekView()->superview());

  list->headView()->termBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  list->weekView()->didSelectRowAtIndexPath(*list->weekView()->listView(),
                                            NSIndexPath::indexPathForRow(2, 0));
  settle();
  // The stored value is the position of the chosen row, 2, while the request carries that term's
  // id, 8. The list starts again at page 1 and the chooser closes itself.
  EXPECT_EQ(readCurrentTerm(manager()), 2);
  EXPECT_EQ(list->headView()->termLabel()->text(), "2024-2025学年第二学期");
  EXPECT_EQ(lastList()["gradeId"], 8);
  EXPECT_EQ(lastList()["pageNum"], 1);
  EXPECT_FALSE(list->weekView()->superview());
}

TEST_F(ScheduleListTest, AJoinSaysHowItWentAndAsksThePageAgain) {
  open();
  ASSERT_TRUE(row(0));
  EXPECT_EQ(row(0)->scheduleBtn()->titleForState(UIControlState::Normal), "加入课程");
  // Opening the list left both flags set, so they are cleared to show that the join sets them
  // again.
  saveNeedRefreshSchedule(manager(), false);
  saveNeedRefreshScheduleList(manager(), false);

  // Set before the press, so the reload after the join finds the courses with status 2. The row's
  // title then tells whether the reload has happened: 加入课程 before it, 退出课程 after it.
  answer("getClassScheduleList", page(tenCourses(2001, 2), 10));
  row(0)->scheduleBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  settle();
  EXPECT_EQ(sent("selectSchedule").back(),
            json({{"id", 2001}, {"location", "schedule_inSelectSchedule$value$"}}));
  EXPECT_EQ(test_support::boxTexts(*list->view()), (std::vector<std::string>{"课程添加成功！"}));
  EXPECT_EQ(row(0)->scheduleBtn()->titleForState(UIControlState::Normal), "加入课程")
      << "the row keeps its state until the box goes";
  EXPECT_TRUE(canRefreshSchedule(manager()) && canRefreshScheduleList(manager()));
  // Counted while the box is up: the reload comes when the box goes, not with the join's reply.
  const auto requests = sent("getClassScheduleList").size();
  RunLoop::main().advance(2.0);
  settle();
  EXPECT_EQ(sent("getClassScheduleList").size(), requests + 1);
  EXPECT_EQ(lastList()["pageNum"], 1);
  EXPECT_EQ(row(0)->scheduleBtn()->titleForState(UIControlState::Normal), "退出课程");

  // A failed quit: the failure box, page 1 again, the flags as they were.
  answer("cancelSelectSchedule", {{"code", "1"}, {"errorMsg", "服务器忙"}});
  row(0)->scheduleBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  settle();
  EXPECT_EQ(test_support::boxTexts(*list->view()), (std::vector<std::string>{"课程退出失败！"}));
  RunLoop::main().advance(2.0);
  settle();
  EXPECT_EQ(sent("getClassScheduleList").size(), requests + 2);
  EXPECT_TRUE(canRefreshSchedule(manager()) && canRefreshScheduleList(manager()));
}

TEST_F(ScheduleListTest, PromptsTellNoCoursesAndAFailedLoadAndPagesGoOn) {
  open();
  // The prompt view may not exist yet; none and a hidden one both count as no prompt.
  EXPECT_FALSE(list->listView()->promptView() && !list->listView()->promptView()->isHidden());
  // Pulling up after ten courses asks page 2.
  answer("getClassScheduleList", page(tenCourses(2011), 10));
  // Calls the pull-up handler directly. Page 2 is added to page 1, hence 20 courses.
  list->tableViewFetchMoreData(*list->listView());
  settle();
  EXPECT_EQ(lastList()["pageNum"], 2);
  EXPECT_EQ(list->scheduleListDAO()->courses().size(), 20u);

  answer("getClassScheduleList", page(json::array(), 0));
  list->loadData();
  settle();
  ASSERT_TRUE(list->listView()->promptView());
  EXPECT_FALSE(list->listView()->promptView()->isHidden());
  EXPECT_EQ(list->listView()->promptView()->viewType(), 0);
  EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 0);
  // The term button must keep working with no courses, or a user could not move from an empty term
  // to another.
  EXPECT_TRUE(list->headView()->termBtn()->isUserInteractionEnabled());

  answer("getClassScheduleList", {{"code", "1"}, {"errorMsg", "服务器忙"}});
  list->loadData();
  settle();
  EXPECT_EQ(list->listView()->promptView()->viewType(), 2);
}

TEST_F(ScheduleListTest, RowsDrawTheirCourseLinesAndButton) {
  const auto host = UIView::make<UIView>(CGRectMake(0, 0, W, 132 * 3));
  host->setBackgroundColor(colorWithHex("#f3f5f7"));
  // Three kinds of course: joined with status 2, not joined and without selectNum, and one with
  // little more than a name. The snapshot thus covers absent fields as well as full ones.
  json joined = course(1, "高等数学A", "001100000000", "1010000", 2);
  json plain =
      course(2, "一门名字很长很长很长很长很长很长很长很长的课程", "000011000000", "0010000", 0);
  plain.erase("selectNum");
  json bare = {{"id", 3}, {"name", "体育"}, {"section", ""}, {"dayWeek", ""}};
  const json courses[] = {joined, plain, bare};
  for (int i = 0; i < 3; ++i) {
    auto cell = UIView::make<ScheduleItemCell>(UITableViewCellStyle::Default,
                                               ScheduleItemCell::kIdentifier);
    cell->setFrame({{0, 132.0 * i}, {W, 132}});
    cell->setBackgroundColor(UIColor::clearColor());
    cell->setIsFirtRow(i == 0);
    cell->setIsLastRow(i == 2);
    cell->setModel(ScheduleItemModel::modelWithDic(courses[i]));
    host->addSubview(cell);
  }
  const auto result = platform::viewMatchesSnapshot(*host, "schedule_course_rows");
  EXPECT_TRUE(result.matched) << result.message;

  auto cell = std::dynamic_pointer_cast<ScheduleItemCell>(host->subviews()[0]);
  EXPECT_EQ(cell->scheduleBtn()->titleForState(UIControlState::Normal), "退出课程");
  EXPECT_TRUE(cell->scheduleBtn()->backgroundColor()->isEqual(*colorWithHex("#39ac69")));
  cell->setModel(nullptr);
  EXPECT_EQ(cell->model()->itemId(), 1) << "none changes nothing";
  cell = std::dynamic_pointer_cast<ScheduleItemCell>(host->subviews()[1]);
  EXPECT_EQ(cell->scheduleBtn()->titleForState(UIControlState::Normal), "加入课程");
  EXPECT_TRUE(cell->scheduleBtn()
                  ->titleColorForState(UIControlState::Normal)
                  ->isEqual(*colorWithHex("#686868")));
}

// Monday (1) to Sunday (7) by their one-character names; any other number
// has none.
TEST(ScheduleItemCellWeekdays, FormatWeekNamesTheSevenDaysAndNothingElse) {
  // Weekdays count from 1 here, whereas the positions in dayWeeksArr count from 0: Sunday is 7
  // here and 6 there.
  const std::pair<std::int64_t, std::optional<std::string>> cases[] = {
      {1, "一"},         {2, "二"},         {6, "六"},         {7, "日"},
      {0, std::nullopt}, {8, std::nullopt}, {-1, std::nullopt}};
  for (const auto& [day, name] : cases) {
    EXPECT_EQ(ScheduleItemCell::formatWeek(day), name) << day;
  }
}

}  // namespace
}  // namespace schedule_test
