// The goods orders walked as a user would, on the demo server: an order
// placed through the shop, the cart and the order form after the login is
// first among the orders, unpaid; it is cancelled from its row; the seeded
// order on its way is received and shows its detail with its coupon, and
// the one waiting for delivery asks for its refund. One shot per screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "DemoScriptFixture.h"
#include "ordering/OrderListDAOs.h"
#include "ordering/OrderRecords.h"
#include "ordering/orders/MyOrderViewController.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"

namespace orders_script_test {

class OrdersScriptTest : public DemoScriptTest {
 protected:
  // 2026-12-18 10:00 in Beijing: the order form asks nothing before 23:00.
  static constexpr double kOrdersMorning = 1'797'559'200;

  OrdersScriptTest() : DemoScriptTest("orders") {}

  void SetUp() override {
    NSTimeZone::setDefaultTimeZoneForTesting("Asia/Shanghai");
    platform::RunLoop::main().useManualClockForTesting(kOrdersMorning);
    DemoScriptTest::SetUp();
  }
  void TearDown() override {
    DemoScriptTest::TearDown();
    NSTimeZone::setDefaultTimeZoneForTesting("");
  }

  // A goods order placed as a user places it: two apples through the
  // shop, the cart and the order form (before 23:00, so it asks nothing),
  // back from the payment page to the shop.
  std::string placeGoodsOrder() {
    return run(R"(
push {"key": "getOrderTypeList"}
wait "红富士苹果"
tap #goods.add.0
tap #goods.add.0
advance 1
tap #shop.cartBar
wait "我要买单"
tap #cart.checkout
wait "梅园6号楼"
tap #orderForm.submit
wait "立即支付"
advance 1
tap #nav.back
wait "红富士苹果"
tap #shop.back
advance 1
wait "添加更多"
)");
  }

  // Pushed messages open their screens on the window's stack, above the tabs.
  std::shared_ptr<MyOrderViewController> orderList() const {
    const auto stack = delegate->rootVC()->navigationController();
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
};

TEST_F(OrdersScriptTest, AnOrderIsListedFirstCancelledAndTheSeededOnesReceivedAndRefunded) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(placeGoodsOrder(), "");

  ASSERT_EQ(run(R"(
push {"key": "getOrderFormList"}
wait "订单号: SP2026008800"
advance 1
shot orders
)"),
            "");
  ASSERT_FALSE(rows().empty());
  const std::string first = rows().front();
  const std::string placed = first.substr(0, first.find(' '));
  for (const char* seeded :
       {"SP2026000562", "SP2026003300", "SP2026004600", "SP2026001250", "SP2026008800"}) {
    EXPECT_NE(placed, seeded) << "the new order comes first";
  }
  EXPECT_EQ(first, placed + " 待付款");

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
