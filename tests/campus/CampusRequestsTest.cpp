// The campus requests against a fake server: the exact parameters they
// send, how the building and day replies are judged and cut into the three
// tabs, the bus pages' order, paging and cache, and the parcel steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/SchoolDAO.h"
#include "account/SchoolModel.h"
#include "campus/BusDAO.h"
#include "campus/BusModel.h"
#include "campus/DeliveryDAO.h"
#include "campus/DeliveryModel.h"
#include "campus/DistrictDAO.h"
#include "campus/IdleRoomModel.h"
#include "campus/RoomDAO.h"
#include "platform/net/ReplyCache.h"
#include "support/DAOTest.h"

namespace campus_requests_test {

using dao_replies::body;
using dao_replies::dropped;
using nlohmann::json;

// Splits at the semicolons into twelve times, four per tab: 08:00 to 10:55, 14:00 to 16:55 and
// 19:00 to 21:45. It has no trailing separator; the one case that needs it appends its own.
constexpr const char* kTwelveTimes =
    "08:00;08:55;10:00;10:55;14:00;14:55;16:00;16:55;19:00;19:55;20:50;21:45";

// Tests here queue a reply first, let the DAO ask, then wait until the recording screen holds one
// more report. Because the reports pile up through a test, waits inside loops are relative to the
// present count.
class CampusRequestsTest : public DAOTest {
 protected:
  void SetUp() override {
    DAOTest::SetUp();
    // The reply cache is shared by the whole process, and a stored bus page can turn a failed
    // exchange into a success. Without the clearing, a page stored by one test could change the
    // outcome of another.
    platform::ReplyCache::shared()->clear();
  }

  // Runs one whole day request for school 1 and building 3 and returns the DAO once its report is
  // in, so callers can read the tabs directly. The DAO is new on each call, so rows from an
  // earlier reply cannot leak in.
  std::shared_ptr<RoomDAO> askDay(const json& reply, const std::string& date = "20250902") {
    server.reply(kGetIdleRoomListFunctionId, body(reply));
    auto dao = make<RoomDAO>();
    dao->setSchoolId(1);
    dao->setBuildingId(3);
    dao->setDate(date);
    dao->fetchData();
    // The count is read after fetchData, so this relies on the report arriving during the wait; a
    // report made inside fetchData would leave it waiting for a second one.
    waitForReports(screen->reports.size() + 1);
    return dao;
  }

