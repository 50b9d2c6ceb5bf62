// The ordering requests against the in-process demo server, as the coming
// screens will use them: the goods shop's categories and pages, a search,
// a cart ordered and listed first among the orders, paid from the wallet,
// then refunded; an order cancelled; the canteen's dishes and categories.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "account/UserLoginDAO.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "demo-server/DemoServer.h"
#include "net/TLNetwork.h"
#include "ordering/GoodsOrderActionDAOs.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/OrderListDAOs.h"
#include "ordering/OrderRecords.h"
#include "ordering/OrderSubmitDAOs.h"
#include "ordering/OrderTypeDAOs.h"
#include "ordering/ShopItemModels.h"
#include "ordering/ShopListDAOs.h"
#include "payments/RechargeResultModel.h"
#include "payments/SetPasswordDao.h"
#include "payments/SubmitItemOrderDAO.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"
#include "support/DAOTest.h"

namespace demo_shop_road_test {
namespace {

using nlohmann::json;
using RoadReport = DAOReportScreen::Report;

// Starts a demo server for the test, points the settings at it and drives the DAOs one request at
// a time. The helpers that return void use fatal assertions, which leave the helper but not the
// test, so a caller must look at `HasFatalFailure` before building on their results.
class DemoShopRoadTest : public DAOTest {
 protected:
  void SetUp() override {
    DAOTest::SetUp();
    // The server has to be running before the settings are written, because its address is one of
    // them.
    const auto base = demoServer.start();
    ASSERT_FALSE(base.empty());
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, base},
                                       {platform::Settings::kNetworkInterface, "lo"},
                                       {platform::Settings::kDeviceKeyPhrase, "test-phrase-1234"}});
    // Drops any session left by an earlier test. The canteen test needs to begin logged out.
    TLNetwork::clearSession();
  }
  void TearDown() override {
    TLNetwork::clearSession();
    DAOTest::TearDown();
    // Stopped last, after the session is cleared and the base fixture is torn down.
    demoServer.stop();
  }
  template <class Send>
  RoadReport await(Send send) {
    // Counted before sending, so a report made while `send` is still running is not missed. One
    // `send` is expected to bring one report, and the latest is returned.
    const auto before = screen->reports.size();
    send();
    [&] { waitForReports(before + 1); }();
    return lastReport();
  }
  void logIn() {
    auto user = UserModel::model();
    user->setUserName("13800138000");
    // The model takes the password as upper-case hex MD5, not as the plain digits.
    user->setPassword(platform::crypto::md5HexUpper("123456"));
    const auto login = make<UserLoginDAO>();
    ASSERT_EQ(await([&] { login->loginWithUser(*user); }).kind, "finish");
    user->setMemberFlag(1);
    // The user becomes the current one after the server has accepted the login, and with the
    // member flag already set.
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
  }
  // The orders of one kind ("1" goods, "3" canteen) and state (0: all),
  // first page.
  std::shared_ptr<MyOrderDao> orders(const char* type, std::int64_t state) {
    const auto dao = make<MyOrderDao>();
    dao->setTypeId(type);
    dao->setStatusId(state);
    dao->setPageNum(1);
    // Non-fatal, because GoogleTest's fatal assertions cannot be used in a function that returns a
    // value. After a failure the caller still gets the DAO and must check its list.
    EXPECT_EQ(await([&] { dao->getOrderFormList(); }).kind, "finish");
    return dao;
  }
  // What the first order of a list must show; an unset field is not checked.
  struct Head {
    const char* type;
    std::int64_t state;
    // The empty defaults let a table row name just the fields it cares about; the refund row, for
    // one, leaves out the order id.
    std::optional<std::string> orderId = std::nullopt;
    std::optional<std::string> status = std::nullopt;
    std::optional<std::string> typeId = std::nullopt;
  };
  void expectHead(const Head& head) {
    const auto list = orders(head.type, head.state);
    // Guards the access to element 0 below.
    ASSERT_FALSE(list->dataArr().empty());
    const auto first = std::dynamic_pointer_cast<MyOrderModel>(list->dataArr()[0]);
    ASSERT_TRUE(first);
    if (head.orderId) {
      EXPECT_EQ(first->orderId(), head.orderId);
    }
    if (head.status) {
      EXPECT_EQ(first->statusName(), head.status);
    }
    if (head.typeId) {
      EXPECT_EQ(first->typeId(), head.typeId);
    }
  }
  // A list loaded from its first page.
  template <class List>
  RoadReport firstPage(List& list) {
    // Both calls belong to one `send`, since a single report is awaited for the pair.
    return await([&] {
      list.reloadData();
      list.fetchData();
    });
  }

  // The categories, the first one paged to its end, and a search; `first`
  // is the first category's first item.
  void browseTheShop(std::shared_ptr<CommodityModel>& first) {
    const auto categories = make<OrderTypeDAO>();
    ASSERT_EQ(await([&] { categories->getOrderTypeList(); }).kind, "finish");
    ASSERT_GE(categories->dataArr().size(), 5u);

    // The first category holds every item, ten a page, with the server's time.
    const auto shop = make<FruitListDAO>();
    shop->setType(1);
    shop->setGoodsType("1");
    // Compares the whole report: a page that loads carries no user info, unlike the one that ends
    // the list.
    EXPECT_EQ(firstPage(*shop), (RoadReport{"finish", nullptr}));
    EXPECT_TRUE(shop->hasMore());
    ASSERT_EQ(shop->dataArr().size(), 10u);
    first = std::dynamic_pointer_cast<CommodityModel>(shop->dataArr()[0]);
    ASSERT_TRUE(first);
    // The time itself changes from run to run, so its length is what gets checked. A missing text
    // counts as length 0 and fails.
    EXPECT_EQ(first->currentTime().text().value_or("").size(), 19u);
    // Thirty items: three full pages, then an empty one ends the list.
    while (shop->hasMore()) await([&] { shop->fetchMoreData(); });
    // The report of the last round of the loop. After the first ten items the rounds bring the
    // list to 20, then 30, then add nothing. "NoData" is true because that page was empty, and
    // "IsEmpty" is false because the list already holds items.
    EXPECT_EQ(lastReport(), (RoadReport{"fail", {{"NoData", true}, {"IsEmpty", false}}}));
    EXPECT_EQ(shop->dataArr().size(), 30u);
    // The empty fourth page does not advance the counter, which stays at the last page that had
    // items.
    EXPECT_EQ(shop->currentPage(), 3);

    const auto search = make<FruitListDAO>();
    search->setGoodsType("1");
    search->setGoodsName("葡萄");
    EXPECT_EQ(firstPage(*search).kind, "finish");
    EXPECT_EQ(search->dataArr().size(), 2u);
  }
  // Two of `goods` into the cart, ordered at the member price; the order's
  // detail holds them and the address.
  void orderTwoOf(const std::shared_ptr<CommodityModel>& goods, std::string& orderId) {
    // The cart is a shared object. Adding the same goods twice raises the quantity of one line,
    // which is why the detail below shows one entry with the number "2".
    const auto cart = LikeCummodityDefaultManager::defaultManager();
    cart->addCommodity(goods);
    cart->addCommodity(goods);
    const auto submit = make<PaymentCommodityDAO>();
    submit->setName("李明轩");
    submit->setSchoolName("北华理工大学");
    submit->setPhone("13800138000");
    submit->setDormRoom("梅园6号楼");
    submit->setDormNo("312");
    submit->setItems(cart->likeCummodityArray());
    // The amount sent is the cart's own total, so the cart and the server have to agree on the
    // price: two at 9.90 make 19.80.
    submit->setAmount(cart->cartTotal()->toString());
    ASSERT_EQ(await([&] { submit->paymentCommOdityAction(); }).kind, "finish");
    const auto order = submit->result();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->order_money(), "19.80");
    EXPECT_EQ(order->reality_money(), "19.80");
    // Fatal, because the next line dereferences the optional id.
    ASSERT_TRUE(order->orderId());
    orderId = *order->orderId();

    const auto detail = make<OrderDetailInfoDAO>();
    detail->setOrderId(orderId);
    detail->setTypeId("1");
    ASSERT_EQ(await([&] { detail->getOrderDetailInfo(); }).kind, "finish");
    ASSERT_EQ(detail->detail()->listArr().size(), 1u);
    EXPECT_EQ(detail->detail()->listArr()[0]->commoditySelectNum(), "2");
    EXPECT_EQ(detail->detail()->dormRoom(), "梅园6号楼");
  }
  // The order list's payment, then the wallet's (with a payment password
  // set first); a second payment of the order is then refused.
  void payFromTheWallet(const std::string& orderId) {
    const auto pay = make<PayGoodsOrderDAO>();
    pay->setOrderId(orderId);
    pay->setTypeId("1");
    ASSERT_EQ(await([&] { pay->PayGoodsOrderDao(); }).kind, "finish");
    ASSERT_TRUE(pay->result());
    const auto setter = make<SetPasswordDao>();
    // The setter takes the finished MD5, while the wallet request below is given the plain digits.
    // Both stand for the same password and have to be changed together.
    ASSERT_EQ(await([&] {
                setter->setPassword("13800138000", platform::crypto::md5HexUpper("123456"));
              }).kind,
              "finish");
    const auto wallet = make<SubmitItemOrderDAO>();
    // The id and the amount come from the answer to the order payment, not from this method's
    // argument, so that request must have finished first.
    wallet->setOrderId(pay->result()->orderId());
    wallet->setMoney(pay->result()->reality_money());
    wallet->setPayType("1");
    wallet->setTradeType("1");
    wallet->setPaySubmit("market_paySubmit$value$");
    wallet->setPayPassword("123456");
    const auto paid = await([&] { wallet->submitItemOrderDao(); });
    // Success is judged by an empty message in the report, and the full user info is printed if
    // there is one.
    EXPECT_EQ(paid.userInfo["errorMsg"], "") << paid.userInfo.dump();
    // Reuses the DAO that already holds a result, so the last check also shows that a refusal
    // leaves no old records in its list.
    const auto payAgain = await([&] { pay->PayGoodsOrderDao(); });
    EXPECT_EQ(payAgain.kind, "fail");
    EXPECT_FALSE(payAgain.userInfo.value("errorMsg", "").empty());
    EXPECT_TRUE(pay->dataArr().empty());
  }
  void refund(const std::string& orderId) {
    const auto refund = make<RefundGoodsOrderDAO>();
    refund->setOrderId(orderId);
    refund->setTypeId("1");
    refund->setContent("买多了");
    refund->setPaySubmit(kRefundGoodsOrderLocation);
    // This shows that the request was accepted. The status it leads to is checked by the next look
    // at the order list.
    ASSERT_EQ(await([&] { refund->refundGoodsOrderDao(); }).kind, "finish");
  }
  // The first cancel is taken, a second refused.
  void cancelTwice(const std::string& orderId) {
    const auto cancel = make<CancelGoodsOrderDAO>();
    cancel->setOrderId(orderId);
    cancel->setTypeId("1");
    EXPECT_EQ(await([&] { cancel->cancelGoodsOrder(); }).kind, "finish");
    // This refusal carries no user info, unlike the refused second payment, which brings a
    // message.
    EXPECT_EQ(await([&] { cancel->cancelGoodsOrder(); }), (RoadReport{"fail", nullptr}));
  }

  // GoogleTest builds a new fixture for each test, so the two tests do not share this object.
  demo::DemoServer demoServer;
};

