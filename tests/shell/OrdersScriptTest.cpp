// The goods orders walked as a user would, on the demo server: an order
// placed after the login is first among the orders, unpaid; it is
// cancelled from its row; the seeded order on its way is received and shows
// its detail with its coupon, and the one waiting for delivery asks for its
// refund. One shot per screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "DemoScriptFixture.h"
#include "net/TLBaseDAO.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/OrderListDAOs.h"
#include "ordering/OrderRecords.h"
#include "ordering/OrderSubmitDAOs.h"
#include "ordering/ShopItemModels.h"
#include "ordering/ShopListDAOs.h"
#include "ordering/orders/MyOrderViewController.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "support/Watchdog.h"

namespace orders_script_test {

// Counts the reports of the requests the test sends itself.
class OrdersReportCounter : public NSObject, public DAODelegate {
 public:
  void didFinishDAO(TLBaseDAO&, const nlohmann::json&) override { ++finished; }
  void didFailDAO(TLBaseDAO&, const nlohmann::json&) override { ++failed; }
  int finished = 0, failed = 0;
};

class OrdersScriptTest : public DemoScriptTest {
 protected:
  OrdersScriptTest() : DemoScriptTest("orders") {}

  // Waits for one more report of the test's own requests; whether it was a
  // success.
  bool awaitReport(const std::function<void()>& send) {
    const int before = counter->finished + counter->failed;
    send();
    EXPECT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return counter->finished + counter->failed > before; }, kWatchdog));
    return counter->failed == 0;
  }

  // Two apples of the shop's first page ordered as the order form sends
  // them; the new order's number.
  std::string placeGoodsOrder() {
    const auto goods = std::make_shared<FruitListDAO>();
    goods->setDelegate(counter);
    goods->setType(1);
    goods->setGoodsType("1");
    if (!awaitReport([&] { goods->fetchData(); }) || goods->dataArr().empty()) return "";
    const auto apple = std::dynamic_pointer_cast<CommodityModel>(goods->dataArr()[0]);
    const auto cart = LikeCummodityDefaultManager::defaultManager();
    cart->addCommodity(apple);
    cart->addCommodity(apple);
    const auto submit = std::make_shared<PaymentCommodityDAO>();
    submit->setDelegate(counter);
    submit->setName("李明轩");
    submit->setSchoolName("北华理工大学");
    submit->setPhone("13800138000");
    submit->setDormRoom("梅园6号楼");
    submit->setDormNo("312");
    submit->setItems(cart->likeCummodityArray());
    submit->setAmount(cart->orderAmount());
    submit->setTicketPayFlag("unselected");
    if (!awaitReport([&] { submit->paymentCommOdityAction(); }) || !submit->result()) return "";
    cart->clearAll();
    return submit->result()->orderId().value_or("");
  }

  // Pushed messages open their screens on the window's stack, above the tabs.
  std::shared_ptr<MyOrderViewController> orderList() const {
    const auto stack =
        std::dynamic_pointer_cast<UINavigationController>(delegate->window()->rootViewController());
    if (!stack) return nullptr;
    for (const auto& screen : stack->viewControllers()) {
      if (auto found = std::dynamic_pointer_cast<MyOrderViewController>(screen)) return found;
    }
    return nullptr;
  }
  // The order and state name of each row, in order.
  std::vector<std::string> rows() const {
    std::vector<std::string> shown;
    const auto list = orderList();
    if (!list || !list->myOrderDao()) return shown;
    for (const auto& item : list->myOrderDao()->dataArr()) {
      const auto order = std::dynamic_pointer_cast<MyOrderModel>(item);
      if (order)
        shown.push_back(order->orderId().value_or("") + " " + order->statusName().value_or(""));
    }
    return shown;
  }
  bool shotExists(const char* name) const {
    return std::filesystem::exists(shots / (std::string(name) + ".png"));
  }

  std::shared_ptr<OrdersReportCounter> counter = std::make_shared<OrdersReportCounter>();
};

TEST_F(OrdersScriptTest, AnOrderIsListedFirstCancelledAndTheSeededOnesReceivedAndRefunded) {
  ASSERT_EQ(logInFromHome(), "");
  const std::string placed = placeGoodsOrder();
  ASSERT_FALSE(placed.empty());

  ASSERT_EQ(run(("push {\"key\": \"getOrderFormList\"}\n"
                 "wait \"订单号: " +
                 placed +
                 "\"\n"
                 "advance 1\n"
                 "shot orders\n")
                    .c_str()),
            "");
  ASSERT_FALSE(rows().empty());
  EXPECT_EQ(rows().front(), placed + " 待付款") << "the new order comes first";

  ASSERT_EQ(run(("tap #order." + placed +
                 ".one\n"
                 "wait \"您真的要取消订单吗？\"\n"
                 "tap \"确定\"\n"
                 "wait \"已取消\"\n")
                    .c_str()),
            "");
  EXPECT_EQ(rows().front(), placed + " 已取消");

  // The seeded order on its way: received, it moves to the finished ones.
  ASSERT_EQ(run(R"(
tap #orders.state
tap #orders.states.2
wait "订单号: SP2026004600"
tap #order.SP2026004600.two
wait "您确定确认收货吗?"
tap "确定"
wait "灰常抱歉，暂无数据哦～"
tap #orders.state
tap #orders.states.4
wait "订单号: SP2026004600"
)"),
            "");
  ASSERT_FALSE(rows().empty());
  EXPECT_EQ(rows().front(), "SP2026004600 已完成");

  // Its detail, with the coupon it was paid with.
  ASSERT_EQ(run(R"(
tap "订单号: SP2026004600"
wait "商品订单详情"
wait "校园超市满减券"
advance 1
shot detail
tap #nav.back
wait "订单号: SP2026004600"
)"),
            "");

  // The seeded order waiting for delivery asks for its refund.
  ASSERT_EQ(run(R"(
tap #orders.state
tap #orders.states.1
wait "订单号: SP2026003300"
tap #order.SP2026003300.one
wait "您真的需要申请退款吗？"
tap "确定"
wait "提交"
advance 1
shot refund
)"),
            "");
  for (const char* shot : {"orders", "detail", "refund"}) EXPECT_TRUE(shotExists(shot)) << shot;
}

}  // namespace orders_script_test
