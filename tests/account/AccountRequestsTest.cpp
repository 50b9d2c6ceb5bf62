// The account requests and the school data against the fake server: what
// each sends (the list cut at the first missing value) and how each judges
// the replies, transfer errors included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/FindPasswordDAO.h"
#include "account/RandomCodeDAO.h"
#include "account/RegisterDAO.h"
#include "account/SchoolDAO.h"
#include "account/SchoolModel.h"
#include "account/UserInfoDAO.h"
#include "account/UserModel.h"
#include "net/TLBaseDAO.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIViewController.h"
#include "support/DAOTest.h"
#include "support/FakeServer.h"
#include "support/ViewTexts.h"

namespace {

using nlohmann::json;

using Report = DAOReportScreen::Report;
using dao_replies::body;
using dao_replies::dropped;

// The tests share one pattern: walk takes an endpoint, rows of a label, a reply and the report
// expected for it, and the call that sends the request. lastBody then shows what the latest
// request carried.
class AccountRequestsTest : public DAOTest {};

TEST_F(AccountRequestsTest, RandomCodeSendsTheListUpToTheFirstMissingValue) {
  const auto dao = make<RandomCodeDAO>();
  dao->setRequestType(1);
  server.reply("getRandomCode", R"({"code":"0","errorCode":"0"})");
  dao->getRandomCode();
  waitForReports(1);
  // The type is set, but the phone number comes before it in the list and is missing, so the cut
  // leaves nothing at all. The request still goes out and succeeds.
  EXPECT_EQ(lastBody(), json::object());
  EXPECT_EQ(screen->reports.back(), (Report{"finish", nullptr}));

  // With the phone number present the list runs on to the type, which goes out as a number.
  dao->setPhoneNumber("13800000001");
  dao->getRandomCode();
  waitForReports(2);
  EXPECT_EQ(lastBody(), json({{"phone", "13800000001"}, {"type", 1}}));

  auto user = UserModel::model();
  user->setUserName("13912345678");
  dao->setRequestType(3);
  // The overload takes the phone number from the user's name, not the 13800000001 still set on the
  // object, and adds a location.
  dao->getRandomCode(*user);
  waitForReports(3);
  EXPECT_EQ(lastBody(),
            json({{"phone", "13912345678"}, {"type", 3}, {"location", "changePWD_code$value$"}}));
}

TEST_F(AccountRequestsTest, CodeRepliesFollowEachRequestsColumn) {
  const auto codeDao = make<RandomCodeDAO>();
  codeDao->setPhoneNumber("13800000001");
  codeDao->setRequestType(1);
  // The code 102 passes on the server's text, or an empty object when there is none, while 100 and
  // 103 have fixed words that replace the server's "x". Error codes count as numbers or as
  // strings. A code other than "0", null included, fails with no details, and a dropped connection
  // is told apart by NetError.
  walk("getRandomCode",
       {{"refused with a text",
         body({{"code", "0"}, {"errorCode", 102}, {"errorMsg", "已注册"}}),
         {"fail", {{"errorMsg", "已注册"}}}},
        {"102 without a text", body({{"code", "0"}, {"errorCode", 102}}), {"fail", json::object()}},
        {"wrong code",
         body({{"code", "0"}, {"errorCode", "100"}, {"errorMsg", "x"}}),
         {"fail", {{"errorMsg", "验证码错误"}}}},
        {"no such user",
         body({{"code", "0"}, {"errorCode", 103}}),
         {"fail", {{"errorMsg", "用户不存在"}}}},
        {"other code", body({{"code", "2"}, {"errorMsg", "x"}}), {"fail", nullptr}},
        {"null code", body({{"code", nullptr}}), {"fail", nullptr}},
        {"transfer error", dropped(), {"fail", {{"NetError", true}}}}},
       [&] { codeDao->getRandomCode(); });

  const auto findDao = make<FindPasswordDAO>();
  findDao->setPin("13800000001");
  findDao->setRandomCode("123456");
  findDao->setPasswd("E1DB6F0379E148A24BE84916D1457BD0");
  const json accepted = {{"code", "0"}, {"errorCode", "0"}};
  // Here success hands over the whole reply, where getRandomCode reports null. The code 105 keeps
  // the server's text, unlike updateUserInfo below.
  walk("findPasswd",
       {{"accepted", body(accepted), {"finish", accepted}},
        {"105 keeps the server's text",
         body({{"code", "0"}, {"errorCode", 105}, {"errorMsg", "y"}}),
         {"fail", {{"errorMsg", "y"}}}}},
       [&] { findDao->findPasswd(); });
  EXPECT_EQ(lastBody(), json({{"pin", "13800000001"},
                              {"randomCode", "123456"},
                              {"passwd", "E1DB6F0379E148A24BE84916D1457BD0"}}));

  const auto infoDao = make<UserInfoDAO>();
  // Loads the fields first, so that the request has values to send.
  infoDao->reloadData();
  // The same numbers mean other things here: 105 and 102 replace the server's text with fixed
  // words, and 101 without a text gives an empty errorMsg, where getRandomCode's 102 gave an empty
  // object.
  walk("updateUserInfo",
       {{"101 without a text",
         body({{"code", "0"}, {"errorCode", 101}}),
         {"fail", {{"errorMsg", ""}}}},
        {"wrong old password",
         body({{"code", "0"}, {"errorCode", 105}, {"errorMsg", "服务器"}}),
         {"fail", {{"errorMsg", "原密码输入错误"}}}},
        {"number taken",
         body({{"code", "0"}, {"errorCode", 102}, {"errorMsg", "服务器"}}),
         {"fail", {{"errorMsg", "修改的新手机号码存在，无法修改"}}}},
        {"accepted", body(accepted), {"finish", accepted}},
        {"transfer error", dropped(), {"fail", {{"NetError", true}}}}},
       [&] { infoDao->updateUserInfo(); });
}

TEST_F(AccountRequestsTest, UpdateUserInfoSendsEveryPairInOrderAfterReload) {
  const auto dao = make<UserInfoDAO>();
  dao->reloadData();
  dao->setPasswordTag("1");
  dao->setOldPassword("OLD");
  dao->setNewerPassword("NEW");
  auto params = dao->params();
  // The full count guards the list as a whole: a single missing value would cut off everything
  // after it, not just one pair.
  EXPECT_EQ(params.size(), 26u);
  EXPECT_EQ(params["newPassword"], "NEW");
  EXPECT_EQ(params["passwordTag"], "1");
  // The gender is a number while the tags are strings; JSON comparison keeps 0 and "0" apart, so
  // the types are checked too.
  EXPECT_EQ(params["gender"], 0);
  EXPECT_EQ(params["qqTag"], "0");
  EXPECT_EQ(params["location"], "");

  // A value set to none cuts the list there; "location" still goes.
  dao->setPhone(std::nullopt);
  params = dao->params();
  // The tag stands before its value in the list, so phoneTag survives the cut, while phone and the
  // later qq do not.
  EXPECT_TRUE(params.contains("phoneTag"));
  EXPECT_FALSE(params.contains("phone"));
  EXPECT_FALSE(params.contains("qq"));
  EXPECT_TRUE(params.contains("location"));

  // Loading again puts back the phone number removed above, so the request sent next has all 26
  // pairs again.
  dao->reloadData();
  server.reply("updateUserInfo", R"({"code":"0","errorCode":"0"})");
  dao->updateUserInfo();
  waitForReports(1);
  EXPECT_EQ(lastBody().size(), 26u);
}

TEST_F(AccountRequestsTest, RegisterReportsItsOwnWords) {
  const auto dao = make<RegisterDAO>();
  dao->setPhoneNumber("13800000009");
  dao->setPassword("E1DB6F0379E148A24BE84916D1457BD0");
  dao->setSchoolId(2);
  dao->setRandomCode("246810");
  // Each refusal carries a server text, so the rows below also prove that it is ignored in favour
  // of the request's own words. The code is taken as JSON to allow both 100 and "102".
  const auto refused = [](json code) {
    return body({{"code", "0"}, {"errorCode", code}, {"errorMsg", "服务器的话"}});
  };
  const auto message = [](const char* text) { return Report{"fail", {{"message", text}}}; };
  // An unlisted error code such as 7 falls back to the general failure text. When the outer code
  // is not "0", the reply's info is used instead, or an empty message if it has none; a reply that
  // is an array also ends in an empty message.
  walk("register",
       {{"wrong code", refused(100), message("验证码不正确")},
        {"bad number", refused(101), message("手机号格式不正确")},
        {"existing number", refused("102"), message("手机号存在")},
        {"other", refused(7), message("注册失败")},
        {"other code without info", body({{"code", "1"}}), message("")},
        {"other code with info", body({{"code", "1"}, {"info", "维护中"}}), message("维护中")},
        {"not a dictionary", body(json::array({1})), message("")},
        {"transfer error", dropped(), message("网络不通，请稍后再试")},
        {"accepted", body({{"code", "0"}, {"errorCode", "0"}}), {"finish", nullptr}}},
       [&] { dao->registerWithUser(); });
  // The latest request is the one from the last row, and the fields set on the object went into it
  // unchanged.
  EXPECT_EQ(lastBody(), json({{"pin", "13800000009"},
                              {"passwd", "E1DB6F0379E148A24BE84916D1457BD0"},
                              {"schoolId", 2},
                              {"randomCode", "246810"}}));
}

// The user's own fields go out, not the object's; the list stops at the
// first missing value, as the screen's call does.
TEST_F(AccountRequestsTest, RegisterWithAUserSendsTheUsersFields) {
  const auto dao = make<RegisterDAO>();
  // These values differ from the user's on purpose: finding either in a body below would mean the
  // object's own fields were sent.
  dao->setPhoneNumber("13800000009");
  dao->setPassword("OBJECT");
  auto user = UserModel::model();
  user->setUserName("13912345678");
  user->setPassword("E1DB6F0379E148A24BE84916D1457BD0");
  user->setSchoolId(3);
  user->setRandomCode("246810");
  const auto accepted = body({{"code", "0"}, {"errorCode", "0"}});
  walk("register",
       {{"accepted", accepted, {"finish", nullptr}},
        {"refused",
         body({{"code", "0"}, {"errorCode", 102}}),
         {"fail", {{"message", "手机号存在"}}}},
        {"transfer error", dropped(), {"fail", {{"message", "网络不通，请稍后再试"}}}}},
       [&] { dao->registerWithUser(*user); });
  EXPECT_EQ(lastBody(), json({{"pin", "13912345678"},
                              {"passwd", "E1DB6F0379E148A24BE84916D1457BD0"},
                              {"schoolId", 3},
                              {"randomCode", "246810"}}));

  // An id past 32 bits goes out whole.
  user->setSchoolId(4294967298);
  user->setRandomCode(std::nullopt);
  walk("register", {{"accepted", accepted, {"finish", nullptr}}},
       [&] { dao->registerWithUser(*user); });
  EXPECT_EQ(lastBody(), json({{"pin", "13912345678"},
                              {"passwd", "E1DB6F0379E148A24BE84916D1457BD0"},
                              {"schoolId", 4294967298}}));
  // The school id is still set, but it comes after the password in the list, so it goes too and
  // only the pin is left.
  user->setPassword(std::nullopt);
  walk("register", {{"accepted", accepted, {"finish", nullptr}}},
       [&] { dao->registerWithUser(*user); });
  EXPECT_EQ(lastBody(), json({{"pin", "13912345678"}}));
}

TEST_F(AccountRequestsTest, RegMobileNumReadsSuccessOrMessageAndElseStaysSilent) {
  const auto dao = make<RegisterDAO>();
  // A text under success is enough to finish. When that text is empty, the message decides and its
  // words are passed on.
  walk("regMobileNum",
       {{"success", body({{"success", "已发送"}}), {"finish", nullptr}},
        {"message",
         body({{"success", ""}, {"message", "该手机号已注册"}}),
         {"fail", {{"message", "该手机号已注册"}}}},
        {"transfer error", dropped(), {"fail", {{"message", "网络不通，请稍后再试"}}}}},
       [&] { dao->registerWithPhoneNO("13912345678"); });
  EXPECT_EQ(lastBody(), json({{"mobileNum", "13912345678"}}));

  // Neither text: nothing is reported, and the loading box still goes.
  const std::vector<FakeServer::Reply> silent = {body({{"code", "0"}, {"errorCode", "0"}}),
                                                 body({{"success", 1}, {"message", ""}}),
                                                 body(json::array({"success"}))};
  // The three replies are silent for different reasons: no key of interest, a success that is a
  // number with an empty message, and an array instead of a dictionary.
  for (std::size_t i = 0; i < silent.size(); ++i) {
    SCOPED_TRACE(silent[i].body);
    auto reply = silent[i];
    reply.stall = i == 0;  // a stall holds every later reply too once released
    server.reply("regMobileNum", reply);
    const auto reports = screen->reports.size();
    const auto requests = server.requestCount();
    dao->registerWithPhoneNO("13912345678");
    // Only the stalled first reply leaves time to see the loading box while the request is still
    // open.
    if (i == 0) {
      ASSERT_TRUE(waitForRequests(requests + 1));
      EXPECT_EQ(test_support::loadingTexts(*screen->view()), std::vector<std::string>{"提交中..."});
      server.releaseStalled();
    }
    // No report is due, so there is no count to wait for; settling gives an unwanted one the
    // chance to turn up before the checks.
    settle();
    EXPECT_EQ(server.requestCount(), requests + 1);
    // Compared with the count taken before the call, since the walk above has already left reports
    // on the screen.
    EXPECT_EQ(screen->reports.size(), reports);
    EXPECT_TRUE(test_support::loadingTexts(*screen->view()).empty());
    EXPECT_FALSE(dao->loadingData());
  }
}

TEST_F(AccountRequestsTest, ReportsForAGoneRequestAreDropped) {
  auto dao = make<RegisterDAO>();
  dao->setPhoneNumber("13800000009");
  server.reply("register", R"({"code":"0","errorCode":"0"})");
  dao->registerWithUser();
  // Drops the test's reference before the reply is handled. The server's reply is a success, so a
  // report would show up if the request still had someone to report for.
  dao.reset();
  settle();
  EXPECT_TRUE(screen->reports.empty());
}

// The two kinds of room come with different keys, and each kind lands in the other's fields: dId
// and dNo fill tId and tName, tId and tName fill dId and dName. Fields with no key stay 0 or
// empty.
TEST(SchoolModelTest, RoomsReadTheKeysCrosswiseAndSchoolsEmpty) {
  const auto dorm = RoomModel::modelWithDic({{"dId", 7}, {"dNo", "3号楼"}});
  EXPECT_EQ(dorm->tId(), 7);
  EXPECT_EQ(dorm->tName(), "3号楼");
  EXPECT_EQ(dorm->dId(), 0);
  EXPECT_FALSE(dorm->dName());
  const auto building =
      RoomModel::modelWithDic({{"tId", "4"}, {"tName", "第一教学楼"}, {"num", 12}});
  // The id came as the string "4" and is read as a number.
  EXPECT_EQ(building->dId(), 4);
  EXPECT_EQ(building->dName(), "第一教学楼");
  EXPECT_EQ(building->num(), 12);
  EXPECT_EQ(building->tId(), 0);
  // Data that is not a dictionary leaves a room as it was; the school model below clears itself
  // instead.
  building->setDataWithDic(json::array());
  EXPECT_EQ(building->dId(), 4);

  const auto district = SchoolModel::modelWithDic({{"name", "南区"},
                                                   {"id", "3"},
                                                   {"longitude", "116.3"},
                                                   {"latitude", "39.9"},
                                                   {"rechargeFlag", "1"}});
  // The accessor's spelling differs from the key's: the reply says "longitude".
  EXPECT_EQ(district->longtitude(), "116.3");
  EXPECT_EQ(district->latitude(), "39.9");
  EXPECT_EQ(district->schoolId(), 3);
  EXPECT_TRUE(district->rechargeFlag());
  // A plain string instead of a dictionary resets the name, the id and the flag.
  district->setDataWithDic(json("x"));
  EXPECT_FALSE(district->name());
  EXPECT_EQ(district->schoolId(), 0);
  EXPECT_FALSE(district->rechargeFlag());
}

TEST_F(AccountRequestsTest, SchoolListEmptiesOnEveryReplyButNotOnATransferError) {
  const auto dao = make<SchoolDAO>();
  const json two = {
      {"code", "0"},
      {"schoolItems", {{{"id", 1}, {"name", "北华理工大学"}}, {{"id", 2}, {"name", "x"}}}}};
  walk("getSchoolList",
       {{"two schools", body(two), {"finish", two}},
        {"transfer error", dropped(), {"fail", {{"NetError", true}}}}},
       [&] { dao->getSchoolList(); });
  // The transfer error came last, so two entries here show that it left the earlier list alone.
  EXPECT_EQ(dao->dataArr().size(), 2u);
  EXPECT_EQ(lastBody(), json({{"location", ""}}));
  // A good reply with no schools counts as a failure, marked by both NoData and IsEmpty, and it
  // clears the two entries.
  walk("getSchoolList",
       {{"empty list",
         body({{"code", "0"}, {"schoolItems", json::array()}}),
         {"fail", {{"NoData", true}, {"IsEmpty", true}}}}},
       [&] { dao->getSchoolList(); });
  EXPECT_TRUE(dao->dataArr().empty());
  // Fills the list again, so that the refusal below has something to clear.
  server.reply("getSchoolList", body(two));
  dao->getSchoolList();
  // The number is the total of reports so far, so the earlier ones have to be counted in.
  waitForReports(screen->reports.size() + 1);
  const auto first = std::dynamic_pointer_cast<SchoolModel>(dao->dataArr().front());
  // An entry of another type makes the cast null, and the next check would dereference it.
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name(), "北华理工大学");
  walk("getSchoolList", {{"refused", body({{"code", "1"}}), {"fail", nullptr}}},
       [&] { dao->getSchoolList(); });
  EXPECT_TRUE(dao->dataArr().empty());
}

