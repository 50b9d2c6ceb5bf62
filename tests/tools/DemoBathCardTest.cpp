// The demo bath card on its own: cards found by card or student number,
// a recharge order that becomes the account's newest bill only once the
// wallet has paid it, and the card-loss reports: the seed, a report that
// needs a stored photo, its steps over the list's answers, and ratings.
#include "demo-server/DemoBathCard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"

namespace demo_bath_card_test {

using nlohmann::json;

class DemoBathCardTest : public testing::Test {
 protected:
  // The test supplies the reply itself and `bathCard` acts on it, so a test can play the wallet's
  // part: `errorCode` "0" for a payment made, "5" for one refused.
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
    // The same text goes into both search fields, so a row can match by either number. "201501123"
    // is "2015011234" without its last digit and must find nothing, so part of a number is not a
    // match; an empty text finds nothing either.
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
  // The reply's `code` is "1", so this order was not accepted and must not be remembered: the
  // successful payment for BH10 below adds no bill.
  call("rechargeSubmit", params, {{"code", "1"}, {"orderId", "BH10"}});
  // A refused payment, then another's order, leave the bills alone.
  call("submitItemOrder", {{"orderId", "BH9"}}, {{"code", "0"}, {"errorCode", "5"}});
  call("submitItemOrder", {{"orderId", "BH10"}}, {{"code", "0"}, {"errorCode", "0"}});
  EXPECT_EQ(bills().size(), 12u);
  // The earlier payment of BH9 was refused with "5". The order has to stay pending after that, or
  // this second attempt could not turn it into a bill.
  call("submitItemOrder", {{"orderId", "BH9"}}, {{"code", "0"}, {"errorCode", "0"}});
  const auto list = bills();
  ASSERT_EQ(list.size(), 13u);
  EXPECT_EQ(list[0]["id"], "BH9");
  // The order was sent with an amount of 2000 and the bill shows it divided by 100, with two
  // decimals: 2000 becomes "20.00".
  EXPECT_EQ(list[0]["amout"], "20.00");
  EXPECT_EQ(list[0]["studentNo"], "2015011234");
  call("submitItemOrder", {{"orderId", "BH9"}}, {{"code", "0"}, {"errorCode", "0"}});
  EXPECT_EQ(bills().size(), 13u) << "one bill per order";
  EXPECT_TRUE(bills("13912345678").empty());
  bathCard.reset();
  EXPECT_EQ(bills().size(), 12u);
}

TEST_F(DemoBathCardTest, AReportNeedsAStoredPhotoAndMovesOnOverTheListsAnswers) {
  // Two lookups replace the rest of the demo server: one gives an account's profile, the source of
  // the school name on a report, the other says whether a photo address is stored. Just one
  // address counts as stored here.
  bathCard.setLookups({[](const std::string&) {
                         return json{{"phone", "13800138000"}, {"schoolName", "北华理工大学"}};
                       },
                       [](const std::string& url) { return url == "http://demo/uploads/1.jpg"; }});
  const auto losses = [&](const std::string& account = "13800138000") {
    return call("getCardLossList", {{"pageNum", 1}}, {{"code", "0"}}, account)["cardItems"];
  };
  const auto seed = losses("13912345678");
  ASSERT_EQ(seed.size(), 2u);
  EXPECT_EQ(seed[0]["phone"], "13912345678") << "each account's own phone";
  EXPECT_EQ(seed[0]["statusItems"][0]["status_key"], "3");
  EXPECT_EQ(seed[1]["statusItems"][0]["status"], "未通过");

  // Each set breaks one condition: no name, no photo, a photo at an address that is not stored.
  // All must be refused with a message and add no report, which the list size of 3 confirms later.
  for (const json& params :
       {json{{"stId", "2015011234"}, {"imgUrl", "http://demo/uploads/1.jpg"}},
        json{{"name", "李明轩"}, {"stId", "2015011234"}},
        json{{"name", "李明轩"}, {"stId", "2015011234"}, {"imgUrl", "http://elsewhere/1.jpg"}}}) {
    SCOPED_TRACE(params.dump());
    const auto reply = call("cardLossReport", params, {{"code", "0"}});
    EXPECT_EQ(reply["code"], "1");
    EXPECT_FALSE(reply["errorMsg"].get<std::string>().empty());
  }
  const auto reply =
      call("cardLossReport",
           {{"name", "李明轩"}, {"stId", "2015011234"}, {"imgUrl", "http://demo/uploads/1.jpg"}},
           {{"code", "0"}});
  EXPECT_EQ(reply["code"], "0");
  std::vector<std::string> seen;
  // Reading the list is what moves a new report on, so each `losses()` call counts. The loop
  // covers three steps of `kAnswersPerStep` answers each.
  for (int answer = 0; answer < 3 * demo::DemoBathCard::kAnswersPerStep; ++answer) {
    const auto list = losses();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["school"], "北华理工大学");
    const auto& newest = list[0]["statusItems"][0];
    seen.push_back(newest["status"].get<std::string>() + newest["status_key"].get<std::string>());
  }
  // Gives the first answer of a step. With two answers per step, for example, steps 0, 1 and 2
  // would be read from answers 0, 2 and 4.
  const auto at = [&](int step) {
    return seen[std::size_t(step * demo::DemoBathCard::kAnswersPerStep)];
  };
  EXPECT_EQ(at(0), "已提交1");
  EXPECT_EQ(at(1), "正在处理2");
  EXPECT_EQ(at(2), "处理完毕3");
  EXPECT_EQ(losses()[0]["statusItems"].size(), 3u) << "finished, it stays";
  EXPECT_EQ(losses()[2]["statusItems"].size(), 2u) << "a refused report moves no more";

  const auto id = losses()[0]["id"];
  call("repairStarSubmit", {{"id", id}, {"star", "4"}}, {{"code", "0"}});
  // A rating of "9" is ignored, and the "4" given before it must survive.
  call("repairStarSubmit", {{"id", id}, {"star", "9"}}, {{"code", "0"}});
  EXPECT_EQ(losses()[0]["star"], "4");
  EXPECT_EQ(losses("13912345678").size(), 2u) << "another account's reports are its own";
}

}  // namespace demo_bath_card_test
