// The order record read from order replies: trade number fallbacks, the
// password status as text, amounts from fen to exact yuan texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "payments/RechargeModel.h"
#include "payments/RechargeResultModel.h"
#include "support/RechargeResultModelTestApi.h"

namespace {

using nlohmann::json;
using Text = std::optional<std::string>;

// Turns JSON order replies into models and compares each field as text. Absence takes several
// forms that must not be mixed up: a missing trade number is an empty optional, a missing or
// unreadable amount is "--", and a missing password status is the literal text "(null)". A reply
// that is not a dictionary leaves the fields themselves absent. The payment password is not read
// from a reply here; it is set by hand and can be taken once.
TEST(RechargeResultModel, ReadsAnOrderReply) {
  struct Case {
    const char* name;
    json reply;
    Text tradeNo, money, status, coupon;
  } cases[] = {
      {"tn wins over tradeNo",
       {{"tn", "T1"}, {"tradeNo", "T2"}, {"money", 1999}, {"password_status", 0}},
       "T1",
       "19.99",
       "0",
       "--"},
      {"no tn", {{"tradeNo", "T2"}, {"password_status", "1"}}, "T2", "--", "1", "--"},
      {"tn null", {{"tn", nullptr}, {"tradeNo", "T2"}}, "T2", "--", "(null)", "--"},
      {"an empty tn is still one", {{"tn", ""}, {"tradeNo", "T2"}}, "", "--", "(null)", "--"},
      {"money as text",
       {{"money", "500"}, {"coupon_money", 250}},
       std::nullopt,
       "5.00",
       "(null)",
       "2.50"},
      {"beyond single precision",
       {{"money", 99999999}, {"coupon_money", 16777217}},
       std::nullopt,
       "999999.99",
       "(null)",
       "167772.17"},
      {"what is no money is never an amount",
       {{"money", "0.5"}, {"coupon_money", -1}},
       std::nullopt,
       "--",
       "(null)",
       "--"},
      {"unreadable amounts",
       {{"money", "abc"}, {"coupon_money", json::array({1})}},
       std::nullopt,
       "--",
       "(null)",
       "--"},
  };
  // Amounts are whole fen, given as a number or as digits: 1999 gives 19.99 and "500" gives 5.00.
  // In single precision 16777217 would become 16777216 and read 167772.16, so the expected
  // 167772.17 shows that no digit is lost.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto model = RechargeResultModel::modelWithDic(c.reply);
    EXPECT_EQ(model->tradeNo(), c.tradeNo);
    EXPECT_EQ(model->money(), c.money);
    EXPECT_EQ(model->passsword_status(), c.status);
    EXPECT_EQ(model->coupon_money(), c.coupon);
    // None of the replies has this key, so the placeholder is expected in every case.
    EXPECT_EQ(model->purse_remaining(), "--");
  }
}

TEST(RechargeResultModel, KeepsTheOtherKeysAndLeavesEverythingAbsentForANonDictionary) {
  const auto model = RechargeResultModel::modelWithDic(json{{"orderId", "BH1"},
                                                            {"url", "http://x/pay"},
                                                            {"purse_remaining", 5000},
                                                            {"reality_money", "1990"},
                                                            {"order_money", 2000}});
  EXPECT_EQ(model->orderId(), "BH1");
  // The reply's key is url, while the model exposes it as toUrl.
  EXPECT_EQ(model->toUrl(), "http://x/pay");
  EXPECT_EQ(model->purse_remaining(), "50.00");
  EXPECT_EQ(model->reality_money(), "19.90");
  EXPECT_EQ(model->order_money(), "20.00");
  EXPECT_FALSE(model->show());

  for (const json& reply : {json(nullptr), json::array({1}), json("tn"), json(7)}) {
    const auto empty = RechargeResultModel::modelWithDic(reply);
    // Here even "--" would be wrong, because an optional holding any text, including an empty one,
    // counts as true. This sets a reply of the wrong kind apart from a dictionary that merely
    // lacks the keys.
    EXPECT_FALSE(empty->tradeNo() || empty->orderId() || empty->money() ||
                 empty->purse_remaining() || empty->passsword_status() || empty->coupon_money() ||
                 empty->reality_money() || empty->order_money())
        << reply.dump();
  }
}

TEST(RechargeResultModel, HandsThePasswordOverOnce) {
  auto model = RechargeResultModel::model();
  EXPECT_FALSE(model->takePayPassword());
  model->setPayPassword("123456");
  // The test access looks without taking. Calling takePayPassword to check would already have
  // emptied the model.
  EXPECT_TRUE(RechargeResultModelTestApi(*model).hasPayPassword());
  EXPECT_EQ(model->takePayPassword(), "123456");
  EXPECT_FALSE(RechargeResultModelTestApi(*model).hasPayPassword());
  // A second take yields nothing, so a caller that needs the password again has to have it set
  // again.
  EXPECT_FALSE(model->takePayPassword());
}

}  // namespace
