// A top-up is paid when the demo server says so, walked as a user would
// through the real start-up with the session's payment keys: from the
// wallet page a top-up of 30 whose payment window is still up when another
// program opens the app's return address claiming "9000"; the page asks the
// server, which was never paid, and shows the pending order with "查询",
// never "支付成功", and the balance stays. The same address again, with no
// payment waiting, changes nothing. A second top-up paid in the window
// shows "支付成功" and raises the balance by 30.00. One shot per new state.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DemoScriptFixture.h"

namespace {

class TopUpConfirmScriptTest : public DemoPaymentsScriptTest {
 protected:
  TopUpConfirmScriptTest() : DemoPaymentsScriptTest("top-up-confirm") {}
  long long balance() const { return server.walletStateForTesting()["balance"].get<long long>(); }
};

TEST_F(TopUpConfirmScriptTest, AForgedReturnAddressIsNoPaymentAndARealOneIs) {
  ASSERT_EQ(logInFromHome(), "");
  const auto before = balance();
  ASSERT_EQ(run(R"(
push {"key": "myWallet"}
wait "账户余额"
wait "50.00"
tap #wallet.recharge
wait "钱包充值"
tap #recharge.submit
wait "去支付"
tap #topUp.pay
wait "取消支付"
shot payment-window
open talvenor://safepay/?%7B%22resultStatus%22%3A%229000%22%7D
wait "订单尚未支付"
wait "查询"
shot forged-return
open talvenor://safepay/?%7B%22resultStatus%22%3A%229000%22%7D
wait "订单尚未支付"
)"),
            "");
  EXPECT_FALSE(driver.viewWithText("支付成功")) << "a claim the server denies is no payment";
  EXPECT_FALSE(driver.viewWithText("取消支付")) << "the window went with the answer";
  EXPECT_EQ(balance(), before);

  ASSERT_EQ(run(R"(
tap "查询"
wait "订单尚未支付"
tap #nav.back
wait "账户余额"
wait "50.00"
tap #wallet.recharge
wait "钱包充值"
tap #recharge.submit
wait "去支付"
tap #topUp.pay
wait "取消支付"
tap #paymentSheet.paid
wait "5.0元"
tap #couponRemove
wait "支付成功"
shot paid
tap #nav.back
wait "账户余额"
wait "80.00"
shot wallet-raised
)"),
            "");
  EXPECT_EQ(balance(), before + 3000);
  for (const char* shot :
       {"payment-window.png", "forged-return.png", "paid.png", "wallet-raised.png"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / shot)) << shot;
  }
}

}  // namespace
