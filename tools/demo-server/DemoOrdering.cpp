/*
 * Turns the shops' order calls into records in the wallet's order book and reads them back,
 * keeping no orders of its own. The answer method first builds small lambdas that share the owner,
 * the parameters and the state names, then picks by function id: place checks a cart and stores a
 * new order, withOrder finds an order and checks its owner, and move builds on withOrder to change
 * a status. What the chosen step returns is laid over the data file's reply. An order must be in
 * the book before the pay, cancel, receipt and refund calls can act on it.
 */
#include "demo-server/DemoOrdering.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "demo-server/DemoParams.h"
#include "demo-server/DemoTime.h"
#include "demo-server/DemoWallet.h"

namespace demo {
namespace {

using nlohmann::json;

constexpr const char* kUnknownOrder = "订单不存在";
constexpr const char* kEmptyOrder = "购物车是空的";
constexpr const char* kBadAmount = "订单金额有误";
constexpr const char* kCannotPay = "该订单当前不能支付";
constexpr const char* kCannotCancel = "该订单当前不能取消";
constexpr const char* kCannotComplete = "该订单尚未发货，不能确认收货";
constexpr const char* kCannotRefund = "该订单当前不能申请退款";
constexpr const char* kNoReason = "请填写退款原因";

// The states of an order, as "getOrderStatusTypeList" names them.
constexpr int kToPay = 1, kToShip = 2, kToReceive = 3, kCancelled = 4, kDone = 5, kRefunding = 6;
// The categories: goods and canteen orders.
constexpr const char* kGoodsCategory = "1";
constexpr const char* kCanteenCategory = "3";

// Parses with exceptions off, so a missing or malformed file gives null instead of throwing here.
json readJSON(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  auto value = json::parse(bytes.str(), nullptr, false);
  return value.is_discarded() ? json() : value;
}

json refusal(const char* errorCode, const char* message, const char* code) {
  return {{"code", code}, {"errorCode", errorCode}, {"errorMsg", message}};
}
// A refusal the order forms and the payment show by their "errorMsg".
json shown(const char* errorCode, const char* message) {
  return refusal(errorCode, message, "0");
}
// A refusal of an action, which the app reads by "code".
json declined(const char* message) {
  return refusal("1", message, "1");
}

// A value as text: texts as they are, numbers in decimal; null stays null.
json textOf(const json& value) {
  // Wraps the value in a one-key object to reuse parameterText's conversion. Null is returned
  // first because parameterText would turn it into an empty text.
  if (value.is_null()) return value;
  return parameterText({{"value", value}}, "value");
}

json success() {
  return {{"code", "0"}, {"errorCode", "0"}, {"errorMsg", ""}};
}

}  // namespace

// Keeps a reference to the wallet, which must therefore outlive this object.
DemoOrdering::DemoOrdering(std::filesystem::path dataDir, DemoWallet& wallet)
    : dataDir_(std::move(dataDir)), wallet_(wallet) {}

// A name added here also needs a branch in answer(), or the call falls through to the plain data
// file's reply.
bool DemoOrdering::handles(const std::string& functionId) {
  static const std::set<std::string> names = {
      "checkItemOrder", "checkDishesOrder", "getOrderFormList",   "getOrderDetailInfo",
      "payGoodsOrder",  "cancelGoodsOrder", "completeGoodsOrder", "refundGoodsOrder"};
  return names.count(functionId) > 0;
}

json DemoOrdering::answer(const std::string& functionId, const json& params, const json& reply,
                          const std::optional<std::string>& account) {
  const std::string owner = account.value_or("");
  // The state names of the data file, so the list and the filter agree.
  std::map<int, std::string> stateNames;
  // value() returns a copy, which the loop keeps alive; a reference into the readJSON temporary
  // would dangle. States whose id is not a whole number are skipped.
  for (const auto& state :
       readJSON(dataDir_ / "getOrderStatusTypeList.json").value("statusTypeItems", json::array())) {
    if (auto id = wholeParameter(state, "id"))
      stateNames[static_cast<int>(*id)] = state.value("name", "");
  }

  // The ordinary price of each item of the catalogue, by id.
  const auto catalogueOrigPrices = [this] {
    // Reads both catalogue files anew for each order that passes its checks, so an edited price
    // counts from the next order on.
    std::map<std::string, json> prices;
    const auto goods = readJSON(dataDir_ / "getItems.json");
    const auto* all = goods.contains("$variants") ? &goods["$variants"] : nullptr;
    json lists = json::array();
    if (all && all->contains("goodsType") && (*all)["goodsType"].contains("1")) {
      lists.push_back((*all)["goodsType"]["1"].value("goodsItems", json::array()));
    }
    // Dishes go in after the goods, so a dish's price replaces that of a goods item with the same
    // id.
    lists.push_back(readJSON(dataDir_ / "getDishes.json").value("dishesItems", json::array()));
    for (const auto& list : lists) {
      for (const auto& item : list)
        prices[parameterText(item, "id")] = item.value("origPrice", json());
    }
    return prices;
  };

  // Checks the cart and then the amount before anything is stored, so a refused order leaves the
  // book as it was.
  const auto place = [&](const char* category, const char* prefix, const char* title) -> json {
    const auto* items = params.contains("items") ? &params["items"] : nullptr;
    if (!items || !items->is_array() || items->empty()) return shown("1", kEmptyOrder);
    const auto amount = wholeParameter(params, "amount");
    // wholeParameter takes plain digits alone: "1250" passes, while "12.50" and "-5" already come
    // back as none. The comparison is left to catch zero.
    if (!amount || *amount <= 0) return shown("2", kBadAmount);
    const auto prices = catalogueOrigPrices();
    json lines = json::array();
    for (const auto& item : *items) {
      const auto id = parameterText(item, "id");
      // The catalogue's price wins over the one sent. The fallback to "sch_price" is for ids the
      // catalogue lacks; a known item without "origPrice" keeps null.
      const auto origPrice =
          textOf(prices.count(id) ? prices.at(id) : item.value("sch_price", json()));
      lines.push_back({{"id", id},
                       {"name", item.value("name", json())},
                       {"pic", item.value("pic", json())},
                       {"specification", item.value("specification", json())},
                       {"schprice", parameterText(item, "sch_price")},
                       {"origPrice", origPrice},
                       {"insertTime", item.value("insert_time", json())},
                       {"salesNum", parameterText(item, "sales_num")},
                       {"selectNum", parameterText(item, "select_num")},
                       {"status", item.value("status", json())},
                       {"isStockout", "1"}});
    }
    // Stays null when no coupon is used, which the detail answer later tests with is_object().
    json coupon;
    long long couponFen = 0;
    if (parameterText(params, "ticket_pay_flag") == "selected") {
      // A ticket id the wallet does not know for this owner is no error: the order is placed
      // without a coupon, at the full amount.
      if (auto known = wallet_.knownCoupon(owner, parameterText(params, "ticket_id"))) {
        coupon = *known;
        couponFen = wholeParameter(coupon, "money").value_or(0);
      }
    }
    // "orderMoney" holds the amount before the coupon and "couponMoney" the deduction; the sum
    // left to pay goes to the wallet separately.
    json record = {{"account", owner},
                   {"typeId", category},
                   {"status", kToPay},
                   {"orderTime", localTimeText(std::time(nullptr))},
                   {"name", parameterText(params, "name")},
                   {"phone", parameterText(params, "phone")},
                   {"school", parameterText(params, "schoolName")},
                   {"dormRoom", parameterText(params, "dormRoom")},
                   {"dormNo", parameterText(params, "dormNo")},
                   {"desc", parameterText(params, "desc")},
                   {"items", lines},
                   {"orderMoney", *amount},
                   {"couponMoney", couponFen},
                   {"coupon", coupon}};
    // An amount of 1500 with a coupon of 500 leaves 1000 to pay; with a coupon of 2000 the
    // difference is -500 and is raised to 0.
    return wallet_.addShopOrder(prefix, std::max(0LL, *amount - couponFen), title,
                                std::move(record));
  };

  // The account's order `orderId`, changed by `change`; `unknown` for
  // another's or none.
  const auto withOrder = [&](const std::function<json(json & record, const json& payment)>& change,
                             const json& unknown = declined(kUnknownOrder)) {
    // The owner check and the change run in one callback on the wallet's own record, so edits to
    // `record` need no write-back.
    const auto answered = wallet_.changeShopOrder(parameterText(params, "orderId"),
                                                  [&](json& record, const json& payment) {
                                                    // Another account's order gets the same answer as a
                                                    // missing one, so the reply does not tell that the
                                                    // id exists.
                                                    if (record.value("account", "") != owner)
                                                      return unknown;
                                                    return change(record, payment);
                                                  });
    return answered.value_or(unknown);
  };
  // Moves the order from one of `from` to `to`; else `refused`.
  const auto move = [&](std::set<int> from, int to, const char* refused) {
    // Capturing by reference works because withOrder runs the callback before move returns. A
    // record without a status reads as 0, which is in none of the sets passed below, and is
    // refused.
    return withOrder([&](json& record, const json&) {
      if (!from.count(record.value("status", 0))) return declined(refused);
      record["status"] = to;
      return success();
    });
  };

  json answered;
  if (functionId == "checkItemOrder") {
    answered = place(kGoodsCategory, "SP2026", "商品订单");
  } else if (functionId == "checkDishesOrder") {
    answered = place(kCanteenCategory, "ST2026", "食堂订单");
  } else if (functionId == "getOrderFormList") {
    const auto category = parameterText(params, "typeId");
    // An absent, unreadable or zero "statusId" means no filter on the state. "typeId" has no such
    // default: when absent, it is compared as an empty text.
    const auto state = wholeParameter(params, "statusId").value_or(0);
    answered = success();
    answered["orderItems"] = json::array();
    // Keeps the sequence the wallet returns; nothing is sorted here.
    for (const auto& order : wallet_.shopOrders()) {
      const auto& record = order["record"];
      const int status = record.value("status", 0);
      if (record.value("account", "") != owner || record.value("typeId", "") != category ||
          (state != 0 && status != state)) {
        continue;
      }
      const auto& lines = record.value("items", json::array());
      // "payment" is taken from the order's "fen", not from "orderMoney", which ignores the
      // coupon. Numbers go out as texts, and a state missing from the data file gets an empty
      // name.
      answered["orderItems"].push_back(
          {{"orderId", order["orderId"]},
           {"orderTime", record.value("orderTime", "")},
           {"payment", std::to_string(order["fen"].get<long long>())},
           {"statusId", std::to_string(status)},
           {"statusName", stateNames.count(status) ? stateNames[status] : ""},
           {"imgUrl", lines.empty() ? json("") : lines[0].value("pic", json(""))}});
    }
  } else if (functionId == "getOrderDetailInfo") {
    // Changes nothing, but goes through withOrder to share its lookup and owner check.
    answered = withOrder([&](json& record, const json&) {
      json detail = success();
      for (const char* key : {"name", "phone", "school", "dormRoom", "dormNo", "desc", "items"}) {
        detail[key] = record.value(key, json());
      }
      const auto& coupon = record.value("coupon", json());
      // The flag and the list are set together: "t" with one entry, or "f" with an empty array, so
      // "usedTicket" is present either way.
      detail["isUsedTicket"] = coupon.is_object() ? "t" : "f";
      detail["usedTicket"] = json::array();
      if (coupon.is_object()) {
        detail["usedTicket"].push_back({{"id", coupon.value("id", "")},
                                        {"name", coupon.value("name", "")},
                                        {"money", coupon.value("money", 0)}});
      }
      return detail;
    });
  } else if (functionId == "payGoodsOrder") {
    // Leaves the status alone and returns the payment the wallet hands in, so the call can be
    // repeated while the order is still to pay. Both refusals use shown(), since the payment reads
    // "errorMsg"; withOrder's default would be a declined() reply.
    answered = withOrder(
        [&](json& record, const json& payment) {
          if (record.value("status", 0) != kToPay) return shown("2", kCannotPay);
          return payment;
        },
        shown("1", kUnknownOrder));
  } else if (functionId == "cancelGoodsOrder") {
    answered = move({kToPay}, kCancelled, kCannotCancel);
  } else if (functionId == "completeGoodsOrder") {
    answered = move({kToReceive}, kDone, kCannotComplete);
  } else if (functionId == "refundGoodsOrder") {
    // The reason is checked before the order is looked up, so an empty one is reported even for an
    // unknown id. Its text is required but not stored.
    answered = parameterText(params, "content").empty()
                   ? declined(kNoReason)
                   : move({kToShip, kToReceive}, kRefunding, kCannotRefund);
  } else {
    return reply;
  }
  // Starts from an object because update() throws on other types. The merge is shallow: the
  // answer's keys replace the file's, and the file's other keys remain, also under a refusal.
  json merged = reply.is_object() ? reply : json::object();
  merged.update(answered);
  return merged;
}

json DemoOrdering::digestForTesting() const {
  return {{"orders", wallet_.shopOrders()}};
}

}  // namespace demo
