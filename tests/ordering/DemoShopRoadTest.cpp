// The ordering requests against the in-process demo server, as the coming
// screens will use them: the goods shop's categories and pages, a search,
// a cart ordered and listed first among the orders, paid from the wallet,
// then refunded; an order cancelled; the canteen's dishes and categories.
#include <gtest/gtest.h>

#include <memory>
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

class DemoShopRoadTest : public DAOTest {
 protected:
  void SetUp() override {
    DAOTest::SetUp();
    const auto base = demoServer.start();
    ASSERT_FALSE(base.empty());
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, base},
                                       {platform::Settings::kNetworkInterface, "lo"},
                                       {platform::Settings::kDeviceKeyPhrase, "test-phrase-1234"}});
    TLNetwork::clearSession();
  }
  void TearDown() override {
    TLNetwork::clearSession();
    DAOTest::TearDown();
  }
  template <class Send>
  RoadReport await(Send send) {
    const auto before = screen->reports.size();
    send();
    [&] { waitForReports(before + 1); }();
    return lastReport();
  }
  void logIn() {
    auto user = UserModel::model();
    user->setUserName("13800138000");
    user->setPassword(platform::crypto::md5HexUpper("123456"));
    const auto login = make<UserLoginDAO>();
    ASSERT_EQ(await([&] { login->loginWithUser(*user); }).kind, "finish");
    user->setMemberFlag(1);
    UserManager::sharedUserManager()->setCurrentLoginUser(user);
  }
  // The orders of one state (0: all), first page.
  std::shared_ptr<MyOrderDao> orders(std::int64_t state) {
    const auto dao = make<MyOrderDao>();
    dao->setTypeId("1");
    dao->setStatusId(state);
    dao->setPageNum(1);
    await([&] { dao->getOrderFormList(); });
    return dao;
  }
  static std::shared_ptr<MyOrderModel> row(const MyOrderDao& dao, std::size_t index) {
    return index < dao.dataArr().size()
               ? std::dynamic_pointer_cast<MyOrderModel>(dao.dataArr()[index])
               : nullptr;
  }

  demo::DemoServer demoServer;
};

TEST_F(DemoShopRoadTest, ACartIsOrderedListedPaidFromTheWalletAndRefunded) {
  logIn();
  const auto categories = make<OrderTypeDAO>();
  ASSERT_EQ(await([&] { categories->getOrderTypeList(); }).kind, "finish");
  ASSERT_GE(categories->dataArr().size(), 5u);

  // The first category holds every item, ten a page, with the server's time.
  const auto shop = make<FruitListDAO>();
  shop->setType(1);
  shop->setGoodsType("1");
  EXPECT_EQ(await([&] {
              shop->reloadData();
              shop->fetchData();
            }),
            (RoadReport{"finish", nullptr}));
  EXPECT_TRUE(shop->hasMore());
  ASSERT_EQ(shop->dataArr().size(), 10u);
  const auto apple = std::dynamic_pointer_cast<CommodityModel>(shop->dataArr()[0]);
  ASSERT_TRUE(apple);
  EXPECT_EQ(apple->currentTime().text().value_or("").size(), 19u);
  // Thirty items: three full pages, then an empty one ends the list.
  while (shop->hasMore()) await([&] { shop->fetchMoreData(); });
  EXPECT_EQ(lastReport(), (RoadReport{"fail", {{"NoData", true}, {"IsEmpty", false}}}));
  EXPECT_EQ(shop->dataArr().size(), 30u);
  EXPECT_EQ(shop->currentPage(), 3);

  const auto search = make<FruitListDAO>();
  search->setGoodsType("1");
  search->setGoodsName("葡萄");
  EXPECT_EQ(await([&] {
              search->reloadData();
              search->fetchData();
            }).kind,
            "finish");
  EXPECT_EQ(search->dataArr().size(), 2u);

  // Two apples into the cart, ordered at the member price.
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  cart->addCommodity(apple);
  cart->addCommodity(apple);
  const auto submit = make<PaymentCommodityDAO>();
  submit->setName("李明轩");
  submit->setSchoolName("北华理工大学");
  submit->setPhone("13800138000");
  submit->setDormRoom("梅园6号楼");
  submit->setDormNo("312");
  submit->setItems(cart->likeCummodityArray());
  submit->setAmount(cart->orderAmount());
  ASSERT_EQ(await([&] { submit->paymentCommOdityAction(); }).kind, "finish");
  const auto order = submit->result();
  ASSERT_TRUE(order);
  EXPECT_EQ(order->order_money(), "19.80");
  EXPECT_EQ(order->reality_money(), "19.80");

  const auto toPay = orders(1);
  ASSERT_TRUE(row(*toPay, 0));
  EXPECT_EQ(row(*toPay, 0)->orderId(), order->orderId());
  EXPECT_EQ(row(*toPay, 0)->statusName(), "待付款");
  EXPECT_EQ(row(*toPay, 0)->typeId(), "1");

  const auto detail = make<OrderDetailInfoDAO>();
  detail->setOrderId(order->orderId());
  detail->setTypeId("1");
  ASSERT_EQ(await([&] { detail->getOrderDetailInfo(); }).kind, "finish");
  ASSERT_EQ(detail->detail()->listArr().size(), 1u);
  EXPECT_EQ(detail->detail()->listArr()[0]->commoditySelectNum(), "2");
  EXPECT_EQ(detail->detail()->dormRoom(), "梅园6号楼");

  // The order list's payment, then the wallet's: the order waits for delivery.
  const auto pay = make<PayGoodsOrderDAO>();
  pay->setOrderId(order->orderId());
  pay->setTypeId("1");
  ASSERT_EQ(await([&] { pay->PayGoodsOrderDao(); }).kind, "finish");
  ASSERT_TRUE(pay->result());
  const auto setter = make<SetPasswordDao>();
  ASSERT_EQ(await([&] {
              setter->setPassword("13800138000", platform::crypto::md5HexUpper("123456"));
            }).kind,
            "finish");
  const auto wallet = make<SubmitItemOrderDAO>();
  wallet->setOrderId(pay->result()->orderId());
  wallet->setMoney(pay->result()->reality_money());
  wallet->setPayType("1");
  wallet->setTradeType("1");
  wallet->setPaySubmit("market_paySubmit$value$");
  wallet->setPayPassword("123456");
  const auto paid = await([&] { wallet->submitItemOrderDao(); });
  EXPECT_EQ(paid.userInfo["errorMsg"], "") << paid.userInfo.dump();
  EXPECT_EQ(row(*orders(2), 0)->orderId(), order->orderId());
  const auto payAgain = await([&] { pay->PayGoodsOrderDao(); });
  EXPECT_EQ(payAgain.kind, "fail");
  EXPECT_FALSE(payAgain.userInfo.value("errorMsg", "").empty());
  EXPECT_TRUE(pay->dataArr().empty());

  const auto refund = make<RefundGoodsOrderDAO>();
  refund->setOrderId(order->orderId());
  refund->setTypeId("1");
  refund->setContent("买多了");
  refund->setPaySubmit(kRefundGoodsOrderLocation);
  ASSERT_EQ(await([&] { refund->refundGoodsOrderDao(); }).kind, "finish");
  EXPECT_EQ(row(*orders(0), 0)->statusName(), "退款中");

  // A seeded unpaid order is cancelled; a second cancel is refused.
  const auto cancel = make<CancelGoodsOrderDAO>();
  cancel->setOrderId("SP2026008800");
  cancel->setTypeId("1");
  EXPECT_EQ(await([&] { cancel->cancelGoodsOrder(); }).kind, "finish");
  EXPECT_EQ(await([&] { cancel->cancelGoodsOrder(); }), (RoadReport{"fail", nullptr}));
  const auto cancelled = orders(4);
  ASSERT_TRUE(row(*cancelled, 0));
  EXPECT_EQ(row(*cancelled, 0)->orderId(), "SP2026008800");
}