TEST_F(DemoShopRoadTest, ACartIsOrderedListedPaidFromTheWalletAndRefunded) {
  logIn();
  std::shared_ptr<CommodityModel> apple;
  browseTheShop(apple);
  // Also catches a failed login, since the flag covers the whole test so far.
  ASSERT_FALSE(HasFatalFailure());
  std::string order;
  orderTwoOf(apple, order);
  ASSERT_FALSE(HasFatalFailure());

  // Each step of the road, then the list that must show its order first.
  const struct {
    const char* step;
    std::function<void()> take;
    // The order id is copied into the row when the table is built, so the table has to come after
    // `orderTwoOf` has filled `order`.
    Head head;
  } road[] = {
      {"ordered",
       [] {},
       {.type = "1", .state = 1, .orderId = order, .status = "待付款", .typeId = "1"}},
      {"paid from the wallet: it waits for delivery",
       [&] { payFromTheWallet(order); },
       {.type = "1", .state = 2, .orderId = order}},
      {"refunded", [&] { refund(order); }, {.type = "1", .state = 0, .status = "退款中"}},
      {"a seeded unpaid order cancelled",
       [&] { cancelTwice("SP2026008800"); },
       {.type = "1", .state = 4, .orderId = "SP2026008800"}},
  };
  // The rows must run in this order, because the refund needs the paid order and the payment needs
  // the unpaid one. The list states used are 1 for unpaid, 2 for waiting for delivery, 4 for
  // cancelled and 0 for all. A fatal failure ends the road at once, so later steps do not add
  // misleading failures.
  for (const auto& [step, take, head] : road) {
    SCOPED_TRACE(step);
    take();
    ASSERT_FALSE(HasFatalFailure());
    expectHead(head);
    ASSERT_FALSE(HasFatalFailure());
  }
}

