// The demo schedule on its own: the account's week follows its joins and
// quits, the course list filters and pages a slot, and refusals change
// nothing.
#include "demo-server/DemoSchedule.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"

namespace {

using nlohmann::json;

constexpr const char* kAccount = "13800138000";

class DemoScheduleTest : public testing::Test {
 protected:
  // The last argument of answer() is a ready success envelope. A reply that goes well keeps its
  // code "0", while the refusals tested below come back with a message of their own in errorMsg.
  json call(const std::string& functionId, const json& params,
            const std::string& account = kAccount) {
    return schedule.answer(functionId, params, account,
                           {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}});
  }
  json list(const json& params) { return call("getClassScheduleList", params); }
  // A set drops the order of the courses, so two weeks compare equal when they hold the same ids
  // in any order. An id that is not a number throws here and fails the test.
  static std::set<long long> ids(const json& reply) {
    std::set<long long> found;
    for (const auto& course : reply["classScheduleItems"])
      found.insert(course["id"].get<long long>());
    return found;
  }

  // GoogleTest builds a new fixture for each test, so joins and quits made in one test cannot
  // reach the next.
  demo::DemoSchedule schedule{demo::DemoServer::defaultDataDir() / "schedule" / "schedule.json"};
};

TEST_F(DemoScheduleTest, TheAccountsWeekFollowsItsJoinsAndQuits) {
  const auto terms = call("getClassSchoolTerm", json::object())["classScheduleItems"];
  ASSERT_EQ(terms.size(), 3u);
  // The id of the first term serves as the gradeId of both queries below; the week and the slot
  // must name the same term for a joined course to show up in both.
  const auto first = terms[0]["id"];
  const json week1 = {
      {"type", 2}, {"pageNum", 1}, {"pageSize", 10}, {"week", 1}, {"gradeId", first}};
  const auto seeded = list(week1);
  EXPECT_EQ(seeded["count"], seeded["classScheduleItems"].size());
  ASSERT_TRUE(ids(seeded).count(1001));
  for (const auto& course : seeded["classScheduleItems"]) EXPECT_EQ(course["selectStatus"], 1);
  // Another account has a week of its own.
  EXPECT_TRUE(call("getClassScheduleList", week1, "13900000000")["classScheduleItems"].empty());

  const auto math = seeded["classScheduleItems"][0];
  EXPECT_EQ(call("cancelSelectSchedule", {{"id", 1001}})["code"], "0");
  EXPECT_FALSE(ids(list(week1)).count(1001));
  EXPECT_EQ(call("cancelSelectSchedule", {{"id", 1001}})["errorMsg"], "您尚未加入该课程");
  EXPECT_EQ(call("selectSchedule", {{"id", 99999}})["errorMsg"], "课程不存在");

  // A course of the crowded Wednesday slot, joined, shows in the week.
  const json slot = {{"type", 1},    {"pageNum", 1}, {"pageSize", 10}, {"gradeId", first},
                     {"dayWeek", 3}, {"section", 5}, {"week", 1}};
  // A full first page and at least one entry on the second prove that the slot holds more than ten
  // courses. Here count is the number of entries on the page, not the total.
  const auto page1 = list(slot);
  ASSERT_EQ(page1["count"], 10);
  auto page2 = slot;
  page2["pageNum"] = 2;
  EXPECT_GE(list(page2)["count"], 1);
  const auto joined = page1["classScheduleItems"][0];
  EXPECT_EQ(joined["selectStatus"], 0);
  EXPECT_EQ(call("selectSchedule", {{"id", joined["id"]}})["code"], "0");
  EXPECT_EQ(call("selectSchedule", {{"id", joined["id"]}})["errorMsg"], "您已加入该课程");
  EXPECT_TRUE(ids(list(week1)).count(joined["id"].get<long long>()));
  const auto again = list(slot)["classScheduleItems"][0];
  EXPECT_EQ(again["selectStatus"], 1);
  // joined was copied from the page fetched before the join, so it still holds the old number and
  // the new one must be exactly one higher.
  EXPECT_EQ(again["selectNum"], joined["selectNum"].get<long long>() + 1);

  schedule.reset();
  // The week now lacks 1001 and has the joined course, so equal ids show that reset() undid both
  // changes.
  EXPECT_EQ(ids(list(week1)), ids(seeded));
}

TEST_F(DemoScheduleTest, TheCourseListSearchesByAPartOfTheName) {
  const json search = {
      {"type", 1}, {"pageNum", 1}, {"pageSize", 10}, {"gradeId", 11}, {"name", "数学"}};
  const auto found = list(search)["classScheduleItems"];
  EXPECT_GE(found.size(), 3u);
  for (const auto& course : found) {
    EXPECT_NE(course["name"].get<std::string>().find("数学"), std::string::npos);
  }
  auto all = search;
  all["name"] = "";
  EXPECT_EQ(list(all)["count"], 10);
  EXPECT_EQ(list({{"type", 3}})["code"], "1");
}

}  // namespace
