// The demo shop end to end over HTTP: the goods pages by category and name
// with their sale times around the server's clock, the canteen's dishes,
// and orders that keep their state in the wallet's order book: placed,
// listed newest first, detailed, paid from the wallet, cancelled, received
// and refunded only from the states that allow it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "demo-server/DemoServer.h"

namespace demo_ordering_test {
namespace {

using nlohmann::json;

// Runs the demo shop against a live server and checks the JSON it answers. SetUp starts the server
// and logs in; the helpers fill in parameters and end in call(), which posts them and carries the
// session cookie from one reply to the next request. gtest builds a new fixture for each test, so
// server, client and cookie are not shared between tests. Within a test the calls build on each
// other: an order is placed, then listed, paid or cancelled, so their order matters.
constexpr const char* kShopPasswd = "E1DB6F0379E148A24BE84916D1457BD0";

// The demo server with the shipped data, and one logged-in client of it.
class DemoOrderingTest : public testing::Test {
 protected:
  // The port is read only after start(0), since the client has to be built for the port the server
  // ended up on. A failed ASSERT here makes gtest skip the test body, so no test runs without a
  // session.
  void SetUp() override {
    ASSERT_FALSE(server.start(0).empty());
    http = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    ASSERT_EQ(call("login", {{"pin", "13800138000"}, {"passwd", kShopPasswd}})["code"], "0");
  }

  // A transport failure comes back as an object with the key "transport error" and no "code", so a
  // direct call(...)["code"] gives null and the comparison fails in the test.
  json call(const std::string& functionId, const json& params) {
    httplib::Params form{{"body", params.dump()}, {"client", "apple"}};
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    auto result = http->Post(("/ugw-web/" + functionId + "?").c_str(), headers, form);
    if (!result) return {{"transport error", httplib::to_string(result.error())}};
    const auto set = result->get_header_value("Set-Cookie");
    // Only the name=value pair goes back to the server: "a=b; Path=/" is kept as "a=b". A reply
    // without Set-Cookie leaves the earlier session in place.
    if (!set.empty()) cookie = set.substr(0, set.find(';'));
    // With exceptions off, a body that is not JSON gives a discarded value and does not throw.
    return json::parse(result->body, nullptr, false);
  }
  // The category goes out twice, as a number in goodsType and as text at the end of location, so
  // `type` must be numeric or std::stoi throws.
  json goods(const std::string& type, int page, const std::string& name = "") {
    return call("getItems", {{"orderByFlag", "sort"},
                             {"orderByDesc", "asc"},
                             {"goodsName", name},
                             {"pageSize", 10},
                             {"pageNum", page},
                             {"goodsType", std::stoi(type)},
                             {"location", "market_classifyItems$value$" + type}});
  }
  // Status 0 lists orders in any state. The tests use 1 for unpaid, 2 to ship, 3 to receive, 4
  // cancelled, 5 received and 6 refund under way; type "1" is goods and "3" the canteen. Only the
  // first page is read.
  json orders(int status = 0, const char* type = "1") {
    return call("getOrderFormList", {{"typeId", type}, {"statusId", status}, {"pageNum", 1}});
  }
  json placeGoodsOrder(const json& extra = json::object()) {
    // The amount matches the cart: 2 x 990 = 1980. The extra braces around "items" make it an
    // array holding one object; with one pair fewer it would become a plain object.
    json params = {
        {"name", "李明轩"},
        {"schoolName", "北华理工大学"},
        {"phone", "13800138000"},
        {"dormNo", "312"},
        {"amount", "1980"},
        {"dormRoom", "梅园6号楼"},
        {"items", {{{"id", 101}, {"select_num", 2}, {"name", "红富士苹果"}, {"sch_price", 990}}}},
        {"desc", "放门口"},
        {"ticket_pay_flag", "unselected"},
        {"ticket_id", ""},
        {"location", "market_checkItemOrder$value$"}};
    // update() replaces whole values by key, so passing an empty "items" array empties the cart
    // and does not merge with the default one.
    params.update(extra);
    return call("checkItemOrder", params);
  }
  json act(const char* functionId, const json& orderId, const json& more = json::object()) {
    json params = {{"orderId", orderId}, {"typeId", "1"}};
    params.update(more);
    return call(functionId, params);
  }