TEST_F(DemoShopRoadTest, TheCanteenListsItsDishesAndTakesAnOrder) {
  const auto dishes = make<DishesListDAO>();
  dishes->setGoodsType("1");
  dishes->setOrderByFlag("saleQuantity");
  dishes->setOrderByDesc("desc");
  EXPECT_EQ(firstPage(*dishes).kind, "finish");
  EXPECT_EQ(dishes->dataArr().size(), 20u);
  EXPECT_TRUE(dishes->hasMore());
  // The second page is the last one here and still reports "finish". The goods shop differs: its
  // list ends with an extra empty page that reports "fail".
  EXPECT_EQ(await([&] { dishes->fetchMoreData(); }).kind, "finish");
  EXPECT_FALSE(dishes->hasMore());
  bool soldOut = false;
  for (const auto& dish : dishes->dataArr()) {
    const auto record = std::dynamic_pointer_cast<DishesCommodityModel>(dish);
    ASSERT_TRUE(record);
    // The value reads the opposite way to its name: 0 marks a dish that is sold out. One such dish
    // on either page is enough.
    soldOut = soldOut || record->isStockout() == 0;
  }
  EXPECT_TRUE(soldOut);

  const auto kinds = make<DishesOrderTypeDAO>();
  ASSERT_EQ(await([&] { kinds->getAppCodeList(); }).kind, "finish");
  EXPECT_GE(kinds->dataArr().size(), 3u);
  const auto orderKinds = make<OrderTypeDAO>();
  // The type is set before asking, and this list comes from `getAppCodeList`, not from the
  // `getOrderTypeList` call the goods shop uses.
  orderKinds->setType(1);
  ASSERT_EQ(await([&] { orderKinds->getAppCodeList(); }).kind, "finish");
  ASSERT_EQ(orderKinds->dataArr().size(), 2u);

  // Ordering needs a login; the order is then the account's.
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  cart->addCommodity(std::dynamic_pointer_cast<ShopItemModel>(dishes->dataArr()[0]));
  const auto submit = make<PaymentDishDAO>();
  submit->setItems(cart->likeCummodityArray());
  submit->setAmount(cart->cartTotal()->toString());
  // Sent while logged out on purpose. The refusal is recognised by code "3" in the report's user
  // info.
  EXPECT_EQ(await([&] { submit->paymentDishAction(); }).userInfo["code"], "3");
  logIn();
  // The same DAO is sent again with its items and amount untouched, so the refused attempt must
  // not have used them up.
  ASSERT_EQ(await([&] { submit->paymentDishAction(); }).kind, "finish");
  // Checks the result before its id, since both are needed to build the expected head below.
  ASSERT_TRUE(submit->result() && submit->result()->orderId());
  expectHead({.type = "3", .state = 0, .orderId = submit->result()->orderId()});
}

}  // namespace
}  // namespace demo_shop_road_test