  // Each tab as "name:chars" rows, a header row as "教室|t0,t1,t2,t3".
  static std::vector<std::vector<std::string>> tabs(const RoomDAO& dao) {
    std::vector<std::vector<std::string>> out;
    for (int tab = 0; tab < 3; ++tab) {
      std::vector<std::string> rows;
      for (const auto& item : *dao.listOfTab(tab)) {
        const auto row = std::static_pointer_cast<IdleRoomModel>(item);
        std::string text = row->roomName().value_or("?");
        // A header row keeps its texts in timeArr and a room row in stateArr; the separator added
        // next keeps the two kinds apart in the expected strings.
        const auto& values = row->isTimeRow() ? row->timeArr() : row->stateArr();
        text += row->isTimeRow() ? "|" : ":";
        // The comma goes before every value but the first, so empty values stay countable: four
        // empty times read as ",,,".
        for (std::size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + values[i];
        rows.push_back(text);
      }
      out.push_back(rows);
    }
    return out;
  }

  // `count` is the total the server claims and is independent of how many ids the page holds; five
  // ids with a count of 8 make a first page with more to come.
  static json busPage(const std::vector<int>& ids, int count) {
    json items = json::array();
    for (int id : ids) items.push_back({{"id", id}, {"title", "班车" + std::to_string(id)}});
    return {{"code", "0"}, {"busItems", items}, {"count", count}};
  }
  // Keeps the DAO's own order, so comparing the result checks the sorting as well as the contents.
  static std::vector<std::int64_t> busIds(const BusDAO& dao) {
    std::vector<std::int64_t> ids;
    for (const auto& item : dao.dataArr())
      ids.push_back(std::static_pointer_cast<BusModel>(item)->busId());
    return ids;
  }
};

// Whole bodies are compared, so an additional parameter fails the test just as a missing one does.
// The replies carry no buildings or rooms because their outcome is not looked at here.
TEST_F(CampusRequestsTest, BothRoomRequestsSendExactlyTheirParameters) {
  server.reply(kGetSchoolInfoFunctionId, body({{"code", "0"}, {"errorCode", nullptr}}));
  auto buildings = make<DistrictDAO>();
  buildings->setSchoolId(7);
  buildings->setPaySubmit("classroom_schoolInfo$value$");
  buildings->fetchData();
  waitForReports(1);
  EXPECT_EQ(lastBody(), json({{"id", 7}, {"location", "classroom_schoolInfo$value$"}}));
  EXPECT_TRUE(lastBody()["id"].is_number());

  // This is the second report of the test, which is why askDay waits relative to the count. The
  // date must keep its zeros: 9 March is sent as "20250309".
  askDay({{"code", "0"}}, "20250309");
  EXPECT_EQ(lastBody(), json({{"schoolId", 1}, {"buildingId", 3}, {"date", "20250309"}}));
}

// One DAO goes through the cases in order, so each expected building count also depends on the
// case before it. The good reply stores one building, the two errorCode failures and the dropped
// connection leave it there, and the refusal without an errorCode empties the list.
TEST_F(CampusRequestsTest, ABuildingReplyIsJudgedByErrorCodeFirstAndLeavesTheListsOnFailure) {
  auto dao = make<DistrictDAO>();
  dao->setSchoolId(1);
  // A null errorCode counts as no error, the same as leaving the field out; the last case succeeds
  // without it.
  const json good = {{"code", "0"},
                     {"errorCode", nullptr},
                     {"teachItems", {{{"tId", 4}, {"tName", "综合楼"}, {"num", 12}}}},
                     {"districtItems", {{{"id", 1}, {"name", "主校区"}}}}};
  struct Case {
    const char* what;
    FakeServer::Reply reply;
    std::string kind;
    json userInfo;
    std::size_t buildingsAfter;
  };
  // A non-null errorCode fails the reply whatever `code` says, even when it is 0 beside code "0".
  // That reply's empty teachItems would clear the list if it were read, yet the count stays 1.
  const std::vector<Case> cases = {
      {"a good reply", body(good), "finish", good, 1},
      {"errorCode 0 beside code 0",
       body({{"code", "0"}, {"errorCode", 0}, {"teachItems", json::array()}}),
       "fail",
       {{"errorCode", true}},
       1},
      {"errorCode text",
       body({{"code", "1"}, {"errorCode", "404"}}),
       "fail",
       {{"errorCode", true}},
       1},
      {"a transport failure", dropped(), "fail", {{"NetError", true}}, 1},
      {"a refusal without errorCode", body({{"code", "1"}}), "fail", nullptr, 0},
      {"no buildings", body({{"code", "0"}}), "finish", {{"code", "0"}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.reply(kGetSchoolInfoFunctionId, c.reply);
    dao->fetchData();
    waitForReports(screen->reports.size() + 1);
    EXPECT_EQ(lastReport().kind, c.kind);
    // A success hands the whole reply on as userInfo, while a failure carries a flag for its kind,
    // or null for a plain refusal.
    EXPECT_EQ(lastReport().userInfo, c.userInfo);
    EXPECT_EQ(dao->dataArr().size(), c.buildingsAfter);
  }
}

// Times and statuses are cut independently into groups of four, and an incomplete group yields no
// row. A tab can therefore hold a room without a header, or a header without a room.
TEST_F(CampusRequestsTest, TheDayReplyIsCutIntoThreeTabsOfFourPeriods) {
  struct Case {
    const char* what;
    json reply;
    std::vector<std::vector<std::string>> tabs;
  };
  // Cut by fours this status is 1100, 0000 and 1111, so the three tabs show different values and a
  // mix-up between them would be seen.
  const json room = {{"name", "101"}, {"status", "110000001111"}};
  // Traces of the uneven cases: "1Yt0x0N" gives 1,Y,t,0 to the first tab, and its last three
  // characters are too few for a second row. ";;;;a" splits into four empty fields and "a"; the
  // four make a header of blanks and the lone "a" makes none. In the last case the number, the
  // string, the room without a status and the one with a numeric status are skipped, leaving room
  // 101. Status characters are passed on unjudged.
  const std::vector<Case> cases = {
      {"twelve times and twelve statuses",
       {{"code", "0"}, {"timePoit", kTwelveTimes}, {"items", {room}}},
       {{"教室|08:00,08:55,10:00,10:55", "101:1,1,0,0"},
        {"教室|14:00,14:55,16:00,16:55", "101:0,0,0,0"},
        {"教室|19:00,19:55,20:50,21:45", "101:1,1,1,1"}}},
      {"eight times give no evening header",
       {{"code", "0"}, {"timePoit", "1;2;3;4;5;6;7;8"}, {"items", {room}}},
       {{"教室|1,2,3,4", "101:1,1,0,0"}, {"教室|5,6,7,8", "101:0,0,0,0"}, {"101:1,1,1,1"}}},
      {"a trailing separator and a seven-character status",
       {{"code", "0"},
        {"timePoit", std::string(kTwelveTimes) + ";"},
        {"items", {{{"name", "102"}, {"status", "1Yt0x0N"}}}}},
       {{"教室|08:00,08:55,10:00,10:55", "102:1,Y,t,0"},
        {"教室|14:00,14:55,16:00,16:55"},
        {"教室|19:00,19:55,20:50,21:45"}}},
      {"empty fields count as periods",
       {{"code", "0"}, {"timePoit", ";;;;a"}, {"items", {room}}},
       {{"教室|,,,", "101:1,1,0,0"}, {"101:0,0,0,0"}, {"101:1,1,1,1"}}},
      {"items that are no rooms or have no text status",
       {{"code", "0"},
        {"timePoit", "1;2;3;4"},
        {"items", {7, "x", {{"name", "103"}}, {{"name", "104"}, {"status", 1111}}, room}}},
       {{"教室|1,2,3,4", "101:1,1,0,0"}, {"101:0,0,0,0"}, {"101:1,1,1,1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto dao = askDay(c.reply);
    EXPECT_EQ(lastReport().kind, "finish");
    EXPECT_EQ(tabs(*dao), c.tabs);
  }
}

TEST_F(CampusRequestsTest, AFailedDayReplyEmptiesAllThreeTabs) {
  // Gives each tab two rows, a header and room "1", so there is something to empty before each
  // failure.
  const json full = {{"code", "0"},
                     {"timePoit", kTwelveTimes},
                     {"items", {{{"name", "1"}, {"status", "111111111111"}}}}};
  struct Case {
    const char* what;
    FakeServer::Reply reply;
    json userInfo;
  };
  const std::vector<Case> cases = {
      {"an empty timePoit",
       body({{"code", "0"}, {"timePoit", ""}, {"items", full["items"]}}),
       {{"NoData", true}, {"IsEmpty", true}}},
      {"no rooms",
       body({{"code", "0"}, {"timePoit", kTwelveTimes}, {"items", json::array()}}),
       {{"NoData", true}, {"IsEmpty", true}}},
      {"a refusal", body({{"code", "5"}, {"errorCode", nullptr}}), nullptr},
      {"a transport failure", dropped(), {{"NetError", true}}},
  };
  // The DAO is shared by the cases on purpose: a failure has to clear rows that an earlier success
  // left in this same object.
  auto dao = make<RoomDAO>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.reply(kGetIdleRoomListFunctionId, body(full));
    dao->fetchData();
    waitForReports(screen->reports.size() + 1);
    // Shows that the good reply really filled the last tab; otherwise the emptiness checked below
    // would prove nothing.
    ASSERT_EQ(dao->rightDataArr().size(), 2u);
    server.reply(kGetIdleRoomListFunctionId, c.reply);
    // Builds a day from 1 to 9 out of the report count, so the failing request asks for another
    // day than the good one before it. With one report in, 1 % 9 + 1 is 2 and the date is
    // 20250902; the later cases use the 4th, 6th and 8th.
    dao->setDate("2025090" + std::to_string(screen->reports.size() % 9 + 1));
    dao->fetchData();
    waitForReports(screen->reports.size() + 1);
    EXPECT_EQ(lastReport(), (DAOReportScreen::Report{"fail", c.userInfo}));
    EXPECT_TRUE(dao->dataArr().empty() && dao->centerDataArr().empty() &&
                dao->rightDataArr().empty());
  }
}

TEST_F(CampusRequestsTest, AReplyForADayNoLongerAskedIsDropped) {
  // The first day's reply is held until the second day has been answered.
  server.setDispatcher([](const FakeServer::Request& request) {
    // The room is named after the date asked for, so the row left in the list tells which day's
    // reply was accepted.
    const auto date = request.bodyJSON().value("date", "");
    auto reply = FakeServer::Reply::json(json({{"code", "0"},
                                               {"timePoit", "1;2;3;4"},
                                               {"items", {{{"name", date}, {"status", "1111"}}}}})
                                             .dump());
    reply.stall = date == "20250901";
    return reply;
  });
  auto dao = make<RoomDAO>();
  dao->setDate("20250901");
  dao->fetchData();
  // The first request must have reached the server before the date changes, so that it is under
  // way with the old date when the second one starts.
  ASSERT_TRUE(waitForRequests(1));
  dao->setDate("20250902");
  dao->fetchData();
  waitForReports(1);
  // The late reply is let go only after the second day was reported, and settle gives it time to
  // arrive. Without that wait the checks below could pass before the old reply came in.
  server.releaseStalled();
  settle();
  EXPECT_EQ(screen->reports.size(), 1u);
  // Row 0 is the header and row 1 the room; had the old reply been taken, the name would read
  // 20250901.
  ASSERT_EQ(dao->dataArr().size(), 2u);
  EXPECT_EQ(std::static_pointer_cast<IdleRoomModel>(dao->dataArr()[1])->roomName(), "20250902");
}

TEST_F(CampusRequestsTest, BusNoticesAreSortedByNumberAcrossPagesAndPageByCount) {
  auto dao = make<BusDAO>();
  // Five unsorted notices of a claimed eight: the list must come out by id, and 5 being less than
  // 8 must leave more to load.
  server.reply(kGetBusListFunctionId, body(busPage({12, 3, 7, 10, 9}, 8)));
  dao->reloadData();
  dao->fetchData();
  waitForReports(1);
  EXPECT_EQ(lastBody(), json({{"pageSize", 10}, {"pageNum", 1}, {"location", "bus_list$value$"}}));
  EXPECT_EQ(busIds(*dao), (std::vector<std::int64_t>{3, 7, 9, 10, 12}));
  EXPECT_TRUE(dao->hasMore());

  // Equal ids keep their arrival order; "count" reached ends the paging.
  server.reply(
      kGetBusListFunctionId,
      body({{"code", "0"},
            {"count", 8},
            {"busItems",
             {{{"id", "5"}, {"title", "a"}}, {{"id", 11}}, {{"id", 5}, {"title", "b"}}}}}));
  // The second page adds three notices to the five held, reaching the count of 8. The new ones are
  // merged into the whole order, so 5 lands between 3 and 7 instead of after 12. An id sent as the
  // text "5" sorts as the number 5.
  dao->fetchMoreData();
  waitForReports(2);
  EXPECT_EQ(lastBody()["pageNum"], 2);
  EXPECT_EQ(busIds(*dao), (std::vector<std::int64_t>{3, 5, 5, 7, 9, 10, 11, 12}));
  EXPECT_EQ(std::static_pointer_cast<BusModel>(dao->dataArr()[1])->title(), "a");
  EXPECT_FALSE(dao->hasMore());
  // With nothing more to load, this call must send no request; settle gives a stray one time to
  // show up in the count.
  dao->fetchMoreData();
  settle();
  EXPECT_EQ(server.requestCount(), 2u);
}

// Each case gets a new DAO holding a full first page of ten out of 20, so a second page is due and
// its failure has something to leave untouched.
TEST_F(CampusRequestsTest, AFailedLaterBusPageGoesBackAPageAndIsAlwaysReported) {
  struct Case {
    const char* what;
    FakeServer::Reply reply;
    json userInfo;
  };
  // IsEmpty is false because the ten notices of page 1 are still held; an empty page alone does
  // not make the list empty.
  const std::vector<Case> cases = {
      {"a refusal", body({{"code", "1"}}), nullptr},
      {"a page without notices",
       body({{"code", "0"}, {"count", 20}, {"busItems", json::array()}}),
       {{"NoData", true}, {"IsEmpty", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto dao = make<BusDAO>();
    server.reply(kGetBusListFunctionId, body(busPage({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 20)));
    dao->reloadData();
    dao->fetchData();
    waitForReports(screen->reports.size() + 1);
    server.reply(kGetBusListFunctionId, c.reply);
    dao->fetchMoreData();
    waitForReports(screen->reports.size() + 1);
    EXPECT_EQ(lastReport(), (DAOReportScreen::Report{"fail", c.userInfo}));
    // The page number rises for the request and must fall back to 1 on failure, or the next load
    // would ask for page 3 and skip page 2. The loading flag has to be cleared as well.
    EXPECT_EQ(dao->currentPage(), 1);
    EXPECT_EQ(dao->dataArr().size(), 10u);
    EXPECT_FALSE(dao->loadingData());
  }
}

TEST_F(CampusRequestsTest, AStoredBusPageAnswersAFailedExchangeAsASuccess) {
  auto dao = make<BusDAO>();
  server.reply(kGetBusListFunctionId, body(busPage({4, 2}, 2)));
  dao->reloadData();
  dao->fetchData();
  waitForReports(1);
  // From here on every exchange drops, so the second load can be answered only by the page stored
  // during the first.
  server.setDispatcher([](const FakeServer::Request&) { return dropped(); });
  dao->reloadData();
  dao->fetchData();
  waitForReports(2);
  EXPECT_EQ(lastReport(), (DAOReportScreen::Report{"finish", nullptr}));
  // The stored page is sorted like a fresh one and replaces the first load; had it been appended,
  // the ids would appear twice.
  EXPECT_EQ(busIds(*dao), (std::vector<std::int64_t>{2, 4}));
}

TEST_F(CampusRequestsTest, CouriersAndTrackingSteps) {
  auto couriers = make<DeliveryDAO>();
  // Ids may come as text: "12" is read as 12. A courier without an id is kept in the list with id
  // 0.
  server.reply(kGetExpressNameFunctionId,
               body({{"code", "0"},
                     {"companyItems", {{{"id", "12"}, {"name", "远航"}}, {{"name", "无号"}}}}}));
  couriers->getExpressName();
  waitForReports(1);
  EXPECT_FALSE(server.requests().back().field("body")) << "the courier call carries no parameters";
  ASSERT_EQ(couriers->dataArr().size(), 2u);
  EXPECT_EQ(std::static_pointer_cast<DeliveryModel>(couriers->dataArr()[0])->deliverId(), 12);
  EXPECT_EQ(std::static_pointer_cast<DeliveryModel>(couriers->dataArr()[1])->deliverId(), 0);
  server.reply(kGetExpressNameFunctionId, body({{"code", "0"}, {"companyItems", json::array()}}));
  couriers->getExpressName();
  waitForReports(2);
  EXPECT_EQ(lastReport(), (DAOReportScreen::Report{"fail", nullptr}));
  EXPECT_EQ(couriers->dataArr().size(), 2u) << "a failed courier reply leaves the list";

  auto steps = make<DeliveryInfoDAO>();
  steps->setCompanyId(12);
  // The blanks are deliberate: the number must be sent as it was set, neither trimmed nor closed
  // up.
  steps->setSerialNum("  SF 001 ");
  struct Case {
    int count;
    std::vector<std::int64_t> states;
    std::vector<bool> lastStates;
  };
  // The first step has state 1 and the others 0, while lastState marks the final one; a lone step
  // is both. The second case reuses the DAO after three steps and expects one, so a new reply
  // replaces the old steps.
  for (const auto& c : std::vector<Case>{{3, {1, 0, 0}, {false, false, true}}, {1, {1}, {true}}}) {
    SCOPED_TRACE(c.count);
    json items = json::array();
    for (int i = 0; i < c.count; ++i)
      items.push_back({{"id", i}, {"message", "第" + std::to_string(i) + "步"}});
    server.reply(kGetExpressInfoFunctionId, body({{"code", "0"}, {"infoItems", items}}));
    steps->getExpressInfo();
    waitForReports(screen->reports.size() + 1);
    EXPECT_EQ(lastBody(), json({{"companyId", 12}, {"serialNum", "  SF 001 "}}));
    std::vector<std::int64_t> states;
    std::vector<bool> lastStates;
    for (const auto& item : steps->dataArr()) {
      const auto step = std::static_pointer_cast<DeliveryInfoModel>(item);
      states.push_back(step->state());
      lastStates.push_back(step->lastState());
    }
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(lastStates, c.lastStates);
  }
  // Unlike the courier list above, the steps are emptied when a reply brings none, though both
  // report the same failure.
  server.reply(kGetExpressInfoFunctionId, body({{"code", "0"}, {"infoItems", json::array()}}));
  steps->getExpressInfo();
  waitForReports(screen->reports.size() + 1);
  EXPECT_EQ(lastReport(), (DAOReportScreen::Report{"fail", nullptr}));
  EXPECT_TRUE(steps->dataArr().empty());
}

}  // namespace campus_requests_test
