// The schedule requests against the fake server: the parameters each sends,
// the grid the course list builds, paging and the reports; and the stored
// schedule state.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ScheduleFixture.h"
#include "account/UserManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "schedule/CancelScheduleDAO.h"
#include "schedule/ScheduleItemModel.h"
#include "schedule/ScheduleListDAO.h"
#include "schedule/ScheduleTermModel.h"
#include "schedule/SchoolTermDAO.h"
#include "schedule/SelectScheduleDAO.h"
#include "schedule/UserManagerSchedule.h"

namespace schedule_test {
namespace {

using ScheduleRequestsTest = ScheduleRequestTest;

// Week, section, dayWeek and gradeId go out from 1 upwards; 0 and negative values leave the field
// out. The search is different: an absent name is left out, while an empty one is sent as an empty
// text.
TEST_F(ScheduleRequestsTest, CourseListSendsOnlyTheFiltersThatAreSet) {
  struct Case {
    const char* name;
    std::int64_t type, week, section, dayWeek, gradeId;
    std::optional<std::string> search;
    json sent;
  } cases[] = {
      {"timetable",
       2,
       3,
       0,
       0,
       12,
       std::nullopt,
       {{"type", 2}, {"pageNum", 1}, {"pageSize", 10}, {"week", 3}, {"gradeId", 12}}},
      {"empty search",
       1,
       0,
       0,
       0,
       0,
       "",
       {{"type", 1}, {"pageNum", 1}, {"pageSize", 10}, {"name", ""}}},
      {"a slot",
       1,
       3,
       5,
       3,
       7,
       "数学",
       {{"type", 1},
        {"pageNum", 1},
        {"pageSize", 10},
        {"week", 3},
        {"section", 5},
        {"dayWeek", 3},
        {"gradeId", 7},
        {"name", "数学"}}},
      {"nothing below 1",
       1,
       -1,
       0,
       -2,
       0,
       std::nullopt,
       {{"type", 1}, {"pageNum", 1}, {"pageSize", 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, so no filter carries over from the case before.
    auto dao = make<ScheduleListDAO>();
    dao->setRequestType(c.type);
    dao->setWeek(c.week);
    dao->setSection(c.section);
    dao->setDayWeek(c.dayWeek);
    dao->setGradeId(c.gradeId);
    dao->setScheduleName(c.search);
    server.reply(kGetClassScheduleListFunctionId, reply(page(json::array(), 0)));
    const auto before = server.requestCount();
    dao->fetchData();
    // The server keeps the requests of earlier cases, so the wait is for one more than before.
    ASSERT_TRUE(waitForRequests(before + 1));
    EXPECT_EQ(server.requests().back().bodyJSON(), c.sent);
  }
}

// A course fills the slots where one of its periods meets one of its days: periods 2 and 3 on days
// 0 and 2 make four. The second course has periods 0 and 15 and days 0 and 7, of which just (0, 0)
// lies in the 12 by 7 grid.
TEST_F(ScheduleRequestsTest, CoursesFillEverySlotTheyMeetAndTheLaterCourseWinsASharedSlot) {
  auto dao = make<ScheduleListDAO>();
  dao->setRequestType(ScheduleListDAO::kTimetableType);
  server.reply(kGetClassScheduleListFunctionId,
               reply(page({course(1, "高等数学", "001100000000", "1010000"),
                           course(2, "大学英语", "1000000000000001", "10000001"),
                           course(3, "线性代数", "1", "1")},
                          3)));
  dao->fetchData();
  waitForReports(1);
  EXPECT_EQ(screen->reports.back().kind, "finish");
  const auto& grid = dao->myScheduleArr();
  // The sizes are asserted before the grid is indexed, as a short row would make the reads below
  // undefined.
  ASSERT_EQ(grid.size(), 12u);
  for (const auto& row : grid) ASSERT_EQ(row.size(), 7u);
  const auto& math = grid[2][0];
  EXPECT_EQ(math->name(), "高等数学");
  for (const auto& [period, day] : {std::pair{2, 0}, {2, 2}, {3, 0}, {3, 2}}) {
    // Compares pointers: the four slots share one record rather than holding copies.
    EXPECT_EQ(grid[period][day], math) << period << "," << day;
  }
  // Period 16 and the eighth weekday do not exist: only (0, 0), where the
  // later course wins; all three stay listed.
  EXPECT_EQ(grid[0][0]->name(), "线性代数");
  EXPECT_EQ(dao->courses().size(), 3u);
  // Every other slot is its own free record.
  EXPECT_EQ(grid[5][5]->schoolId(), 0);
  EXPECT_NE(grid[5][5], grid[5][6]);
}

// The courses are made where the reply is read, away from the main loop:
// each is what its element of the list makes, in reply order, and a list
// that is not one brings none.
TEST_F(ScheduleRequestsTest, TheCoursesMadeAsTheReplyIsReadAreThoseOfItsList) {
  // This course has no colour, and its weeks hold a character of more than one byte. The loop
  // below makes the expected record from the same element, so the two ways of making a course must
  // agree whatever positions that gives.
  json plain = course(2, "大学英语", "1000000000000001", "10000001", 0);
  plain.erase("color");
  plain["weeks"] = "01😀1";
  const json courses = {course(1, "高等数学", "001100000000", "1010000"), plain};
  auto dao = make<ScheduleListDAO>();
  dao->setRequestType(ScheduleListDAO::kTimetableType);
  server.reply(kGetClassScheduleListFunctionId, reply(page(courses, 2)));
  dao->fetchData();
  waitForReports(1);
  ASSERT_EQ(screen->reports.back().kind, "finish");
  const auto listed = dao->courses();
  ASSERT_EQ(listed.size(), courses.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(i);
    const auto expected = ScheduleItemModel::modelWithDic(courses[i]);
    EXPECT_EQ(listed[i]->itemId(), expected->itemId());
    EXPECT_EQ(listed[i]->name(), expected->name());
    EXPECT_EQ(listed[i]->teacher(), expected->teacher());
    EXPECT_EQ(listed[i]->addr(), expected->addr());
    EXPECT_EQ(listed[i]->sectionsArr(), expected->sectionsArr());
    EXPECT_EQ(listed[i]->dayWeeksArr(), expected->dayWeeksArr());
    EXPECT_EQ(listed[i]->weeksArr(), expected->weeksArr());
    EXPECT_EQ(listed[i]->selectStatus(), expected->selectStatus());
    EXPECT_EQ(listed[i]->timeText(), expected->timeText());
    EXPECT_EQ(listed[i]->userColor() != nullptr, expected->userColor() != nullptr);
  }
  // The grid points at the listed record itself, so a change to one is seen in the other.
  EXPECT_EQ(dao->myScheduleArr()[2][0], listed[0]);

  // The code says success but the list is a text. That counts as an empty list: a failure with
  // NoData and IsEmpty, and the courses of the last reply go.
  server.reply(kGetClassScheduleListFunctionId,
               reply({{"code", "0"}, {"classScheduleItems", "none"}, {"count", 0}}));
  dao->reloadData();
  dao->fetchData();
  waitForReports(2);
  EXPECT_EQ(screen->reports.back(),
            (RecordingScreen::Report{"fail", {{"NoData", true}, {"IsEmpty", true}}}));
  EXPECT_TRUE(dao->courses().empty());
}

TEST_F(ScheduleRequestsTest, PagesReportAndStepBackAsTheListExpects) {
  auto dao = make<ScheduleListDAO>();
  dao->setRequestType(ScheduleListDAO::kCourseListType);
  // Ten courses fill a page of 10, so hasMore() is true; the empty reply further down makes it
  // false.
  json ten = json::array();
  for (int i = 0; i < 10; ++i) ten.push_back(course(100 + i, "课程", "1", "1"));

  server.reply(kGetClassScheduleListFunctionId, reply(page(ten, 10)));
  dao->fetchData();
  waitForReports(1);
  EXPECT_TRUE(dao->hasMore());

  // A refused second page steps back and tells nobody.
  server.reply(kGetClassScheduleListFunctionId, reply({{"code", "1"}, {"errorMsg", "x"}}));
  dao->fetchMoreData();
  // A refused later page makes no report, so waitForReports would have nothing to wait for. The
  // test waits for the request to arrive and then for loadingData() to fall.
  ASSERT_TRUE(waitForRequests(2));
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !dao->loadingData(); }, 10));
  EXPECT_EQ(server.requests().back().bodyJSON()["pageNum"], 2);
  // The page went up to 2 for the request and is back at 1, and the ten courses stay, so the list
  // is as it was before the pull.
  EXPECT_EQ(dao->currentPage(), 1);
  EXPECT_EQ(screen->reports.size(), 1u);
  EXPECT_EQ(dao->courses().size(), 10u);

  // A reload keeps the courses until its reply, which replaces them.
  server.reply(kGetClassScheduleListFunctionId, reply(page(json::array(), 0)));
  dao->reloadData();
  EXPECT_EQ(dao->courses().size(), 10u);
  dao->fetchData();
  waitForReports(2);
  EXPECT_EQ(screen->reports.back(),
            (RecordingScreen::Report{"fail", {{"NoData", true}, {"IsEmpty", true}}}));
  EXPECT_TRUE(dao->courses().empty());
  EXPECT_FALSE(dao->hasMore());

  // A refused first page and a dropped exchange.
  server.reply(kGetClassScheduleListFunctionId, reply({{"code", "1"}}));
  dao->fetchData();
  waitForReports(3);
  // The reports tell the failures apart: an empty list carries NoData and IsEmpty, a refusal
  // carries null, and a lost connection carries NetError.
  EXPECT_EQ(screen->reports.back(), (RecordingScreen::Report{"fail", nullptr}));
  FakeServer::Reply dropped;
  dropped.fault = FakeServer::Fault::DisconnectAfterRequest;
  server.reply(kGetClassScheduleListFunctionId, dropped);
  dao->fetchData();
  waitForReports(4);
  EXPECT_EQ(screen->reports.back(), (RecordingScreen::Report{"fail", {{"NetError", true}}}));
}

// A refusal keeps the terms already held, while a successful reply without terms empties them and
// is still reported as a failure, with NoData. So terms() can hold entries after a failed report.
TEST_F(ScheduleRequestsTest, TermsReplaceTheListOnlyOnSuccess) {
  auto dao = make<SchoolTermDAO>();
  const json terms = {{"code", "0"},
                      {"classScheduleItems",
                       {{{"id", 12},
                         {"name", "2024-2025学年第一学期"},
                         {"startTime", "2024-09-01"},
                         {"endTime", "2025-01-12"}},
                        {{"id", 13},
                         {"name", "2024-2025学年第二学期"},
                         {"startTime", "2025-02-23"},
                         {"endTime", "2025-06-29"}}}}};
  server.reply(kGetClassSchoolTermFunctionId, reply(terms));
  dao->getClassSchoolTerm();
  waitForReports(1);
  EXPECT_EQ(screen->reports.back(), (RecordingScreen::Report{"finish", terms}));
  EXPECT_EQ(server.requests().back().bodyJSON(), json::object());
  ASSERT_EQ(dao->terms().size(), 2u);
  EXPECT_EQ(dao->termAtIndex(1)->termId(), 13);
  // One past the end gives null rather than an error, so callers need to check.
  EXPECT_FALSE(dao->termAtIndex(2));

  server.reply(kGetClassSchoolTermFunctionId, reply({{"code", "1"}}));
  dao->getClassSchoolTerm();
  waitForReports(2);
  EXPECT_EQ(screen->reports.back(), (RecordingScreen::Report{"fail", nullptr}));
  EXPECT_EQ(dao->terms().size(), 2u);

  server.reply(kGetClassSchoolTermFunctionId, reply({{"code", "0"}, {"classScheduleItems", {}}}));
  dao->getClassSchoolTerm();
  waitForReports(3);
  EXPECT_EQ(screen->reports.back(),
            (RecordingScreen::Report{"fail", {{"NoData", true}, {"IsEmpty", true}}}));
  EXPECT_TRUE(dao->terms().empty());
}

// Each request sends the course id with a location text of its own. Both report to one screen, so
// the counts run on: 1 after the join, 2 after the quit.
TEST_F(ScheduleRequestsTest, JoinAndQuitSendTheCourseAndTheirTags) {
  auto join = make<SelectScheduleDAO>();
  join->setScheduleId(42);
  auto quit = make<CancelScheduleDAO>();
  quit->setScheduleId(43);
  const json ok = {{"code", "0"}, {"errorMsg", ""}};
  server.reply(kSelectScheduleFunctionId, reply(ok));
  join->selectSchedule();
  waitForReports(1);
  EXPECT_EQ(server.requests().back().bodyJSON(),
            json({{"id", 42}, {"location", "schedule_inSelectSchedule$value$"}}));
  EXPECT_EQ(screen->reports.back(), (RecordingScreen::Report{"finish", ok}));

  server.reply(kCancelScheduleFunctionId, reply({{"code", "1"}, {"errorMsg", "未选该课程"}}));
  quit->cancelSchedule();
  waitForReports(2);
  EXPECT_EQ(server.requests().back().bodyJSON(),
            json({{"id", 43}, {"location", "schedule_cancelSelectSchedule$value$"}}));
  // The server's words are not passed on.
  EXPECT_EQ(screen->reports.back(), (RecordingScreen::Report{"fail", nullptr}));
}

// Needs a store with nothing saved. An unsaved week or term reads as 0; the list request leaves
// out week 0, but for a term 0 is also the position of the first one.
TEST_F(ScheduleRequestsTest, StoredStateStartsEmptyAndKeepsAbsentApartFromEmpty) {
  auto& manager = *UserManager::sharedUserManager();
  EXPECT_EQ(readCurrentWeek(manager), 0);
  EXPECT_EQ(readCurrentTerm(manager), 0);
  EXPECT_FALSE(canRefreshSchedule(manager));
  EXPECT_FALSE(canRefreshScheduleList(manager));
  EXPECT_FALSE(readScheduleSearchKey(manager));

  saveCurrentWeek(manager, 3);
  saveCurrentTerm(manager, 1);
  saveNeedRefreshSchedule(manager, true);
  // An empty text is a saved value and reads back as empty, where the key was absent before. The
  // list request depends on the difference: it sends name for the one and leaves it out for the
  // other.
  saveScheduleSearchKey(manager, "");
  // Reads the store by its key. The spelling is part of what is saved, so under another key a week
  // already stored would no longer be found.
  EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey("kSchesulWeekState"), 3);
  EXPECT_EQ(readCurrentTerm(manager), 1);
  EXPECT_TRUE(canRefreshSchedule(manager));
  // The two flags are stored apart: setting one leaves the other alone.
  EXPECT_FALSE(canRefreshScheduleList(manager));
  EXPECT_EQ(readScheduleSearchKey(manager), "");
}

}  // namespace
}  // namespace schedule_test
