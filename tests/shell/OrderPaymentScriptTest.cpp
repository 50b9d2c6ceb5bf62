// An order paid and the wallet topped up as a user would: the whole start-up
// against the demo server with the session's payment keys, a login through
// the home grid, the order page of the demo's unpaid 88.00 order (opened
// through the screen table, as the order forms will), the balance too low,
// the recharge screen, a top-up of 50 paid in the payment client's window
// (with the coupon it earns), back to the order page with the new balance,
// the first payment password set and the order paid. One shot per screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "DemoScriptFixture.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLOrderPaymentScreen.h"

namespace {

class OrderPaymentScriptTest : public DemoPaymentsScriptTest {
 protected:
  OrderPaymentScriptTest() : DemoPaymentsScriptTest("order-payment") {}
  long long balance() const { return server.walletStateForTesting()["balance"].get<long long>(); }
};

TEST_F(OrderPaymentScriptTest, AnOrderIsPaidAfterATopUpInTheClientsWindow) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(balance(), 5000);

  // The demo's unpaid order, as the shop's order reply will carry it.
  auto page = talvenor::makeScreen(talvenor::screen::kRechargeResultViewController);
  auto* order = dynamic_cast<TLOrderPaymentScreen*>(page.get());
  ASSERT_TRUE(order);
  order->setOrderReply({{"code", "0"},
                        {"tn", "201612171045008800"},
                        {"orderId", "SP2026008800"},
                        {"money", 8800},
                        {"order_money", 8800},
                        {"coupon_money", 0},
                        {"reality_money", 8800},
                        {"purse_remaining", 5000},
                        {"password_status", 0}},
                       "88.00", "1");
  auto tab = selectedTab();
  ASSERT_TRUE(tab);
  tab->pushViewController(page, true);

  ASSERT_EQ(run(R"(
wait "立即支付"
wait "余额:  50.00 元"
shot order-page
tap "立即支付"
wait "钱包余额不足，是否进行充值"
tap "是"
wait "钱包充值"
wait "充值说明"
shot recharge
tap #recharge.amount.50
tap #recharge.submit
wait "去支付"
wait "充值金额："
shot top-up
tap #topUp.pay
wait "取消支付"
tap "支付成功"
wait "5.0元"
wait "支付结果"
shot top-up-result
tap #couponRemove
tap #nav.back
wait "余额:  100.00 元"
tap "立即支付"
wait "请设置您的支付密码"
shot set-password
type "147258"
wait "请输入您的支付密码"
type "147258"
wait "支付成功"
shot paid
)"),
            "");
  EXPECT_EQ(balance(), 5000 + 5000 - 8800);
  EXPECT_TRUE(server.walletStateForTesting()["passwordSet"].get<bool>());
  for (const char* shot : {"order-page.png", "recharge.png", "top-up.png", "top-up-result.png",
                           "set-password.png", "paid.png"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
  }
}

}  // namespace
