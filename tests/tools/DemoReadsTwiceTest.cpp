// The demo server's marking of its functions held against what they do: a
// function marked as reading, sent twice with the parameters a real call
// carries, leaves every subsystem's state as it found it, and a function
// marked as changing, sent once, shows its change in the state (unless the
// demo keeps nothing of it). So a submission marked as a read fails here.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "demo-server/DemoFunctions.h"
#include "demo-server/DemoServer.h"

namespace demo_reads_twice_test {
namespace {

using demo::FunctionEffect;
using nlohmann::json;

constexpr const char* kDemoAccount = "13800138000";
// Upper-case MD5 of "123456" and of "654321", as the app sends a password.
constexpr const char* kPasswd = "E10ADC3949BA59ABBE56E057F20F883E";
constexpr const char* kOtherPasswd = "C33367701511B4F6020EC61DED352059";
constexpr const char* kCode = "246810";
constexpr const char* kNewNumber = "13900139000";
// A 1x1 PNG, in Base64 as the upload form carries it.
constexpr const char* kPicture =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg"
    "==";

// One logged-in client of the server, talking as the app does.
class Client {
 public:
  explicit Client(int port) : http_("127.0.0.1", port) {}

  json call(std::string_view functionId, const json& params) {
    httplib::Params form{{"body", params.dump()}, {"client", "apple"}};
    httplib::Headers headers;
    if (!cookie_.empty()) headers.emplace("Cookie", cookie_);
    auto result = http_.Post(("/ugw-web/" + std::string(functionId) + "?").c_str(), headers, form);
    if (!result) return {{"transport error", httplib::to_string(result.error())}};
    const auto set = result->get_header_value("Set-Cookie");
    if (!set.empty()) cookie_ = set.substr(0, set.find(';'));
    return json::parse(result->body, nullptr, false);
  }