TEST_F(AccountRequestsTest, SchoolInfoFillsItsThreeLists) {
  const auto dao = make<SchoolInfoDAO>();
  dao->setSchoolId(12);
  dao->setPaySubmit("map_schoolInfo$value$");
  // The extra pair of braces makes the value an array holding one object.
  const json dormsOnly = {{"code", "0"}, {"dormitoryItems", {{{"dId", 7}, {"dNo", "3号楼"}}}}};
  walk("getSchoolInfo", {{"dormitories only", body(dormsOnly), {"finish", dormsOnly}}},
       [&] { dao->fetchData(); });
  // The numeric id 12 goes out as a string, and the paySubmit value travels under the key
  // location.
  EXPECT_EQ(lastBody(), json({{"id", "12"}, {"location", "map_schoolInfo$value$"}}));
  EXPECT_EQ(dao->dormArr().size(), 1u);
  EXPECT_TRUE(dao->dataArr().empty());
  EXPECT_TRUE(dao->districtArr().empty());

  const json all = {{"code", "0"},
                    {"teachItems", {{{"tId", 4}, {"tName", "一教"}}}},
                    {"districtItems", {{{"name", "南区"}, {"longitude", "1"}}}}};
  // Teaching buildings go to dataArr, dormitories to dormArr and districts to districtArr. This
  // reply has no dormitoryItems, so the dormitory from the first reply has to go: a missing key
  // empties its list.
  walk("getSchoolInfo",
       {{"all three", body(all), {"finish", all}},
        {"transfer error keeps them", dropped(), {"fail", {{"NetError", true}}}}},
       [&] { dao->fetchData(); });
  // Checked after the dropped connection, so these counts also show that a transfer error changes
  // none of the lists.
  EXPECT_EQ(dao->dataArr().size(), 1u);
  EXPECT_TRUE(dao->dormArr().empty());
  EXPECT_EQ(dao->districtArr().size(), 1u);
  // A refusal, unlike a transfer error, clears the lists that the last good reply had filled.
  walk("getSchoolInfo", {{"refused", body({{"code", "1"}}), {"fail", nullptr}}},
       [&] { dao->fetchData(); });
  EXPECT_TRUE(dao->dataArr().empty());
  EXPECT_TRUE(dao->districtArr().empty());
}

}  // namespace
