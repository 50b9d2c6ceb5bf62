// The demo wallet's bookkeeping on its own: a paid order lowers the balance
// once and leaves a consumption bill; refusals change nothing; a top-up is
// paid for the status queries only after its settlement.
#include "demo-server/DemoWallet.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"

namespace {

using nlohmann::json;

// The first hash is the password the tests set, the second a wrong or a new one. Both have the
// form of a hash, which the wallet demands when a password is reset.
constexpr const char* kHash123456 = "E10ADC3949BA59ABBE56E057F20F883E";
constexpr const char* kHash654321 = "C33367701511B4F6020EC61DED352059";

class DemoWalletTest : public testing::Test {
 protected:
  json call(const std::string& functionId, const json& params) {
    return wallet.answer(functionId, params, {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}},
                         "13800138000");
  }
  // Amounts are in fen, so 2000 is 20 yuan. The key is spelled "amout" because that is the field
  // the wallet reads for recharges. This only places the order; the balance moves in pay().
  json order(long long fen) {
    return call("rechargeSubmit", {{"schoolId", 1},
                                   {"studentId", "2015011234"},
                                   {"realName", "李明轩"},
                                   {"amout", fen},
                                   {"location", "bath_submitOrder$value$"}});
  }
  // The amount sent is 0, yet the payment below takes 2000 from the balance: the sum comes from
  // the stored order, not from this field.
  json pay(const json& placed, const char* hash) {
    return call("submitItemOrder", {{"orderId", placed["orderId"]},
                                    {"amount", 0},
                                    {"payType", "1"},
                                    {"tradeType", "2"},
                                    {"payPassword", hash}});
  }
  json state() const { return wallet.stateForTesting(); }

  demo::DemoWallet wallet{demo::DemoServer::defaultDataDir() / "wallet" / "wallet.json"};
};

TEST_F(DemoWalletTest, APaymentLowersTheBalanceOnceAndLeavesABill) {
  EXPECT_EQ(state()["balance"], 5000);
  // Bills are counted relative to the seeded ones, so the data file may gain entries without
  // breaking the test.
  const auto seededBills = state()["bills"].size();
  EXPECT_GE(seededBills, 2u);

  const json placed = order(2000);
  EXPECT_EQ(placed["code"], "0");
  EXPECT_EQ(placed["money"], 2000);
  EXPECT_EQ(placed["purse_remaining"], 5000);
  EXPECT_EQ(placed["password_status"], 0) << "no payment password at start";
  EXPECT_FALSE(placed["tn"].get<std::string>().empty());
  // Code "201" stands for an order that exists but is not paid yet; the same order answers "0"
  // once it is.
  EXPECT_EQ(call("rechargeQuery", {{"orderId", placed["orderId"]}, {"type", 2}})["errorCode"],
            "201");

  EXPECT_EQ(pay(placed, kHash123456)["errorMsg"], "请设置您的支付密码");
  EXPECT_EQ(call("setPayPwd", {{"pin", "13800138000"}, {"payPwd", kHash123456}})["errorCode"], "0");
  // This order is never paid. It is placed only to see that password_status has turned to 1, and
  // the balance stays as it was.
  EXPECT_EQ(order(100)["password_status"], 1);
  EXPECT_EQ(pay(placed, kHash654321)["errorMsg"], "支付密码错误");
  EXPECT_EQ(state()["balance"], 5000);

  // 5000 - 2000 leaves 3000, both in the reply and in the wallet's own state.
  const json paid = pay(placed, kHash123456);
  EXPECT_EQ(paid["errorMsg"], "");
  EXPECT_EQ(paid["purse_remaining"], 3000);
  EXPECT_EQ(state()["balance"], 3000);
  ASSERT_EQ(state()["bills"].size(), seededBills + 1);
  EXPECT_EQ(state()["bills"].back()["kind"], "consume");
  EXPECT_EQ(state()["bills"].back()["money"], 2000);

  EXPECT_EQ(pay(placed, kHash123456)["errorMsg"], "订单已支付");
  // The new order of 4000 exceeds the 3000 left. It can be placed all the same, because the
  // balance is checked when paying.
  EXPECT_EQ(pay(order(4000), kHash123456)["errorMsg"], "余额不足");
  EXPECT_EQ(pay({{"orderId", "BH-none"}}, kHash123456)["errorMsg"], "订单不存在");
  EXPECT_EQ(state()["balance"], 3000);
  EXPECT_EQ(call("queryWalletRecharge", {{"orderId", placed["orderId"]}})["errorCode"], "0");

  // The first paid recharge earns one coupon, once.
  EXPECT_EQ(call("getTicketSuccess", {{"orderId", placed["orderId"]}})["ticketItems"].size(), 1u);
  EXPECT_TRUE(call("getTicketSuccess", {{"orderId", placed["orderId"]}})["ticketItems"].empty());

  wallet.reset();
  EXPECT_EQ(state()["balance"], 5000);
  EXPECT_EQ(state()["passwordSet"], false);
}

