// The demo bath card on its own: cards found by card or student number,
// and a recharge order that becomes the account's newest bill only once
// the wallet has paid it.
#include "demo-server/DemoBathCard.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"

namespace demo_bath_card_test {

using nlohmann::json;

class DemoBathCardTest : public testing::Test {
 protected:
  json call(const std::string& functionId, const json& params, const json& reply,
            const std::string& account = "13800138000") {
    return bathCard.answer(functionId, params, account, reply);
  }
  json bills(const std::string& account = "13800138000") {
    return call("getRechargeList", {{"type", 2}}, {{"code", "0"}}, account)["rechargeItems"];
  }

  demo::DemoBathCard bathCard{demo::DemoServer::defaultDataDir() / "bathcard" / "bathcard.json"};
};

TEST_F(DemoBathCardTest, CardsAreFoundByCardOrStudentNumber) {
  struct Case {
    const char* text;
    std::size_t cards;
  } cases[] = {{"2015011234", 2}, {"880012346", 1}, {"201501123", 0}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto reply =
        call("getBathCardMsg", {{"student_id", c.text}, {"bath_card_id", c.text}}, {{"code", "0"}});
    EXPECT_EQ(reply["code"], "0");
    EXPECT_EQ(reply["bathCardMsgItems"].size(), c.cards);
  }
}

TEST_F(DemoBathCardTest, APaidRechargeHeadsTheAccountsBills) {
  ASSERT_EQ(bills().size(), 12u);
  const json params = {{"studentId", "2015011234"}, {"amout", 2000}};
  call("rechargeSubmit", params, {{"code", "0"}, {"errorCode", "0"}, {"orderId", "BH9"}});
  call("rechargeSubmit", params, {{"code", "1"}, {"orderId", "BH10"}});
  // A refused payment, then another's order, leave the bills alone.
  call("submitItemOrder", {{"orderId", "BH9"}}, {{"code", "0"}, {"errorCode", "5"}});
  call("submitItemOrder", {{"orderId", "BH10"}}, {{"code", "0"}, {"errorCode", "0"}});
  EXPECT_EQ(bills().size(), 12u);
  call("submitItemOrder", {{"orderId", "BH9"}}, {{"code", "0"}, {"errorCode", "0"}});
  const auto list = bills();
  ASSERT_EQ(list.size(), 13u);
  EXPECT_EQ(list[0]["id"], "BH9");
  EXPECT_EQ(list[0]["amout"], "20.00");
  EXPECT_EQ(list[0]["studentNo"], "2015011234");
  call("submitItemOrder", {{"orderId", "BH9"}}, {{"code", "0"}, {"errorCode", "0"}});
  EXPECT_EQ(bills().size(), 13u) << "one bill per order";
  EXPECT_TRUE(bills("13912345678").empty());
  bathCard.reset();
  EXPECT_EQ(bills().size(), 12u);
}

}  // namespace demo_bath_card_test
