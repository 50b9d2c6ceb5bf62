// The demo repairs on their own: each account's seed, a filed repair on top
// at "已提交", a cancel only at the first step, ratings kept; and the demo
// profile keeping the dormitory a repair form completes.
#include "demo-server/DemoRepairs.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"

namespace demo_repairs_test {

using nlohmann::json;

// Checks the demo repairs by calling their answer() directly, without HTTP, and then the profile's
// dormitory through a running server. In the fixture, call() hands over a reply already set to
// code "0", which a refusal turns into "1", and list() reads an account's first page, newest
// first. Repairs are kept by account name, each starting from the same seed file. The profile test
// brings its own server and cookie, as it needs a login.
class DemoRepairsTest : public testing::Test {
 protected:
  json call(const std::string& functionId, const json& params, const std::string& account = "me") {
    return repairs.answer(functionId, params, {{"code", "0"}}, account);
  }
  json list(const std::string& account = "me") {
    return call("getRepairList", {{"pageNum", 1}, {"pageSize", 10}}, account)["repairItems"];
  }

  demo::DemoRepairs repairs{demo::DemoServer::defaultDataDir() / "repairs" / "repairs.json"};
};

TEST_F(DemoRepairsTest, TheSeedHoldsEachStageAndAFiledRepairComesFirst) {
  const auto seeded = list();
  ASSERT_EQ(seeded.size(), 3u);
  EXPECT_EQ(seeded[0]["statusItems"].size(), 1u);
  EXPECT_EQ(seeded[0]["statusItems"][0]["status"], "已提交");
  // The latest step stands first in statusItems, so index 0 is the repair's present state.
  EXPECT_EQ(seeded[1]["statusItems"][0]["status"], "正在处理");
  EXPECT_EQ(seeded[2]["statusItems"].size(), 3u);
  EXPECT_EQ(seeded[2]["star"], "0");
  for (const auto& repair : seeded) EXPECT_FALSE(repair["imgs"].get<std::string>().empty());
  EXPECT_FALSE(call("getRepairTypeList", json::object())["repairTypeItems"].empty());

  EXPECT_EQ(call("repairSubmit", {{"name", "李明轩"},
                                  {"content", "水管漏水"},
                                  {"dormitoryAddr", "梅园6号楼"},
                                  {"roomAddr", "312"},
                                  {"addr", ""},
                                  {"imgs", "u1,u2"}})["code"],
            "0");
  // The refused form adds nothing: the list below has four entries, not five.
  EXPECT_EQ(call("repairSubmit", {{"name", ""}, {"content", "x"}})["code"], "1");
  const auto now = list();
  ASSERT_EQ(now.size(), 4u);
  EXPECT_EQ(now[0]["content"], "水管漏水");
  EXPECT_EQ(now[0]["imgs"], "u1,u2");
  // An empty addr is filled from dormitoryAddr followed by roomAddr.
  EXPECT_EQ(now[0]["addr"], "梅园6号楼312");
  EXPECT_EQ(now[0]["statusItems"][0]["status"], "已提交");
  EXPECT_EQ(list("another").size(), 3u) << "each account has its own";

  // Four repairs at three a page leave one on page 2; count is that page's number, not the total.
  const auto page2 = call("getRepairList", {{"pageNum", 2}, {"pageSize", 3}});
  EXPECT_EQ(page2["count"], 1);
}

TEST_F(DemoRepairsTest, OnlyAFirstStepRepairIsCancelledAndRatingsStay) {
  const auto seeded = list();
  EXPECT_EQ(call("repairCancel", {{"id", seeded[1]["id"]}})["code"], "1");
  EXPECT_EQ(call("repairCancel", {{"id", 99999}})["code"], "1");
  EXPECT_EQ(call("repairCancel", {{"id", seeded[0]["id"]}})["code"], "0");
  EXPECT_EQ(list().size(), 2u);

  // Taken from the list read before the cancel. In the new list the finished repair has moved from
  // index 2 to 1, where its star is read below.
  const auto finished = seeded[2]["id"];
  EXPECT_EQ(call("repairStarSubmit", {{"id", finished}, {"star", "6"}})["code"], "1");
  EXPECT_EQ(call("repairStarSubmit", {{"id", finished}, {"star", "4"}})["code"], "0");
  EXPECT_EQ(list()[1]["star"], "4");
  EXPECT_EQ(call("repairStarSubmit", {{"id", 777}, {"star", "2"}})["code"], "0")
      << "a card-loss report rates through the same function";
  // Brings the seed back, including the repair cancelled above.
  repairs.reset();
  EXPECT_EQ(list().size(), 3u);
}

TEST(DemoProfileTest, TheDormitoryAFormCompletesIsKept) {
  demo::DemoServer server;
  ASSERT_FALSE(server.start(0).empty());
  httplib::Client http("127.0.0.1", server.port());
  std::string cookie;
  // Captures by reference, so the cookie set by the login reply goes out with the update. A
  // transport failure gives null, which fails the code checks.
  auto call = [&](const std::string& fn, const json& params) {
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    auto result = http.Post(("/ugw-web/" + fn + "?").c_str(), headers,
                            httplib::Params{{"body", params.dump()}});
    if (!result) return json();
    const auto set = result->get_header_value("Set-Cookie");
    if (!set.empty()) cookie = set.substr(0, set.find(';'));
    return json::parse(result->body, nullptr, false);
  };
  const json login = {{"pin", "13800138000"}, {"passwd", "E1DB6F0379E148A24BE84916D1457BD0"}};
  ASSERT_EQ(call("login", login)["code"], "0");
  // A tag of "1" marks a field to write and "0" one to leave, so the empty realname sent here does
  // not wipe the stored name.
  ASSERT_EQ(call("updateUserInfo", {{"realnameTag", "0"},
                                    {"realname", ""},
                                    {"roomAddrTag", "1"},
                                    {"roomAddr", "竹园1号楼"},
                                    {"roomAddrNoTag", "1"},
                                    {"roomAddrNo", "101"}})["code"],
            "0");
  // The login reply carries the profile, so a second login shows what was kept.
  const auto again = call("login", login);
  EXPECT_EQ(again["roomAddr"], "竹园1号楼");
  EXPECT_EQ(again["roomAddrNo"], "101");
  EXPECT_EQ(again["realname"], "李明轩");
}

}  // namespace demo_repairs_test