TEST_F(DemoWalletTest, PasswordsChangeOnlyWithTheOldOneOrTheCode) {
  const json change = {
      {"oldPassword", kHash123456}, {"newPassword1", kHash654321}, {"newPassword2", kHash654321}};
  EXPECT_EQ(call("updatePayPassword", change)["errorMsg"], "请设置您的支付密码");
  call("setPayPwd", {{"payPwd", kHash123456}});
  // setPayPwd works only while no password is set; after that a change needs the old password or
  // the code.
  EXPECT_NE(call("setPayPwd", {{"payPwd", kHash654321}})["errorCode"], "0") << "already set";
  json wrongOld = change;
  wrongOld["oldPassword"] = kHash654321;
  EXPECT_EQ(call("updatePayPassword", wrongOld)["errorMsg"], "原支付密码错误");
  // Each variant spoils one field of the valid change, so each message can be tied to a single
  // cause.
  json differ = change;
  differ["newPassword2"] = kHash123456;
  EXPECT_EQ(call("updatePayPassword", differ)["errorMsg"], "两次输入的新密码不一致");
  EXPECT_EQ(call("updatePayPassword", change)["errorMsg"], "");

  EXPECT_EQ(
      call("resetPayPasswd", {{"randomCode", "000000"}, {"passwd", kHash123456}})["errorCode"],
      "100");
  // The code is right this time, so the refusal concerns the password alone and has an errorCode
  // different from that of a wrong code.
  EXPECT_EQ(call("resetPayPasswd", {{"randomCode", "246810"}, {"passwd", "123456"}})["errorCode"],
            "1")
      << "a password that is not a hash";
  EXPECT_EQ(call("resetPayPasswd", {{"randomCode", "246810"}, {"passwd", kHash123456}})["errorMsg"],
            "");
  // The old password given here is the one the reset has just set, so success proves that the
  // reset took hold.
  EXPECT_EQ(call("updatePayPassword", {{"oldPassword", kHash123456},
                                       {"newPassword1", kHash654321},
                                       {"newPassword2", kHash654321}})["errorMsg"],
            "");
}

TEST_F(DemoWalletTest, RechargeAmountsMustBeSensibleFen) {
  // Zero, a negative sum, one fen over 1000 yuan, text that is no number and null are all refused
  // with the same message.
  for (const json& amount : {json(0), json(-100), json(100001), json("abc"), json(nullptr)}) {
    json params = {{"amout", amount}};
    EXPECT_EQ(call("rechargeCheck", params)["errorMsg"], "充值金额有误") << amount.dump();
  }
  // A number sent as text is accepted and comes back as a number.
  EXPECT_EQ(call("rechargeCheck", {{"amout", "1500"}})["money"], 1500);
}

TEST_F(DemoWalletTest, ATopUpIsPaidForTheQueriesOnlyOnceItIsSettled) {
  // Unlike a recharge order, a top-up reads its sum from "amount". Placing it leaves the balance
  // at 5000.
  const json placed = call("checkWalletRecharge", {{"pin", "13800138000"}, {"amount", 3000}});
  ASSERT_EQ(placed["code"], "0");
  const json asked = {{"orderId", placed["orderId"]}, {"type", 0}};
  for (const char* query : {"queryWalletRecharge", "rechargeQuery"}) {
    EXPECT_EQ(call(query, asked)["errorCode"], "201") << query;
  }
  EXPECT_EQ(state()["balance"], 5000);

  // Settlement goes by the tn of the placed order and not by its orderId. The second call returns
  // false and must not add the money again: 5000 + 3000 gives 8000, not 11000.
  EXPECT_TRUE(wallet.settle(placed["tn"]));
  EXPECT_FALSE(wallet.settle(placed["tn"])) << "settled once";
  for (const char* query : {"queryWalletRecharge", "rechargeQuery"}) {
    EXPECT_EQ(call(query, asked)["errorCode"], "0") << query;
  }
  EXPECT_EQ(state()["balance"], 8000);
  EXPECT_EQ(call("queryWalletRecharge", {{"orderId", "CZ-none"}})["errorMsg"], "订单不存在");
}

}  // namespace
