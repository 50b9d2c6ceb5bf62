// The payment-result screen walked against the demo server through the real
// start-up: nothing in the app opens it, so after the demo account has
// logged in the test pushes it through the screen table by its class name
// with a seeded paid bath-card order; it asks the server, shows "支付成功"
// with the order, and the bar's back leaves it and posts its dismissal.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DemoScriptFixture.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "payments/PayResultViewController.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UINavigationController.h"

namespace {

class PayResultScriptTest : public DemoScriptTest {
 protected:
  PayResultScriptTest() : DemoScriptTest("pay-result") {}
};

TEST_F(PayResultScriptTest, TheResultScreenAsksAboutItsOrderAndPostsWhenLeft) {
  ASSERT_EQ(logInFromHome(), "");
  auto tab = selectedTab();
  ASSERT_TRUE(tab);
  auto screen = std::dynamic_pointer_cast<PayResultViewController>(
      talvenor::makeScreen(talvenor::screen::kPayResultViewController));
  ASSERT_TRUE(screen);
  auto order = RechargeResultModel::model();
  order->setOrderId("BH2026000871");
  order->setMoney("30");
  screen->setModel(order);
  int dismissals = 0;
  auto listener = std::make_shared<NSObject>();
  NSNotificationCenter::defaultCenter().addObserver(listener, TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION,
                                                    [&](const NSNotification&) { ++dismissals; });
  tab->pushViewController(screen, true);

  ASSERT_EQ(run(R"(
wait "支付结果"
wait "支付成功"
wait "订单号：BH2026000871"
wait "￥30.00"
shot pay-result
tap #nav.back
wait "添加更多"
)"),
            "");
  EXPECT_TRUE(std::filesystem::exists(shots / "pay-result.png"));
  EXPECT_EQ(dismissals, 1);
  EXPECT_NE(tab->topViewController(), screen);
}

}  // namespace