 private:
  httplib::Client http_;
  std::string cookie_;
};

// The call as a real one is sent: its parameters, and what a user does
// first so it has something to act on (it returns the parameters, which
// may name what the first calls made).
struct Case {
  std::string_view functionId;
  json params = json::object();
  std::function<json(Client&)> first = nullptr;
};

json placedOrder(const json& extra = json::object()) {
  json params = {
      {"name", "李明轩"},
      {"schoolName", "北华理工大学"},
      {"phone", kDemoAccount},
      {"dormRoom", "梅园6号楼"},
      {"dormNo", "312"},
      {"amount", "1980"},
      {"items", {{{"id", 101}, {"select_num", 2}, {"name", "红富士苹果"}, {"sch_price", 990}}}},
      {"desc", "放门口"},
      {"ticket_pay_flag", "unselected"},
      {"ticket_id", ""}};
  params.update(extra);
  return params;
}

json withPayPassword(Client& client, json params) {
  client.call("setPayPwd", {{"payPwd", kPasswd}});
  return params;
}

json withCode(Client& client, const char* phone, int type, json params) {
  client.call("getRandomCode", {{"phone", phone}, {"type", type}});
  return params;
}

std::string uploaded(Client& client) {
  const json reply = client.call("uploadImage", {{"imgItems", {{{"fizeBytes", kPicture}}}}});
  return reply["urlItems"][0].value("url", "");
}

// Every function the demo server answers, by its data file's subsystem.
std::vector<Case> cases() {
  return {
      // Home page, notices, the launch.
      {"getBannerList", {{"schoolId", "1"}}},
      {"getAdviceList", {{"code", "repairAd"}}},
      {"advicePv", {{"id", "1"}}},
      {"getNewClientVersion", {{"version", "1.0"}}},
      {"getNewMsgNotice", {{"area", "firstPage"}}},
      {"getNoticeList", {{"pageNum", 1}, {"pageSize", 10}}},
      {"getUserAgreement"},
      {"getFirstImageUrl"},
      {"getDiscoveryList"},
      // Accounts.
      {"login", {{"pin", kDemoAccount}, {"passwd", kPasswd}}},
      {"logout"},
      {"register",
       {},
       [](Client& c) {
         return withCode(
             c, kNewNumber, 1,
             {{"pin", kNewNumber}, {"passwd", kPasswd}, {"schoolId", 1}, {"randomCode", kCode}});
       }},
      {"getRandomCode", {{"phone", kNewNumber}, {"type", 1}}},
      {"regMobileNum", {{"mobileNum", kNewNumber}}},
      {"findPasswd",
       {},
       [](Client& c) {
         return withCode(c, kDemoAccount, 2,
                         {{"pin", kDemoAccount}, {"randomCode", kCode}, {"passwd", kOtherPasswd}});
       }},
      {"updateUserInfo", {{"nickname", "小轩"}, {"nicknameTag", "1"}}},
      {"getSchoolList"},
      {"getSchoolInfo", {{"id", 1}}},
      {"feedbackSubmit", {{"content", "食堂的菜很好吃"}}},
      {"uploadImage", {{"imgItems", {{{"fizeBytes", kPicture}}}}}},
      // Wallet and payments.
      {"getYue", {{"pin", kDemoAccount}}},
      {"getWalletHis", {{"type", 2}, {"pageNum", 1}}},
      {"getTicketList", {{"pageNum", 1}, {"pageSize", 10}}},
      {"getTextConfig", {{"pin", 1}}},
      {"checkWalletRecharge", {{"pin", kDemoAccount}, {"amount", 2000}}},
      {"submitItemOrder",
       {},
       [](Client& c) {
         return withPayPassword(c, {{"orderId", "SP2026001250"}, {"payPassword", kPasswd}});
       }},
      {"rechargeQuery", {{"orderId", "BH2026000871"}}},
      {"queryWalletRecharge", {{"orderId", "BH2026000871"}}},
      {"getTicketSuccess",
       {},
       [](Client& c) {
         withPayPassword(c, {});
         const json order =
             c.call("rechargeSubmit", {{"amout", 2000}, {"studentId", "2015011234"}});
         const std::string orderId = order.value("orderId", "");
         c.call("submitItemOrder", {{"orderId", orderId}, {"payPassword", kPasswd}});
         return json{{"orderId", orderId}};
       }},
      {"setPayPwd", {{"payPwd", kPasswd}}},
      {"getPayPwdAction",
       {},
       [](Client& c) {
         return withPayPassword(c, {{"pin", kDemoAccount}, {"payPwd", kPasswd}});
       }},
      {"gettn", {{"schoolId", "1"}, {"studentId", "2015011234"}, {"amout", 10}}},
      {"updatePayPassword",
       {},
       [](Client& c) {
         return withPayPassword(c, {{"oldPassword", kPasswd},
                                    {"newPassword1", kOtherPasswd},
                                    {"newPassword2", kOtherPasswd}});
       }},
      {"resetPayPasswd",
       {},
       [](Client& c) {
         return withCode(c, kDemoAccount, 2, {{"randomCode", kCode}, {"passwd", kOtherPasswd}});
       }},
      // Bath card and card losses.
      {"getBathCardMsg", {{"bath_card_id", "880012345"}, {"student_id", "880012345"}}},
      {"getRechargeList", {{"type", 2}, {"pageNum", 1}, {"pageSize", 10}}},
      {"rechargeCheck", {{"amout", 2000}, {"studentId", "2015011234"}}},
      {"rechargeSubmit", {{"amout", 2000}, {"studentId", "2015011234"}}},
      {"getCardLossList", {{"pageNum", 1}, {"pageSize", 10}}},
      {"cardLossReport",
       {},
       [](Client& c) {
         return json{{"name", "李明轩"}, {"stId", "2015011234"}, {"imgUrl", uploaded(c)}};
       }},
      // Canteen, shop and orders.
      {"getDishes", {{"pageNum", 1}, {"pageSize", 20}}},
      {"getItems",
       {{"orderByFlag", "sort"},
        {"orderByDesc", "asc"},
        {"goodsName", ""},
        {"pageSize", 10},
        {"pageNum", 1},
        {"goodsType", 2}}},
      {"getAppCodeList", {{"code", "ddlx"}}},
      {"getOrderTypeList"},
      {"getOrderStatusTypeList"},
      {"getOrderFormList", {{"typeId", "1"}, {"statusId", 0}, {"pageNum", 1}}},
      {"getOrderDetailInfo", {{"orderId", "SP2026004600"}}},
      {"checkDishesOrder",
       placedOrder(
           {{"amount", "1400"},
            {"items",
             {{{"id", 1001}, {"select_num", 1}, {"name", "红烧肉"}, {"sch_price", 1400}}}}})},
      {"checkItemOrder", placedOrder()},
      {"payGoodsOrder", {{"orderId", "SP2026001250"}}},
      {"cancelGoodsOrder", {{"orderId", "SP2026001250"}}},
      {"refundGoodsOrder", {{"orderId", "SP2026003300"}, {"content", "不想要了"}}},
      {"completeGoodsOrder", {{"orderId", "SP2026004600"}}},
      // Course schedule.
      {"getClassSchoolTerm"},
      {"getClassScheduleList", {{"type", 2}, {"gradeId", 11}, {"week", 1}}},
      {"selectSchedule", {{"id", 1010}}},
      {"cancelSelectSchedule", {{"id", 1001}}},
      // Repairs.
      {"getRepairTypeList"},
      {"getRepairList", {{"pageNum", 1}, {"pageSize", 10}}},
      {"repairSubmit",
       {{"name", "李明轩"},
        {"phone", kDemoAccount},
        {"content", "水龙头漏水"},
        {"dormitoryAddr", "梅园6号楼"},
        {"roomAddr", "312"},
        {"schoolId", 1}}},
      {"repairCancel", {{"id", 3003}}},
      {"repairStarSubmit", {{"id", 3001}, {"star", 5}}},
      // Forum.
      {"getPostsList", {{"type", "1"}, {"pageNum", 1}, {"pageSize", 10}}},
      {"getPostInfo", {{"id", 1099}}},
      {"postAddSubmit", {{"type", "1"}, {"title", "周末去爬山"}, {"content", "有人一起吗"}}},
      {"postEditSubmit", {{"id", 1098}, {"title", "改过的标题"}, {"content", "改过的内容"}}},
      {"deletePost", {{"id", 1098}}},
      {"reportPost", {{"id", 1099}}},
      {"supportPost", {{"id", 1099}, {"flag", "1"}}},
      {"commentSubmit", {{"id", 1099}, {"content", "说得好"}}},
      // Campus information.
      {"getBusList"},
      {"getSchoolMapList", {{"schoolId", 1}}},
      {"getMapTypeList"},
      {"getIdleRoomList", {{"date", "20261217"}, {"buildingId", "1"}}},
      {"getExpressName"},
      {"getExpressInfo", {{"serialNum", "TV20250901"}}},
  };
}

// Changes a real server keeps and the demo does not: a banner's count, a
// feedback text, and asking for an order's payment, which the wallet's
// payment then makes.
const std::set<std::string_view> kKeptByNobodyHere = {"advicePv", "feedbackSubmit",
                                                      "payGoodsOrder"};

// A reply the server gave to a call it took: no transport error, no
// unknown function, no expired login, no refusal.
::testing::AssertionResult taken(const json& reply) {
  if (!reply.is_object() || reply.contains("transport error")) {
    return ::testing::AssertionFailure() << "no reply: " << reply.dump();
  }
  const auto text = [&](const char* key) {
    const auto it = reply.find(key);
    if (it == reply.end() || it->is_null()) return std::string("0");
    return it->is_string() ? it->get<std::string>() : it->dump();
  };
  if (text("code") != "0" || text("errorCode") != "0") {
    return ::testing::AssertionFailure() << "refused: " << reply.dump();
  }
  return ::testing::AssertionSuccess();
}

class DemoReadsTwiceTest : public testing::Test {
 protected:
  // The server from its seed, with the demo account logged in; the case's
  // first calls made. Answers the parameters of the case's call.
  json arrange(const Case& c) {
    server.stop();
    EXPECT_FALSE(server.start(0).empty());
    client = std::make_unique<Client>(server.port());
    EXPECT_TRUE(taken(client->call("login", {{"pin", kDemoAccount}, {"passwd", kPasswd}})));
    return c.first ? c.first(*client) : c.params;
  }

