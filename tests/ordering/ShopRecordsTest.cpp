// The shop records and the one cart: how a reply element becomes a record
// and a record an order line, the cart's rules (one line per ID, the
// per-person caps of sales, the tapped record in the line's place) and its
// pricing in exact money by the user's member flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLMoneyText.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "payments/MineTickets.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/SharedObject.h"

namespace shop_records_test {
namespace {

using nlohmann::json;
using Cart = LikeCummodityDefaultManager;

// Makes a new object per call, so two calls with the same ID give two records of one item. The
// cart tests use this to act out a list that was reloaded.
std::shared_ptr<CommodityModel> goods(json element) {
  return CommodityModel::modelWithDic(element);
}

// The user is set on the shared manager and stays until another is set, so a test that depends on
// prices calls this first. Flag 1 gets the member price; the pricing table below shows other
// values treated as non-members.
void logInWithMemberFlag(std::int64_t flag) {
  auto user = UserModel::model();
  user->setUserName("13800138000");
  user->setMemberFlag(flag);
  UserManager::sharedUserManager()->setCurrentLoginUser(user);
}

// IDs, quantities and stock flags are turned into integers, while prices and the rest keep the
// form they arrived in. A null or absent value reads as 0 for an integer and as empty for the
// others.
TEST(ShopRecords, ReplyElementsBecomeRecordsWithTheirValuesAsTheyCame) {
  const auto item = goods({{"id", "1024"},
                           {"name", "红富士苹果"},
                           {"schprice", "990"},
                           {"origPrice", "1200"},
                           {"select_num", nullptr},
                           {"status", 1},
                           {"specification", "5斤装"},
                           {"insertTime", nullptr},
                           {"activityCode", "A7"},
                           {"activityType", nullptr}});
  EXPECT_EQ(item->ID(), 1024);
  EXPECT_EQ(item->schprice().json(), "990");
  EXPECT_EQ(item->origPrice().json(), "1200");
  EXPECT_EQ(item->select_num(), 0);
  EXPECT_EQ(item->isStockout(), 0) << "a missing stock flag reads as sold out";
  EXPECT_FALSE(item->activityType());
  // text() gives the number 1 as "1", whereas json() hands back a value in the form it came.
  EXPECT_EQ(item->status().text(), "1");
  EXPECT_EQ(item->specification().json(), "5斤装");
  EXPECT_FALSE(item->insertTime());
  EXPECT_EQ(item->activiCode().json(), "A7") << "the sale's code comes as \"activityCode\"";
  EXPECT_EQ(goods({{"id", 1024}})->ID(), 1024);
  // The leading blank is skipped and reading stops at the first character that is not a digit, so
  // " 77abc" gives 77.
  EXPECT_EQ(goods({{"id", " 77abc"}, {"isStockout", 1.9}})->ID(), 77);

  // An element that is not an object still gives a record, with ID 0 and no name, instead of
  // failing.
  const auto empty = goods(json::array({1, 2}));
  EXPECT_EQ(empty->ID(), 0);
  EXPECT_FALSE(empty->name());

  // A dish takes every key it knows, one by one, and ignores the others.
  const auto dish = DishesCommodityModel::withValues(
      {{"id", "31"}, {"pic", nullptr}, {"unknownKey", "x"}, {"isStockout", "1"}});
  EXPECT_EQ(dish->ID(), 31);
  EXPECT_EQ(dish->isStockout(), 1);
  EXPECT_FALSE(dish->pic());
}

// The dictionary built here is what an order sends for a line. Its keys differ from the reply's:
// "salesNum" goes out as "sales_num" and "schprice" as "sch_price", both turned into integers, so
// "990" becomes 990.
TEST(ShopRecords, ALineDictionaryCarriesIntegersAndTheOtherValuesInTheirForm) {
  const auto item = goods({{"id", "5"},
                           {"name", "酸奶"},
                           {"salesNum", "37"},
                           {"schprice", "990"},
                           {"origPrice", "1200"},
                           {"insertTime", "2026-12-01 08:00:00"},
                           {"status", 1},
                           {"personGoodsNum", "2"},
                           {"activityType", "lm_sale"},
                           {"currentTime", "2026-12-18 10:00:00"}});
  item->setSelect_num(2);
  // Set so that the comparison can show it stays out of the dictionary, as "origPrice" does.
  item->setLoadedAt(1234.5);
  EXPECT_EQ(item->getDicWithCommodityModel(), json({{"id", 5},
                                                    {"select_num", 2},
                                                    {"name", "酸奶"},
                                                    {"sales_num", 37},
                                                    {"sch_price", 990},
                                                    {"insert_time", "2026-12-01 08:00:00"},
                                                    {"status", 1},
                                                    {"personGoodsNum", "2"},
                                                    {"activityType", "lm_sale"},
                                                    {"currentTime", "2026-12-18 10:00:00"}}));

  // A dish adds "specification" and leaves out "pic". Its quantity is written as 0 although none
  // was set, and "status" keeps its text form where the goods record above kept a number.
  const auto dish = DishesCommodityModel::withValues({{"id", 9},
                                                      {"name", "红烧肉"},
                                                      {"pic", nullptr},
                                                      {"specification", "一份"},
                                                      {"salesNum", 120},
                                                      {"schprice", "1200"},
                                                      {"insertTime", "2026-12-01"},
                                                      {"status", "1"}});
  EXPECT_EQ(dish->getDicWithCommodityModel(), json({{"id", 9},
                                                    {"select_num", 0},
                                                    {"name", "红烧肉"},
                                                    {"specification", "一份"},
                                                    {"sales_num", 120},
                                                    {"sch_price", 1200},
                                                    {"insert_time", "2026-12-01"},
                                                    {"status", "1"}}));
}

// The table checks which lines a series of adds leaves; the part after it follows single records
// to see which object the cart holds.
TEST(ShopCart, LinesFollowTheAddsRemovesAndCapsOfOneCart) {
  const auto cart = Cart::defaultManager();
  EXPECT_EQ(cart, Cart::defaultManager());
  const auto plain = [](int id) {
    return goods({{"id", id}, {"schprice", "100"}, {"origPrice", "120"}});
  };
  // The ID is the same in every call, so repeated adds meet on one line. The cap may be text, a
  // number or null, as in the cases below.
  const auto sale = [](const char* type, json cap) {
    return goods({{"id", 70},
                  {"activityType", type},
                  {"personGoodsNum", cap},
                  {"schprice", "100"},
                  {"origPrice", "120"}});
  };
  struct Case {
    std::string name;
    std::vector<std::shared_ptr<CommodityModel>> adds;
    // ID and quantity of each line, in order, and how many adds were refused.
    std::vector<std::pair<std::int64_t, std::int64_t>> lines;
    int refused;
  };
  // Kept in a variable so that the first case adds the very same object twice; the second case
  // adds three separate records with that ID and gets one line just the same.
  const auto a = plain(1);
  // With a cap of 2, the third add is refused and the line stays at 2. A "lm_sale" record with a
  // null cap is refused from the first add, leaving no line, while "xx_sale" is not a capped kind
  // and goes to 2 in spite of its cap of 1.
  const std::vector<Case> cases = {
      {"A, A, B", {a, a, plain(2)}, {{1, 2}, {2, 1}}, 0},
      {"a fresh record of A", {plain(1), plain(1), plain(1)}, {{1, 3}}, 0},
      {"flash sale capped at 2",
       {sale("lm_sale", "2"), sale("lm_sale", "2"), sale("lm_sale", "2")},
       {{70, 2}},
       1},
      {"member sale capped at 1", {sale("hy_sale", 1), sale("hy_sale", 1)}, {{70, 1}}, 1},
      {"a sale without a cap", {sale("lm_sale", nullptr)}, {}, 1},
      {"another sale type is plain", {sale("xx_sale", "1"), sale("xx_sale", "1")}, {{70, 2}}, 0},
  };
  for (const auto& c : cases) {
    // The cart is shared, so each case has to empty it before adding.
    cart->clearAll();
    int refused = 0;
    for (const auto& item : c.adds) {
      if (cart->addCommodity(item) == Cart::AddResult::OverCap) ++refused;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> lines;
    for (const auto& line : cart->likeCummodityArray()) {
      lines.emplace_back(line->ID(), line->select_num());
    }
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(refused, c.refused) << c.name;
  }

  // The tapped record takes the line's place: a row and its line share one count.
  cart->clearAll();
  // `first` and `reloaded` are different objects with ID 1, as when the shop list is loaded again
  // between two taps.
  const auto first = plain(1), reloaded = plain(1), other = plain(2);
  cart->addCommodity(first);
  cart->addCommodity(other);
  cart->addCommodity(reloaded);
  ASSERT_EQ(cart->likeCummodityArray().size(), 2u);
  // The line keeps its position at the front although its record was exchanged, and the count went
  // over to the new record: 2 here and 1 for `other` make 3.
  EXPECT_EQ(cart->likeCummodityArray()[0], reloaded);
  EXPECT_EQ(cart->lineWithID(1), reloaded);
  EXPECT_EQ(reloaded->select_num(), 2);
  EXPECT_EQ(cart->cartCount(), 3);

  // One less; at 1 the line goes. Deleting sets the count to 0.
  cart->removeCommodity(first);
  EXPECT_EQ(cart->lineWithID(1), first);
  EXPECT_EQ(first->select_num(), 1);
  cart->removeCommodity(first);
  EXPECT_FALSE(cart->lineWithID(1));
  // No line with this ID is left, so the call changes nothing and `other` keeps its place.
  cart->removeCommodity(first);
  EXPECT_EQ(cart->likeCummodityArray().size(), 1u);
  cart->setQuantity(other, 5);
  EXPECT_EQ(cart->quantityOf(2), 5);
  cart->deleteCommodity(other);
  EXPECT_EQ(other->select_num(), 0);
  EXPECT_TRUE(cart->likeCummodityArray().empty());
}

// Every case puts two of one item in the cart, so a total of 1980 means the member price of 990
// was used and 2400 means the ordinary 1200. The flash sale gives the lower price to everyone, the
// member sale only to members.
TEST(ShopCart, PricesAreExactFenByTheMemberFlag) {
  struct Case {
    std::string name;
    std::int64_t memberFlag;  // -1: nobody logged in
    const char* activityType;
    std::string totalFen;
    std::string yuan;
  };
  const std::vector<Case> cases = {
      {"member", 1, nullptr, "1980", "19.80"},
      {"non-member", 0, nullptr, "2400", "24.00"},
      {"any other flag is a non-member", 2, nullptr, "2400", "24.00"},
      {"flash sale at any flag", 2, "lm_sale", "1980", "19.80"},
      {"member sale for a non-member", 0, "hy_sale", "2400", "24.00"},
      {"nobody logged in", -1, nullptr, "2400", "24.00"},
  };
  const auto cart = Cart::defaultManager();
  for (const auto& c : cases) {
    // Logs out first, so the user of the previous case cannot decide the price when this case
    // wants nobody logged in.
    UserManager::sharedUserManager()->setCurrentLoginUser(nullptr);
    if (c.memberFlag >= 0) logInWithMemberFlag(c.memberFlag);
    cart->clearAll();
    json element = {{"id", 1}, {"schprice", "990"}, {"origPrice", "1200"}};
    if (c.activityType) element["activityType"] = c.activityType;
    // A sale item without a cap is refused by the cart; 5 leaves room for the two adds.
    if (c.activityType) element["personGoodsNum"] = 5;
    cart->addCommodity(goods(element));
    cart->addCommodity(goods(element));
    ASSERT_TRUE(cart->cartTotal()) << c.name;
    EXPECT_EQ(cart->cartTotal()->toString(), c.totalFen) << c.name;
    EXPECT_EQ(cart->cartTotalText(), c.yuan) << c.name;
  }

  // Sums stay exact where binary floating point drifts.
  logInWithMemberFlag(0);
  cart->clearAll();
  // 16777217 is 2^24 + 1, the first whole number a 32-bit float cannot hold. With three at 10 the
  // sum must be 16777247 to the last digit.
  cart->addCommodity(goods({{"id", 1}, {"origPrice", "16777217"}}));
  cart->addCommodity(goods({{"id", 2}, {"origPrice", 10}}));
  cart->setQuantity(cart->lineWithID(2), 3);
  EXPECT_EQ(cart->cartTotalText(), "167772.47");
  EXPECT_EQ(cart->cartTotal()->toString(), "16777247");
}

// Covers both ends: an add with an unusable price is turned away as Unpriced, and a cart that
// cannot be priced has no total, shows "--" and gives no payable amount.
TEST(ShopCart, APriceThatIsNoMoneyNeverJoinsTheCartAndATotalThatIsNoneIsNeverOrdered) {
  logInWithMemberFlag(0);
  const auto cart = Cart::defaultManager();
  // Negative, fractional, non-numeric, absent and far too large prices, as numbers and as text.
  // The last is one fen above the 100000000 that is still accepted further down.
  const json refused[] = {-1, "-1", "abc", "0.5", nullptr, "NaN", 1e308, 100000001};
  for (const json& price : refused) {
    SCOPED_TRACE(price.dump());
    cart->clearAll();
    // The user is no member, so "origPrice" is the price that counts; the good "schprice" beside
    // it must not rescue the item.
    const auto item = goods({{"id", 1}, {"origPrice", price}, {"schprice", 990}});
    EXPECT_EQ(cart->addCommodity(item), Cart::AddResult::Unpriced);
    EXPECT_TRUE(cart->likeCummodityArray().empty());
    EXPECT_EQ(item->select_num(), 0);
  }

  // A line whose record turned unreadable in the cart leaves it no total.
  cart->clearAll();
  const auto line = goods({{"id", 1}, {"origPrice", 990}});
  cart->addCommodity(line);
  cart->addCommodity(goods({{"id", 2}, {"origPrice", 100}}));
  // Changes the record behind the cart's back. A plain sum would now give 100 - 990; the cart
  // gives up the total instead of skipping the line or subtracting.
  line->setValue("origPrice", "-990");
  EXPECT_FALSE(cart->cartTotal());
  EXPECT_EQ(cart->cartTotalText(), "--");
  EXPECT_FALSE(talvenor::payableFen(cart->cartTotal()));
  // A usable coupon does not bring a total back: there is nothing to take the 500 from.
  cart->chooseCoupon(MineTicketModel::modelWithDic({{"id", "Q1"}, {"money", 500}}));
  EXPECT_EQ(cart->totalAfterCoupon(), "--");

  // Free lines are money, but an order of nothing is never sent.
  cart->clearAll();
  cart->addCommodity(goods({{"id", 1}, {"origPrice", 0}}));
  // Zero is a real total and is shown as one, but payableFen() has no amount for it.
  EXPECT_EQ(cart->cartTotalText(), "0.00");
  EXPECT_FALSE(talvenor::payableFen(cart->cartTotal()));

  // Each line is money, their sum is beyond the ceiling.
  cart->clearAll();
  // The ceiling itself can still be paid. One fen more and the total is gone, even though both
  // lines are fine taken alone.
  cart->addCommodity(goods({{"id", 1}, {"origPrice", 100000000}}));
  EXPECT_TRUE(talvenor::payableFen(cart->cartTotal()));
  EXPECT_EQ(cart->cartTotal()->toString(), "100000000");
  cart->addCommodity(goods({{"id", 2}, {"origPrice", 1}}));
  EXPECT_FALSE(cart->cartTotal());
  EXPECT_FALSE(talvenor::payableFen(cart->cartTotal()));

  // A coupon whose amount is no money reduces nothing it could show.
  cart->clearAll();
  cart->addCommodity(goods({{"id", 1}, {"origPrice", 990}}));
  // The discounted total becomes "--" while the cart's own total stays at 990, as the coupon does
  // not enter into it.
  cart->chooseCoupon(MineTicketModel::modelWithDic({{"id", "Q2"}, {"money", "-500"}}));
  EXPECT_EQ(cart->totalAfterCoupon(), "--");
  EXPECT_EQ(cart->cartTotal()->toString(), "990");
}

// The setters are called on the record, not on the cart, so the cart has to take up a change made
// to a line it already holds.
TEST(ShopCart, APriceOrSaleKindSetOnALineInTheCartPricesItAgain) {
  logInWithMemberFlag(0);
  const auto cart = Cart::defaultManager();
  const auto line = goods({{"id", 1}, {"origPrice", "990"}, {"schprice", "500"}});
  ASSERT_EQ(cart->addCommodity(line), Cart::AddResult::Added);
  ASSERT_EQ(cart->cartTotal()->toString(), "990");
  const struct {
    const char* what;
    std::function<void()> set;
    const char* totalFen;
  } steps[] = {
      {"ordinary price", [&] { line->setOrigPrice(ShopReplyValue("1200")); }, "1200"},
      {"a flash sale", [&] { line->setActivityType(ShopReplyValue(CommodityModel::kFlashSale)); },
       "500"},
      {"its price", [&] { line->setSchprice(ShopReplyValue(400)); }, "400"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.set();
    ASSERT_TRUE(cart->cartTotal());
    EXPECT_EQ(cart->cartTotal()->toString(), step.totalFen);
  }
  // The order line is built from the record's current price, so it agrees with the total.
  EXPECT_EQ(line->getDicWithCommodityModel()["sch_price"], 400);
}

// Every file under the home folder with its size.
std::map<std::string, std::uintmax_t> homeFiles() {
  std::map<std::string, std::uintmax_t> files;
  std::error_code ec;
  // With the error code passed in, a home folder that cannot be opened yields an empty map instead
  // of an exception.
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(platform::AppFolders::home(), ec)) {
    if (entry.is_regular_file(ec)) files[entry.path().string()] = entry.file_size(ec);
  }
  return files;
}

TEST(ShopCart, ACouponLowersTheShownTotalNeverBelowZeroAndTheStoreWritesNothing) {
  logInWithMemberFlag(1);
  // Taken after the login, so anything the login may have written is in both pictures and the
  // comparison concerns the cart alone.
  const auto before = homeFiles();
  const auto cart = Cart::defaultManager();
  cart->addCommodity(goods({{"id", 1}, {"schprice", "990"}}));
  cart->addCommodity(goods({{"id", 1}, {"schprice", "990"}}));
  EXPECT_FALSE(cart->totalAfterCoupon());
  cart->chooseCoupon(MineTicketModel::modelWithDic({{"id", "Q1"}, {"money", 500}}));
  // Two at the member price make 1980, and 1980 - 500 = 1480 fen. Without a coupon there is no
  // such text at all, as the check before shows.
  EXPECT_EQ(cart->totalAfterCoupon(), "14.80");
  cart->chooseCoupon(MineTicketModel::modelWithDic({{"id", "Q2"}, {"money", "2500"}}));
  // Choosing a second coupon replaces the first. Its 2500 is more than the 1980 due, so the shown
  // total stops at zero.
  ASSERT_EQ(cart->couponArray().size(), 1u);
  EXPECT_EQ(cart->coupon()->ticketID(), "Q2");
  EXPECT_EQ(cart->totalAfterCoupon(), "0.00");
  EXPECT_EQ(cart->cartTotal()->toString(), "1980") << "the server applies the coupon";

  cart->clearCoupon();
  // Giving up the coupon leaves the lines alone; clearLines() below is what empties them.
  EXPECT_EQ(cart->likeCummodityArray().size(), 1u);
  EXPECT_EQ(homeFiles(), before);
  cart->clearLines();
  EXPECT_TRUE(cart->likeCummodityArray().empty());

  // A new launch starts with an empty cart.
  cart->addCommodity(goods({{"id", 1}, {"schprice", 100}}));
  ASSERT_FALSE(cart->likeCummodityArray().empty());
  // Ends the shared objects as the end of the app would. The manager is then asked for anew
  // instead of through `cart`, which belongs to the ended set.
  platform::endSharedObjects();
  EXPECT_TRUE(Cart::defaultManager()->likeCummodityArray().empty());
}

// The cart's count and total, counted from scratch over its lines as the
// rules say: every line's total, each partial sum within the ceiling.
struct Recount {
  std::int64_t count = 0;
  // Empty when the cart can have no total, which is different from a total of zero.
  std::optional<std::string> totalFen;
};
Recount recount(const Cart& cart) {
  Recount r;
  // Starts with a value, so an empty cart has a total as well.
  std::optional<platform::Decimal> total = platform::Decimal();
  for (const auto& line : cart.likeCummodityArray()) {
    r.count += line->select_num();
    const auto amount = Cart::lineTotal(*line, Cart::currentMemberFlag());
    // Once a line has no amount, the total stays lost for the rest of the loop, whatever the later
    // lines cost. The count goes on regardless.
    total = amount && total ? total->adding(*amount) : std::nullopt;
    if (total && *total > platform::Decimal::fromUnits(talvenor::kMoneyCeilingFen, 0)) {
      total.reset();
    }
  }
  if (total) r.totalFen = total->toString();
  return r;
}

// Guards the values the cart keeps up to date from change to change. After every step they are
// compared with recount(), which knows nothing of what was kept.
TEST(ShopCart, TheKeptCountTotalAndLinesAgreeWithARecountAfterEveryChange) {
  logInWithMemberFlag(1);
  const auto cart = Cart::defaultManager();
  cart->clearAll();
  const auto item = [](int id, json price) {
    return goods({{"id", id}, {"schprice", price}, {"origPrice", 1200}});
  };
  std::vector<std::shared_ptr<CommodityModel>> records;
  // IDs run from 1 to 6 and prices from 100 to 600, so records[i] has ID i + 1 and the first total
  // is 2100.
  for (int id = 1; id <= 6; ++id) records.push_back(item(id, 100 * id));
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // Each step starts from the cart the one before left. With the member price, 2100 becomes 3300
  // when ID 3 goes to five and 3000 when it goes to four. The fresh record for ID 4 then replaces
  // the line's price too: two at 999 instead of one at 400 give 4598.
  const std::vector<Step> steps = {
      {"adds",
       [&] {
         for (const auto& r : records) cart->addCommodity(r);
       }},
      {"plus", [&] { cart->setQuantity(records[2], 5); }},
      {"minus", [&] { cart->setQuantity(records[2], 4); }},
      {"the shop's plus with a fresh record", [&] { cart->addCommodity(item(4, 999)); }},
      {"the shop's minus with a fresh record", [&] { cart->removeCommodity(item(4, 1)); }},
      {"the shop's minus at one removes a middle line", [&] { cart->removeCommodity(records[1]); }},
      {"a line after it, found where it moved", [&] { cart->setQuantity(records[5], 3); }},
      {"a delete of the first line", [&] { cart->deleteCommodity(records[0]); }},
      {"a record edited under the cart", [&] { records[3]->setValue("schprice", 50); }},
      {"a quantity edited under the cart", [&] { records[5]->setSelect_num(7); }},
      {"a record turned unreadable", [&] { records[2]->setValue("schprice", "abc"); }},
      {"a plus on the unreadable line", [&] { cart->setQuantity(records[2], 6); }},
      {"the unreadable line deleted", [&] { cart->deleteCommodity(records[2]); }},
      {"another member flag", [&] { logInWithMemberFlag(0); }},
      {"a plus at that flag", [&] { cart->setQuantity(records[4], 2); }},
      {"a line beyond the ceiling",
       [&] {
         // The user is a non-member by now, so "origPrice" counts and this one line reaches the
         // ceiling. Together with the other lines the sum passes it and the total disappears until
         // the line is deleted.
         cart->addCommodity(
             goods({{"id", 9}, {"schprice", 1}, {"origPrice", talvenor::kMoneyCeilingFen}}));
       }},
      {"back within it", [&] { cart->deleteCommodity(cart->lineWithID(9)); }},
      {"an ID edited under the cart", [&] { records[5]->setID(60); }},
      {"a plus on the edited ID",
       [&] {
         // The old ID must find nothing and the new one must find the line, although the cart was
         // not told of the change.
         EXPECT_EQ(cart->lineWithID(6), nullptr);
         cart->setQuantity(cart->lineWithID(60), 2);
       }},
      {"cleared", [&] { cart->clearLines(); }},
      {"filled again", [&] { cart->addCommodity(records[0]); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const auto expected = recount(*cart);
    EXPECT_EQ(cart->cartCount(), expected.count);
    const auto total = cart->cartTotal();
    // Compares "no total" as well as the amounts: an empty value on one side and a number on the
    // other is a failure.
    EXPECT_EQ(total ? std::optional(total->toString()) : std::nullopt, expected.totalFen);
    // Looking up each line by its ID must give the very same object, which would fail if a removal
    // or an edited ID left the lookup pointing at the wrong line.
    for (const auto& line : cart->likeCummodityArray()) {
      EXPECT_EQ(cart->lineWithID(line->ID()), line) << line->ID();
    }
  }
  // The cart is shared beyond this test, so it is left empty.
  cart->clearAll();
}

}  // namespace
}  // namespace shop_records_test