  // Declared before the client, so it is destroyed after it.
  demo::DemoServer server;
  std::unique_ptr<httplib::Client> http;
  std::string cookie;
};

TEST_F(DemoOrderingTest, GoodsComePagedByCategoryAndNameWithSalesAroundTheServersClock) {
  const auto categories = call("getOrderTypeList", {{"location", "market_orderTypeList$value$"}});
  ASSERT_GE(categories["orderTypeItems"].size(), 5u);
  EXPECT_EQ(categories["orderTypeItems"][0]["id"], "1");

  // Category 1 holds every goods item, ten a page; the shop lists carry no
  // "errorCode", which the app would take for a refusal.
  std::set<std::string> all;
  json sales = json::array();
  std::string now;
  // A short page ends the loop. Exactly 20 items would still end it, as page 3 would come back
  // empty.
  for (int page = 1;; ++page) {
    const auto reply = goods("1", page);
    EXPECT_FALSE(reply.contains("errorCode"));
    EXPECT_EQ(reply["code"], "0");
    // Overwritten on each page, so the sales below are all judged by the time of the last reply.
    now = reply["currentTime"];
    const auto& items = reply["goodsItems"];
    EXPECT_LE(items.size(), 10u);
    for (const auto& item : items) {
      EXPECT_TRUE(all.insert(item["id"].get<std::string>()).second) << "once only";
      if (item.contains("activityType")) sales.push_back(item);
    }
    if (items.size() < 10) break;
  }
  EXPECT_GT(all.size(), 20u);
  std::size_t counted = 0;
  for (const auto& category : categories["orderTypeItems"]) {
    if (category["id"] == "1") continue;
    const auto page = goods(category["id"], 1);
    counted += page["goodsItems"].size();
    // Reads at most two pages, so the sum holds only while each category has 20 items or fewer.
    if (page["goodsItems"].size() == 10) counted += goods(category["id"], 2)["goodsItems"].size();
  }
  EXPECT_EQ(counted, all.size()) << "every item is in one category beside the first";

  // Times are the server's own, in the app's form: sales running, coming and over.
  ASSERT_EQ(now.size(), 19u);
  EXPECT_EQ(now[4], '-');
  bool running = false, coming = false, over = false, capTwo = false, memberCapOne = false;
  for (const auto& sale : sales) {
    const std::string start = sale["startTime"], end = sale["endTime"];
    // Comparing text works as comparing times because the fields run from year to second at a
    // fixed width. The start is inclusive and the end exclusive.
    running = running || (start <= now && now < end);
    coming = coming || now < start;
    over = over || end < now;
    // One single sale has to meet all of this: the type, the cap of two and running now. The
    // member sale below may be at any stage.
    capTwo = capTwo || (sale["activityType"] == "lm_sale" && sale["personGoodsNum"] == "2" &&
                        start <= now && now < end);
    memberCapOne =
        memberCapOne || (sale["activityType"] == "hy_sale" && sale["personGoodsNum"] == "1");
  }
  EXPECT_TRUE(running && coming && over && capTwo && memberCapOne);

  // A search keeps the names that contain the text, in any category.
  const auto found = goods("1", 1, "苹果");
  ASSERT_GE(found["goodsItems"].size(), 2u);
  for (const auto& item : found["goodsItems"]) {
    EXPECT_NE(item["name"].get<std::string>().find("苹果"), std::string::npos);
  }
  EXPECT_TRUE(goods("1", 1, "没有这种东西")["goodsItems"].empty());

  const auto dishes = call("getDishes", {{"pageSize", 20}, {"pageNum", 1}, {"goodsType", 1}});
  ASSERT_EQ(dishes["dishesItems"].size(), 20u);
  EXPECT_FALSE(dishes.contains("errorCode"));
  // Compared as numbers, because as text "9" would sort above "10". Equal sales are allowed.
  EXPECT_GE(std::stoi(dishes["dishesItems"][0]["salesNum"].get<std::string>()),
            std::stoi(dishes["dishesItems"][19]["salesNum"].get<std::string>()));
  EXPECT_FALSE(call("getDishes", {{"pageSize", 20}, {"pageNum", 2}})["dishesItems"].empty());
}

TEST_F(DemoOrderingTest, APlacedOrderComesFirstAndMovesOnlyAsItsStateAllows) {
  // Counted first because the seed already holds orders; the check below is for one more.
  const auto before = orders()["orderItems"].size();
  const auto placed = placeGoodsOrder();
  ASSERT_EQ(placed["code"], "0") << placed.dump();
  EXPECT_EQ(placed["errorCode"], "0");
  EXPECT_EQ(placed["order_money"], 1980);
  EXPECT_EQ(placed["coupon_money"], 0);
  EXPECT_EQ(placed["reality_money"], 1980);
  EXPECT_FALSE(placed["tn"].get<std::string>().empty());
  const auto orderId = placed["orderId"];

  const auto listed = orders();
  ASSERT_EQ(listed["orderItems"].size(), before + 1);
  EXPECT_EQ(listed["count"], listed["orderItems"].size());
  EXPECT_EQ(listed["orderItems"][0]["orderId"], orderId) << "newest first";
  EXPECT_EQ(listed["orderItems"][0]["statusId"], "1");
  EXPECT_EQ(listed["orderItems"][0]["statusName"], "待付款");
  EXPECT_EQ(listed["orderItems"][0]["payment"], "1980");
  EXPECT_TRUE(orders(0, "3")["orderItems"].empty()) << "no canteen order yet";

  const auto detail = act("getOrderDetailInfo", orderId);
  EXPECT_EQ(detail["dormRoom"], "梅园6号楼");
  EXPECT_EQ(detail["desc"], "放门口");
  EXPECT_EQ(detail["isUsedTicket"], "f");
  ASSERT_EQ(detail["items"].size(), 1u);
  // The detail uses other keys than the order was sent with, and text for numbers: select_num 2
  // comes back as selectNum "2".
  EXPECT_EQ(detail["items"][0]["selectNum"], "2");
  EXPECT_EQ(detail["items"][0]["schprice"], "990");
  EXPECT_EQ(detail["items"][0]["origPrice"], "1290") << "from the catalogue";

  // This call names the sum but does not settle the order: a refund is still refused afterwards
  // and a cancel still accepted.
  EXPECT_EQ(act("payGoodsOrder", orderId)["reality_money"], 1980);
  EXPECT_EQ(act("completeGoodsOrder", orderId)["code"], "1") << "not delivered yet";
  EXPECT_EQ(act("refundGoodsOrder", orderId, {{"content", "不想要了"}})["code"], "1");
  EXPECT_EQ(act("cancelGoodsOrder", orderId)["code"], "0");
  EXPECT_EQ(orders()["orderItems"][0]["statusName"], "已取消");
  EXPECT_EQ(orders(4)["orderItems"][0]["orderId"], orderId);
  // Payment refusals keep code "0" and speak through errorCode and errorMsg, while cancel, receive
  // and refund answer code "1".
  const auto again = act("payGoodsOrder", orderId);
  EXPECT_EQ(again["code"], "0");
  EXPECT_NE(again["errorCode"], "0");
  EXPECT_FALSE(again["errorMsg"].get<std::string>().empty());
  EXPECT_EQ(act("cancelGoodsOrder", orderId)["code"], "1");
  EXPECT_EQ(act("cancelGoodsOrder", "SP0")["code"], "1");

  // The seeded orders that were delivered or shipped can be received and refunded.
  const auto toReceive = orders(3)["orderItems"];
  ASSERT_FALSE(toReceive.empty());
  EXPECT_EQ(act("completeGoodsOrder", toReceive[0]["orderId"])["code"], "0");
  EXPECT_EQ(orders(5)["orderItems"][0]["orderId"], toReceive[0]["orderId"]);
  const auto toShip = orders(2)["orderItems"];
  ASSERT_FALSE(toShip.empty());
  // Refused for its empty reason, which leaves the order as it was, so the same order passes on
  // the next line.
  EXPECT_EQ(act("refundGoodsOrder", toShip[0]["orderId"], {{"content", ""}})["code"], "1");
  EXPECT_EQ(act("refundGoodsOrder", toShip[0]["orderId"], {{"content", "买错了"}})["code"], "0");
  EXPECT_EQ(orders(6)["orderItems"][0]["statusName"], "退款中");
}

TEST_F(DemoOrderingTest, TheWalletPaysAnOrderAfterItsCouponAndOrdersNeedASession) {
  // The seeded unpaid orders wait in the list too.
  std::set<std::string> waiting;
  // Kept in a variable because a loop straight over orders(1)["orderItems"] would refer into a
  // temporary that may already be gone.
  const auto toPay = orders(1);
  for (const auto& row : toPay["orderItems"]) waiting.insert(row["orderId"].get<std::string>());
  EXPECT_TRUE(waiting.count("SP2026001250") && waiting.count("SP2026008800"));

  const auto placed = placeGoodsOrder(
      {{"ticket_pay_flag", "selected"}, {"ticket_id", "QT20261101002"}, {"amount", "1980"}});
  EXPECT_EQ(placed["coupon_money"], 400);
  EXPECT_EQ(placed["reality_money"], 1580);
  // A coupon of 400 on 300 would give -100, and the sum stops at 0. The same ticket applies again
  // while the first order is unpaid, and the amount may be a number or text.
  const auto small = placeGoodsOrder(
      {{"ticket_pay_flag", "selected"}, {"ticket_id", "QT20261101002"}, {"amount", 300}});
  EXPECT_EQ(small["reality_money"], 0) << "never below nothing";
  const auto detail = act("getOrderDetailInfo", placed["orderId"]);
  EXPECT_EQ(detail["isUsedTicket"], "t");
  EXPECT_EQ(detail["usedTicket"][0]["name"], "新用户专享券");

  // The payments below send this as payPassword, so it has to be set before them.
  ASSERT_EQ(call("setPayPwd", {{"pin", "13800138000"}, {"payPwd", kShopPasswd}})["errorCode"], "0");
  const auto paid = call("submitItemOrder", {{"orderId", placed["orderId"]},
                                             {"amount", 15},
                                             {"payType", "1"},
                                             {"tradeType", "1"},
                                             {"payPassword", kShopPasswd}});
  EXPECT_EQ(paid["errorCode"], "0") << paid.dump();
  // The sum comes from the order and not from the "amount" of 15 sent along: 5000 - 1580 leaves
  // 3420.
  EXPECT_EQ(paid["purse_remaining"], 5000 - 1580);
  EXPECT_EQ(orders(2)["orderItems"][0]["orderId"], placed["orderId"]) << "paid: to ship";
  EXPECT_EQ(call("submitItemOrder", {{"orderId", "SP2026001250"},
                                     {"amount", 12},
                                     {"payType", "1"},
                                     {"tradeType", "1"},
                                     {"payPassword", kShopPasswd}})["errorCode"],
            "0");
  EXPECT_EQ(act("getOrderDetailInfo", "SP2026001250")["code"], "0");
  // Once paid from the wallet, the order can't be put up for payment again.
  EXPECT_EQ(act("payGoodsOrder", "SP2026001250")["errorCode"], "2");

  // Empty carts and amounts are refused with words; nothing without a session.
  EXPECT_EQ(placeGoodsOrder({{"items", json::array()}})["errorMsg"], "购物车是空的");
  // Amounts are whole numbers, so a decimal one is refused.
  EXPECT_EQ(placeGoodsOrder({{"amount", "12.5"}})["errorCode"], "2");
  const auto dish =
      call("checkDishesOrder", {{"amount", 700}, {"items", {{{"id", 1004}, {"select_num", 1}}}}});
  EXPECT_EQ(dish["code"], "0");
  EXPECT_EQ(orders(1, "3")["orderItems"][0]["orderId"], dish["orderId"]);
  // With no cookie, call() sends no Cookie header and the server answers code "3". This comes last
  // because later calls would be refused too.
  cookie.clear();
  EXPECT_EQ(orders()["code"], "3");
  EXPECT_EQ(placeGoodsOrder()["code"], "3");
}

}  // namespace
}  // namespace demo_ordering_test
