// The campus screens driven on a window against a fake server: the
// building list's prompts and its load without a user, the day screen's
// dates, steps and tabs, the bus list's refused later page and the notice
// it opens, and the parcel form's checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CampusFixture.h"
#include "account/SchoolModel.h"
#include "account/UserManager.h"
#include "campus/BusDAO.h"
#include "campus/BusViewController.h"
#include "campus/DeliveryDAO.h"
#include "campus/DeliveryHeadView.h"
#include "campus/DeliveryViewController.h"
#include "campus/DistrictDAO.h"
#include "campus/RoomCell.h"
#include "campus/RoomDAO.h"
#include "campus/RoomDetailViewController.h"
#include "campus/RoomHeadView.h"
#include "campus/RoomViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "support/ViewTexts.h"
#include "support/VisibleOverlays.h"

namespace campus_screens_test {

using campus_test::CampusScreenTest;
using nlohmann::json;

// Replies are queued and requests looked up under this id, so it must match the id the building
// lookup is sent with.
constexpr const char* kSchoolInfo = "getSchoolInfo";
// The smallest reply that counts as a success with a row to show: code "0", a null errorCode and
// one building. Tests needing more rows copy it and append.
const json kBuildings = {{"code", "0"},
                         {"errorCode", nullptr},
                         {"teachItems", {{{"tId", 1}, {"tName", "一教"}, {"num", 12}}}}};

// Each case opens a new screen on a new stack, so the prompt seen comes from that screen's own
// first load.
TEST_F(CampusScreenTest, TheBuildingListShowsThePromptOfEachFailureAndRetries) {
  struct Case {
    const char* what;
    json reply;  // null: the connection drops
    std::optional<int> prompt;
  };
  // The prompt follows the kind of outcome: 6 for a non-null errorCode, 1 for a lost connection, 2
  // for a plain refusal and 0 for a successful reply without buildings. A list with rows shows
  // none.
  const std::vector<Case> cases = {
      {"a lookup that is not open", {{"code", "0"}, {"errorCode", 0}}, 6},
      {"a transport failure", nullptr, 1},
      {"a refusal", {{"code", "1"}, {"errorCode", nullptr}}, 2},
      {"no buildings", {{"code", "0"}, {"errorCode", nullptr}}, 0},
      {"buildings", kBuildings, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The reply has to be queued before the push, because push settles the screen's first load
    // before it returns.
    c.reply.is_null() ? queueDropped(kSchoolInfo) : queue(kSchoolInfo, c.reply);
    auto list = std::make_shared<RoomViewController>();
    push(list);
    const auto asked = requestsFor(kSchoolInfo);
    ASSERT_FALSE(asked.empty());
    // Requests of earlier cases stay in the record, so the newest one is taken as this screen's.
    EXPECT_EQ(asked.back().bodyJSON(),
              json({{"id", 1}, {"location", "classroom_schoolInfo$value$"}}));
    EXPECT_EQ(shownPrompt(*list->tableView()), c.prompt);
    EXPECT_FALSE(list->tableView()->isRefreshing());
  }
  // The load-failed prompt's "重新加载" loads the list again.
  queue(kSchoolInfo, {{"code", "1"}});
  auto list = std::make_shared<RoomViewController>();
  push(list);
  ASSERT_EQ(shownPrompt(*list->tableView()), 2);
  // Counted after the first load has settled, so the difference below is the retry's request
  // alone.
  const auto before = requestsFor(kSchoolInfo).size();
  queue(kSchoolInfo, kBuildings);
  list->tableView()->didReloadBtnTapped();
  settle();
  EXPECT_EQ(requestsFor(kSchoolInfo).size(), before + 1);
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(shownPrompt(*list->tableView()), std::nullopt);
}

// Three rows are the fewest that include one which is neither first nor last; row 1 must have both
// flags false.
TEST_F(CampusScreenTest, OnlyTheFirstBuildingRowHasTheTopLineAndOnlyTheLastTheFullBottomLine) {
  json buildings = kBuildings;
  buildings["teachItems"].push_back({{"tId", 2}, {"tName", "二教"}, {"num", 3}});
  buildings["teachItems"].push_back({{"tId", 3}, {"tName", "三教"}, {"num", 5}});
  queue(kSchoolInfo, buildings);
  auto list = std::make_shared<RoomViewController>();
  push(list);
  ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 3);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    // The cell is asked of the screen directly, so the check does not depend on which rows the
    // table has laid out.
    const auto cell = std::dynamic_pointer_cast<RoomCell>(
        list->cellForRowAtIndexPath(*list->tableView(), NSIndexPath::indexPathForRow(row, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->isFirtRow(), row == 0);
    EXPECT_EQ(cell->isLastRow(), row == 2);
  }
}

TEST_F(CampusScreenTest, WithoutAUserTheBuildingListEndsItsLoadingAndOffersARetry) {
  // SetUp has already logged a user in; the user must be gone before the screen opens, as its
  // first load reads the school from there.
  UserManager::sharedUserManager()->setCurrentLoginUser(nullptr);
  auto list = std::make_shared<RoomViewController>();
  push(list);
  EXPECT_TRUE(requestsFor(kSchoolInfo).empty());
  EXPECT_FALSE(list->tableView()->isRefreshing());
  EXPECT_FALSE(list->tableView()->isLoading());
  // No request was sent, yet the screen shows the same prompt 2 as after a refusal, because that
  // prompt carries the retry used next.
  EXPECT_EQ(shownPrompt(*list->tableView()), 2);
  // Logged in meanwhile, the retry asks.
  logIn();
  queue(kSchoolInfo, kBuildings);
  list->tableView()->didReloadBtnTapped();
  settle();
  EXPECT_EQ(requestsFor(kSchoolInfo).size(), 1u);
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
  // A tap on a row the list no longer holds does nothing.
  list->schoolInfoDAO()->reloadData();
  // The DAO's list was just emptied, so row 0 points past its end; the tap must check this before
  // reading the building.
  list->didSelectRowAtIndexPath(*list->tableView(), NSIndexPath(0, 0));
  settle();
  // The two are the screen at the bottom of the stack and the list itself; a day screen opened by
  // the tap would make three.
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(CampusScreenTest, TheBuildingListsNoteShowsItsMessageWithOneButton) {
  queue(kSchoolInfo, kBuildings);
  auto list = std::make_shared<RoomViewController>();
  push(list);
  list->showAlert("教室已满");
  const auto alerts = visibleOverlaysOfType<UIAlertView>();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "^_^温馨提示:");
  EXPECT_EQ(alerts[0]->message(), "教室已满");
  ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
  // "确定" puts it away and asks nothing.
  const auto asked = requestsFor(kSchoolInfo).size();
  // The tap goes through the driver by the button's title, so the button must really be on screen
  // and reachable.
  platform::UIDriver driver;
  const auto tapped = driver.tap("确定");
  ASSERT_TRUE(tapped) << tapped.failure;
  settle();
  EXPECT_TRUE(visibleOverlaysOfType<UIAlertView>().empty());
  EXPECT_EQ(requestsFor(kSchoolInfo).size(), asked);
}

// Opens the day screen at a chosen moment in a chosen time zone, so "today" is fixed and the
// expected dates do not depend on when or where the tests run.
class RoomDayTest : public CampusScreenTest {
 protected:
  void TearDown() override {
    CampusScreenTest::TearDown();
    // The default time zone is static and would outlive the test, so the one openDay set is
    // cleared after the base teardown.
    NSTimeZone::setDefaultTimeZoneForTesting("");
  }
  // The day screen of building 4 opened at `now` in `zone`.
  std::shared_ptr<RoomDetailViewController> openDay(const char* zone, double now) {
    // Zone and clock must be set before the screen is built and pushed, since the date of its
    // first request comes from them.
    NSTimeZone::setDefaultTimeZoneForTesting(zone);
    platform::RunLoop::main().useManualClockForTesting(now);
    // The tId given here is what the day request sends as buildingId, hence the 4 in the expected
    // body.
    auto building = RoomModel::modelWithDic(json{{"tId", 4}, {"tName", "四教"}, {"num", 9}});
    auto day = std::make_shared<RoomDetailViewController>();
    day->setModel(building);
    push(day);
    return day;
  }
  std::string lastDate() const {
    // Gives an empty string when no day was asked for yet, so a missing request shows up as a
    // failed comparison and not as a read from an empty list.
    const auto asked = requestsFor(kGetIdleRoomListFunctionId);
    return asked.empty() ? std::string() : asked.back().bodyJSON().value("date", "");
  }
  static std::string title(const RoomDetailViewController& day) {
    return day.headView()->currentBtn()->titleLabel()->text();
  }
};

TEST_F(RoomDayTest, TheDayStepsOneCalendarDayAndAsksForTheDayShown) {
  // 2025-12-31 12:00 in Shanghai.
  auto day = openDay("Asia/Shanghai", 1767153600);
  EXPECT_EQ(title(*day), "今天");
  ASSERT_EQ(requestsFor(kGetIdleRoomListFunctionId).size(), 1u);
  EXPECT_EQ(requestsFor(kGetIdleRoomListFunctionId)[0].bodyJSON(),
            json({{"schoolId", 1}, {"buildingId", 4}, {"date", "20251231"}}));
  struct Step {
    bool next;
    const char* title;
    const char* date;
  };
  // The steps build on each other: back to the 30th, forward to the 31st, which must read "今天"
  // again and not its date, then across the year's end. The title shows month and day without
  // leading zeros, while the request pads them: 2026年1月1日 goes out as 20260101.
  for (const auto& step : std::vector<Step>{{false, "2025年12月30日", "20251230"},
                                            {true, "今天", "20251231"},
                                            {true, "2026年1月1日", "20260101"}}) {
    SCOPED_TRACE(step.date);
    step.next ? day->headView()->nextAction() : day->headView()->beforeAction();
    settle();
    EXPECT_EQ(title(*day), step.title);
    EXPECT_EQ(lastDate(), step.date);
  }
}

TEST_F(RoomDayTest, ADaylightSavingChangeNeitherSkipsNorRepeatsADay) {
  // 2025-03-10 00:30 in New York, the day after clocks went forward: a
  // day back is 23 hours back.
  auto day = openDay("America/New_York", 1741581000);
  EXPECT_EQ(lastDate(), "20250310");
  // Taking off a fixed 24 hours from 00:30 on the 10th would land at 23:30 on the 8th, because the
  // 9th had only 23 hours. The 9th must be asked for first and the 8th on the next step.
  day->headView()->beforeAction();
  settle();
  EXPECT_EQ(lastDate(), "20250309");
  day->headView()->beforeAction();
  settle();
  EXPECT_EQ(lastDate(), "20250308");
  EXPECT_EQ(title(*day), "2025年3月8日");
}

TEST_F(RoomDayTest, ATabSwitchOnlyRedrawsAndKeepsThePrompt) {
  // Eight times and eight statuses fill the first two tabs with a header and a room each and leave
  // nothing for the third.
  queue(kGetIdleRoomListFunctionId, {{"code", "0"},
                                     {"timePoit", "1;2;3;4;5;6;7;8"},
                                     {"items", {{{"name", "101"}, {"status", "11110000"}}}}});
  auto day = openDay("Asia/Shanghai", 1756864800);
  auto& list = *day->tableView();
  EXPECT_EQ(list.numberOfRowsInSection(0), 2);
  EXPECT_EQ(shownPrompt(list), std::nullopt);
  // Taken once the first load is done, so any request made by the tab switch would raise it.
  const auto asked = server.requestCount();
  day->headView()->selectedSegmentAtIndex(2);
  settle();
  EXPECT_EQ(server.requestCount(), asked) << "one reply holds all three tabs";
  EXPECT_EQ(list.numberOfRowsInSection(0), 0) << "eight periods leave the evening empty";
  EXPECT_EQ(shownPrompt(list), std::nullopt) << "the prompt stays as the reply set it";
  // A load empties the morning list at once: heights of rows other tabs
  // still hold read as 0, never past the list's end.
  day->roomDAO()->reloadData();
  EXPECT_EQ(day->heightForRowAtIndexPath(list, NSIndexPath(0, 0)), 0);
  // reloadData emptied the first tab's list only; the second still holds its header and room and
  // shows both.
  day->headView()->selectedSegmentAtIndex(1);
  EXPECT_EQ(list.numberOfRowsInSection(0), 2);
}

TEST_F(CampusScreenTest, ARefusedLaterBusPageEndsTheLoading) {
  json first = json::array();
  // Ten notices of a claimed 25 leave more to load, which the list needs before scrolling can ask
  // for page 2.
  for (int id = 1; id <= 10; ++id) first.push_back({{"id", id}, {"title", "班车"}});
  queue(kGetBusListFunctionId, {{"code", "0"}, {"busItems", first}, {"count", 25}});
  auto bus = std::make_shared<BusViewController>();
  push(bus);
  auto& list = *bus->listView();
  ASSERT_EQ(list.numberOfRowsInSection(0), 10);
  ASSERT_TRUE(list.hasMore());
  queue(kGetBusListFunctionId, {{"code", "1"}});
  // Content height less visible height is the offset of the very bottom; coming to rest there is
  // what starts the next page.
  list.setContentOffset({0, list.contentSize().height - list.bounds().height()});
  list.scrollViewDidEndDecelerating(list);
  // Checked before settle, while the request is still open. Without it, the later check that
  // loading ended would also pass if no load had ever begun.
  ASSERT_TRUE(list.isLoading());
  settle();
  EXPECT_EQ(requestsFor(kGetBusListFunctionId).back().bodyJSON()["pageNum"], 2);
  EXPECT_FALSE(list.isLoading());
  EXPECT_EQ(bus->busDAO()->currentPage(), 1) << "the next load asks page 2 again";
  EXPECT_EQ(list.numberOfRowsInSection(0), 10);
}

TEST_F(CampusScreenTest, ANoticeOpensItsPictureOrItsHtmlUnderTheBusTitle) {
  queue(kGetBusListFunctionId,
        {{"code", "0"},
         {"count", 2},
         {"busItems",
          {{{"id", 9}, {"title", "图"}, {"detailUrl", "http://x/t.png"}, {"content", ""}},
           {{"id", 10}, {"title", "文"}, {"detailUrl", ""}, {"content", "<p>时刻</p>"}}}}});
  auto bus = std::make_shared<BusViewController>();
  push(bus);
  // Row 1 is the notice with id 10, since the list is ordered by id. It has an empty detailUrl and
  // its text in content.
  bus->didSelectRowAtIndexPath(*bus->listView(), NSIndexPath(0, 1));
  settle();
  ASSERT_EQ(pages.size(), 1u);
  // Both the address and the HTML are handed over, the address as an empty string. Comparing the
  // whole record also catches a setter that was not called.
  EXPECT_EQ(pages[0]->given, json({{"webUrl", ""},
                                   {"htmlString", "<p>时刻</p>"},
                                   {"title", "班车详情"},
                                   {"isBusView", true}}));
  EXPECT_EQ(navigation->topViewController(), pages[0]);
  // Back on a list that shows notices, nothing is asked.
  const auto asked = server.requestCount();
  navigation->popViewControllerAnimated(false);
  settle();
  EXPECT_EQ(server.requestCount(), asked);
}

TEST_F(CampusScreenTest, TheParcelQueryChecksCourierThenNumberAndSendsTheNumberAsTyped) {
  auto parcels = std::make_shared<DeliveryViewController>();
  push(parcels);
  auto& form = *parcels->deliveryHeadView();
  auto& number = *form.delNumberField()->nameField();
  // Reads the message boxes on screen at the moment of the call, so each check comes right after
  // queryAction and before settle.
  const auto toasts = [&] { return test_support::boxTexts(*parcels->view()); };
  // With a number filled in, the missing courier is the one thing that can stop the query. Further
  // down it is the other way round.
  number.setText("SF1");
  form.queryAction();
  EXPECT_EQ(toasts(), std::vector<std::string>{"请选择快递公司"});
  // Lets the first message go away; the next check expects its own message alone in the list.
  settle();

  queue(kGetExpressNameFunctionId,
        {{"code", "0"},
         {"companyItems", {{{"id", "12"}, {"name", "远航物流"}}, {{"id", 2}, {"name", "青鸟"}}}}});
  // The tap fetches the couriers and, once they arrive, picks the first without a further choice.
  // Its id, sent as the text "12", becomes the company number 12 of later queries.
  form.delView()->tapAction();
  settle();
  EXPECT_EQ(form.delView()->nameField()->text(), "远航物流") << "the first courier, at once";
  EXPECT_EQ(parcels->deliveryInfoDAO()->companyId(), 12);

  number.setText("");
  form.queryAction();
  EXPECT_EQ(toasts(), std::vector<std::string>{"请输入您的快递单号"});
  settle();

  queue(kGetExpressInfoFunctionId, {{"code", "0"}, {"infoItems", json::array()}});
  // Three blanks are not an empty number: they pass the check that stopped "" and are sent
  // untrimmed.
  number.setText("   ");
  form.queryAction();
  settle();
  // Exactly one request also proves that the two queries stopped by a message never reached the
  // server.
  ASSERT_EQ(requestsFor(kGetExpressInfoFunctionId).size(), 1u);
  EXPECT_EQ(requestsFor(kGetExpressInfoFunctionId)[0].bodyJSON(),
            json({{"companyId", 12}, {"serialNum", "   "}}));
  EXPECT_EQ(shownPrompt(*parcels->tableView()), 2) << "a parcel without steps offers a retry";
  queue(kGetExpressInfoFunctionId,
        {{"code", "0"}, {"infoItems", {{{"message", "已签收"}}, {{"message", "已揽收"}}}}});
  // The retry repeats the query with the courier and number already given; the two steps it brings
  // replace the prompt.
  parcels->tableView()->didReloadBtnTapped();
  settle();
  EXPECT_EQ(requestsFor(kGetExpressInfoFunctionId).size(), 2u);
  EXPECT_EQ(parcels->tableView()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(shownPrompt(*parcels->tableView()), std::nullopt);
}

}  // namespace campus_screens_test
