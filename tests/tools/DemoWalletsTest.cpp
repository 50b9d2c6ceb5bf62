// A wallet per account on the demo server, over HTTP as the app talks to
// it: an account registered during the run starts with an empty wallet of
// its own, pays and tops up only there and never reaches the demo
// account's orders, bills or coupons; the demo account keeps its seed, and
// a changed mobile number keeps its wallet.
#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"

namespace demo_wallets_test {
namespace {

using nlohmann::json;

constexpr const char* kDemoAccount = "13800138000";
constexpr const char* kNewAccount = "13912345678";
constexpr const char* kWalletsCode = "246810";
// MD5 of "123456", upper-case, as the app sends it.
constexpr const char* kWalletsHash = "E10ADC3949BA59ABBE56E057F20F883E";

class DemoWalletsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server.start(0).empty());
    http = std::make_unique<httplib::Client>("127.0.0.1", server.port());
  }

  json call(const std::string& functionId, const json& params = json::object()) {
    httplib::Params form{{"body", params.dump()}, {"client", "apple"}};
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    auto result = http->Post(("/ugw-web/" + functionId + "?").c_str(), headers, form);
    if (!result) return {{"transport error", httplib::to_string(result.error())}};
    const auto set = result->get_header_value("Set-Cookie");
    if (!set.empty()) cookie = set.substr(0, set.find(';'));
    return json::parse(result->body, nullptr, false);
  }
  void logIn(const std::string& account) {
    ASSERT_EQ(call("login", {{"pin", account}, {"passwd", kWalletsHash}})["code"], "0") << account;
  }
  void registerAndLogIn(const std::string& account) {
    call("logout");
    ASSERT_EQ(call("getRandomCode", {{"phone", account}, {"type", 1}})["errorCode"], "0");
    ASSERT_EQ(call("register", {{"pin", account},
                                {"passwd", kWalletsHash},
                                {"schoolId", 1},
                                {"randomCode", kWalletsCode}})["errorCode"],
              "0");
    logIn(account);
  }
  std::size_t bills(int type) {
    return call("getWalletHis", {{"type", type}, {"pageNum", 1}})["orderHisItems"].size();
  }
  std::size_t coupons() {
    return call("getTicketList", {{"pageNum", 1}, {"pageSize", 10}})["ticketItems"].size();
  }
  json pay(const json& orderId) {
    return call("submitItemOrder", {{"orderId", orderId},
                                    {"amount", 0},
                                    {"payType", "1"},
                                    {"tradeType", "1"},
                                    {"payPassword", kWalletsHash}});
  }

  demo::DemoServer server;
  std::unique_ptr<httplib::Client> http;
  std::string cookie;
};

TEST_F(DemoWalletsTest, ARegisteredAccountHasItsOwnEmptyWalletAndTheDemoKeepsItsSeed) {
  logIn(kDemoAccount);
  const auto seededRecharges = bills(2), seededPayments = bills(3), seededCoupons = coupons();
  ASSERT_GT(seededRecharges * seededPayments * seededCoupons, 0u);

  registerAndLogIn(kNewAccount);
  EXPECT_EQ(call("getYue", {{"pin", kNewAccount}})["yue"], 0);
  EXPECT_EQ(bills(2), 0u);
  EXPECT_EQ(bills(3), 0u);
  EXPECT_EQ(coupons(), 0u);

  // Nothing of the demo account's can be reached: its unpaid order, its
  // coupon, its payment password.
  EXPECT_EQ(pay("SP2026001250")["errorMsg"], "订单不存在");
  EXPECT_EQ(call("rechargeQuery", {{"orderId", "SP2026001250"}})["errorMsg"], "订单不存在");
  EXPECT_EQ(call("checkItemOrder", {{"amount", "1980"},
                                    {"items", {{{"id", 101}, {"select_num", 2}}}},
                                    {"ticket_pay_flag", "selected"},
                                    {"ticket_id", "QT20261101002"}})["coupon_money"],
            0);
  const auto bath = call("rechargeSubmit", {{"amout", 2000}});
  EXPECT_EQ(bath["purse_remaining"], 0);
  EXPECT_EQ(bath["password_status"], 0);
  ASSERT_EQ(call("setPayPwd", {{"pin", kNewAccount}, {"payPwd", kWalletsHash}})["errorCode"], "0");
  EXPECT_EQ(pay(bath["orderId"])["errorMsg"], "余额不足");

  // A top-up lands in this wallet only, and pays here.
  const auto topUp = call("checkWalletRecharge", {{"pin", kNewAccount}, {"amount", 3000}});
  ASSERT_TRUE(server.settleOnlinePayment(topUp["orderId"].get<std::string>()));
  EXPECT_EQ(call("queryWalletRecharge", {{"orderId", topUp["orderId"]}})["errorCode"], "0");
  EXPECT_EQ(pay(bath["orderId"])["purse_remaining"], 1000);
  EXPECT_EQ(bills(2), 1u);
  EXPECT_EQ(bills(3), 1u);
  EXPECT_EQ(call("getTicketSuccess", {{"orderId", topUp["orderId"]}})["ticketItems"].size(), 1u);
  EXPECT_EQ(coupons(), 1u);
  EXPECT_EQ(server.walletStateForTesting(kNewAccount)["balance"], 1000);

  // The demo account's wallet is as seeded; the new account's orders are
  // not its own.
  call("logout");
  logIn(kDemoAccount);
  EXPECT_EQ(call("getYue", {{"pin", kDemoAccount}})["yue"], 5000);
  EXPECT_EQ(bills(2), seededRecharges);
  EXPECT_EQ(bills(3), seededPayments);
  EXPECT_EQ(coupons(), seededCoupons);
  EXPECT_FALSE(server.walletStateForTesting()["passwordSet"].get<bool>());
  EXPECT_EQ(call("rechargeQuery", {{"orderId", bath["orderId"]}})["errorMsg"], "订单不存在");
}

TEST_F(DemoWalletsTest, AChangedNumberKeepsItsWallet) {
  logIn(kDemoAccount);
  ASSERT_EQ(call("getRandomCode", {{"phone", kDemoAccount}, {"type", 3}})["errorCode"], "0");
  ASSERT_EQ(call("updateUserInfo", {{"phoneTag", "1"},
                                    {"phone", "13700000000"},
                                    {"randomCode", kWalletsCode}})["errorCode"],
            "0");
  EXPECT_EQ(call("getYue", {{"pin", "13700000000"}})["yue"], 5000);
  EXPECT_EQ(pay("SP2026001250")["errorMsg"], "请设置您的支付密码") << "its order still";
  EXPECT_EQ(
      call("getOrderFormList", {{"typeId", "1"}, {"statusId", 1}, {"pageNum", 1}})["orderItems"]
          .size(),
      2u);
}

}  // namespace
}  // namespace demo_wallets_test