  // The digest without the counters "$rising" keeps for `functionId`: a
  // counter that rises as it is asked stands in for what other students
  // post meanwhile, and moves only with the answers that carry it.
  json stateBeside(std::string_view functionId) const {
    json state = server.stateDigestForTesting();
    json& rising = state["rising"];
    for (auto it = rising.begin(); it != rising.end();) {
      it = it.key().starts_with(std::string(functionId) + "/") ? rising.erase(it) : std::next(it);
    }
    return state;
  }

  demo::DemoServer server;
  std::unique_ptr<Client> client;
};

TEST_F(DemoReadsTwiceTest, EveryMarkedFunctionHasACallAsTheAppSendsIt) {
  std::set<std::string_view> listed;
  for (const auto& c : cases()) {
    EXPECT_TRUE(demo::effectOf(std::string(c.functionId))) << c.functionId << " is not marked";
    EXPECT_TRUE(listed.insert(c.functionId).second) << c.functionId << " is listed twice";
  }
  for (const auto& function : demo::markedFunctions()) {
    EXPECT_TRUE(listed.count(function.functionId)) << function.functionId << " has no call here";
  }
}

// A subsystem the digest leaves out would let a read that changes it pass,
// so each has its place there, stateless ones too.
TEST_F(DemoReadsTwiceTest, TheDigestNamesEverySubsystem) {
  std::set<std::string> named;
  const json digest = server.stateDigestForTesting();
  for (const auto& [key, value] : digest.items()) named.insert(key);
  EXPECT_EQ(named, (std::set<std::string>{"accounts", "bathCard", "campus", "chat", "forum", "map",
                                          "ordering", "repairs", "rising", "schedule", "uploads",
                                          "wallet"}));
}

TEST_F(DemoReadsTwiceTest, AReadSentTwiceLeavesEveryStateAsItFoundIt) {
  for (const auto& c : cases()) {
    if (demo::effectOf(std::string(c.functionId)) != FunctionEffect::Reads) continue;
    SCOPED_TRACE(std::string(c.functionId));
    const json params = arrange(c);
    const json before = stateBeside(c.functionId);
    EXPECT_TRUE(taken(client->call(c.functionId, params)));
    EXPECT_TRUE(taken(client->call(c.functionId, params)));
    const json after = stateBeside(c.functionId);
    // The change alone, not both digests whole.
    EXPECT_TRUE(before == after) << c.functionId << " is marked as a read but changed "
                                 << json::diff(before, after).dump();
  }
}

TEST_F(DemoReadsTwiceTest, AChangeSentOnceShowsInTheState) {
  for (const auto& c : cases()) {
    if (demo::effectOf(std::string(c.functionId)) != FunctionEffect::Changes) continue;
    SCOPED_TRACE(std::string(c.functionId));
    const json params = arrange(c);
    const json before = server.stateDigestForTesting();
    EXPECT_TRUE(taken(client->call(c.functionId, params)));
    const json after = server.stateDigestForTesting();
    if (kKeptByNobodyHere.count(c.functionId)) {
      EXPECT_TRUE(after == before)
          << "the demo keeps nothing of it, yet " << json::diff(before, after).dump();
    } else {
      EXPECT_TRUE(after != before) << "its parameters should make it act";
    }
  }
}

}  // namespace
}  // namespace demo_reads_twice_test
