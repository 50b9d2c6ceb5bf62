// The wallet as a user reaches it: the whole start-up against the demo
// server with the session's payment keys, a login through the home grid,
// the wallet page opened by the push "myWallet", a top-up of 50 paid in the
// payment client's window, back on the wallet
// page with the balance risen by 50.00, the bills with the top-up first,
// the consumption bills, the coupon list with the earned coupon, and the
// coupon picker and the recharge explanation opened through the screen
// table. One shot per new screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DemoScriptFixture.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"

namespace {

class WalletScriptTest : public DemoPaymentsScriptTest {
 protected:
  WalletScriptTest() : DemoPaymentsScriptTest("wallet") {}
  // Onto the stack the push routing opened the wallet on (the root's).
  void pushByName(const char* name) {
    auto tab = delegate->rootVC()->navigationController();
    ASSERT_TRUE(tab);
    auto screen = talvenor::makeScreen(name);
    ASSERT_TRUE(screen) << name;
    tab->pushViewController(screen, true);
  }
};

TEST_F(WalletScriptTest, TopUpBillsAndCouponsFromTheWalletPage) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(R"(
push {"key": "myWallet"}
wait "账户余额"
wait "50.00"
shot wallet
tap #wallet.recharge
wait "钱包充值"
tap #recharge.amount.50
tap #recharge.submit
wait "去支付"
tap #topUp.pay
wait "取消支付"
tap "支付成功"
wait "支付结果"
wait "5.0元"
shot coupon-overlay
tap #couponRemove
tap #nav.back
wait "账户余额"
wait "100.00"
tap #wallet.bill
wait "充值账单"
wait "钱包充值（在线支付）"
shot bills
tap "消费账单"
wait "类型:水果超市订单"
shot consumption-bills
tap #nav.back
wait "账户余额"
tap #wallet.coupons
wait "我的优惠劵"
wait "首次充值优惠券"
shot coupons
)"),
            "");
  EXPECT_EQ(server.walletStateForTesting()["balance"], 10000);

  pushByName(talvenor::screen::kSelectTicketViewController);
  ASSERT_EQ(run(R"(
wait "选择优惠劵"
wait "会员专享券"
shot coupon-picker
)"),
            "");
  pushByName(talvenor::screen::kWalletRechargeExplainViewController);
  ASSERT_EQ(run(R"(
wait "提现说明已阅"
advance 1
shot recharge-explanation
)"),
            "");
  for (const char* shot : {"wallet.png", "coupon-overlay.png", "bills.png", "consumption-bills.png",
                           "coupons.png", "coupon-picker.png", "recharge-explanation.png"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
  }
}

}  // namespace