TEST_F(DemoShopRoadTest, TheCanteenListsItsDishesAndTakesAnOrder) {
  const auto dishes = make<DishesListDAO>();
  dishes->setGoodsType("1");
  dishes->setOrderByFlag("saleQuantity");
  dishes->setOrderByDesc("desc");
  EXPECT_EQ(await([&] {
              dishes->reloadData();
              dishes->fetchData();
            }).kind,
            "finish");
  EXPECT_EQ(dishes->dataArr().size(), 20u);
  EXPECT_TRUE(dishes->hasMore());
  EXPECT_EQ(await([&] { dishes->fetchMoreData(); }).kind, "finish");
  EXPECT_FALSE(dishes->hasMore());
  bool soldOut = false;
  for (const auto& dish : dishes->dataArr()) {
    const auto record = std::dynamic_pointer_cast<DishesCommodityModel>(dish);
    ASSERT_TRUE(record);
    soldOut = soldOut || record->isStockout() == 0;
  }
  EXPECT_TRUE(soldOut);

  const auto kinds = make<DishesOrderTypeDAO>();
  ASSERT_EQ(await([&] { kinds->getAppCodeList(); }).kind, "finish");
  EXPECT_GE(kinds->dataArr().size(), 3u);
  const auto orderKinds = make<OrderTypeDAO>();
  orderKinds->setType(1);
  ASSERT_EQ(await([&] { orderKinds->getAppCodeList(); }).kind, "finish");
  ASSERT_EQ(orderKinds->dataArr().size(), 2u);

  // Ordering needs a login; the order is then the account's.
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  cart->addCommodity(std::dynamic_pointer_cast<ShopItemModel>(dishes->dataArr()[0]));
  const auto submit = make<PaymentDishDAO>();
  submit->setItems(cart->likeCummodityArray());
  submit->setAmount(cart->orderAmount());
  EXPECT_EQ(await([&] { submit->paymentDishAction(); }).userInfo["code"], "3");
  logIn();
  ASSERT_EQ(await([&] { submit->paymentDishAction(); }).kind, "finish");
  const auto canteen = make<MyOrderDao>();
  canteen->setTypeId("3");
  canteen->setPageNum(1);
  ASSERT_EQ(await([&] { canteen->getOrderFormList(); }).kind, "finish");
  EXPECT_EQ(row(*canteen, 0)->orderId(), submit->result()->orderId());
}

}  // namespace
}  // namespace demo_shop_road_test
