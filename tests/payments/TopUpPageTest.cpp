// The wallet top-up page: which method pays, the form leaving for good, the
// result shown only for this class and this order, a later result replacing
// the message in the one container, a payment that cannot start, and a
// missing trade number.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PaymentPageFixture.h"
#include "payments/OnlinePayManager.h"
#include "payments/OnlinePayView.h"
#include "payments/PayResultView.h"
#include "payments/RechargeResultModel.h"
#include "payments/RechargeSuccessView.h"
#include "payments/WalletRechargeResultViewController.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/services/BankCardPaymentPlugin.h"
#include "platform/services/OutsidePaymentClient.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"

namespace payments_test {
namespace {

class TopUpPageTest : public PaymentPageTest {
 protected:
  void SetUp() override {
    PaymentPageTest::SetUp();
    auto order =
        RechargeResultModel::modelWithDic({{"tn", "TN9"}, {"orderId", "CZ9"}, {"money", 3000}});
    order->setMoney("30");
    order->setTradeType("2");
    page->setRechargeResultModel(order);
    push(page);
  }
  void pay() { page->payBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside); }
  static void post(const char* name, const char* controller, const char* orderId) {
    NSNotificationCenter::defaultCenter().postNotificationName(
        name, std::make_shared<NSDictionary>(json{{"SUPERCONTROLLER", controller}}),
        {{"orderId", orderId}, {"SUPERCONTROLLER", controller}});
  }
  int containersShown() const {
    int n = 0;
    for (const auto& sub : page->view()->subviews()) n += sub == page->resultContainer();
    return n;
  }

  std::shared_ptr<WalletRechargeResultViewController> page =
      std::make_shared<WalletRechargeResultViewController>();
};

TEST_F(TopUpPageTest, ShowsTheOrderAndPaysByTheCheckedMethodThenLeavesTheFormForGood) {
  EXPECT_EQ(page->summaryView()->orderLabel()->text(), "订单号：CZ9");
  EXPECT_EQ(page->summaryView()->payTipLabel()->text(), "充值金额：");
  EXPECT_EQ(page->summaryView()->moneyLabel()->text(), "￥30");
  EXPECT_EQ(page->payView()->frame().origin.y, 20 + 118 + 5);
  EXPECT_EQ(page->payBtn()->frame().origin.y, 20 + 118 + 5 + 100 + 50);
  EXPECT_TRUE(page->queryBtn()->isHidden());

  // No touch: the outside payment service (its settings are missing here,
  // so it ends in a failure at once).
  useSettings({{platform::Settings::kPaymentPartner, ""}});
  pay();
  EXPECT_FALSE(page->container()->superview());
  EXPECT_TRUE(driver.viewWithText("支付结果"));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), "缺少partner或者seller或者私钥。");
  EXPECT_EQ(page->payResultView()->infoLabel()->text(), "支付失败")
      << "a payment that cannot start ends in a failure, not an empty page";
  EXPECT_TRUE(OutsidePaymentClient::shared()->callsForTesting().empty());
}

TEST_F(TopUpPageTest, TheBankCardOptionPaysThroughThePlugin) {
  ASSERT_TRUE(driver.tapView(page->payView()->bankCardOption()));
  EXPECT_EQ(page->payView()->payMethod(), 0);
  pay();
  EXPECT_EQ(BankCardPaymentPlugin::shared()->callsForTesting().back(), "startPay(TN9, 00)");
  EXPECT_FALSE(page->resultContainer()->superview()) << "empty until a result comes";
  ASSERT_TRUE(BankCardPaymentPlugin::shared()->finishPayForTesting("cancel"));
  EXPECT_EQ(page->payResultView()->infoLabel()->text(), "支付取消");
}

TEST_F(TopUpPageTest, OnlyResultsForThisClassAndOrderCountAndALaterOneReplacesTheMessage) {
  pay();  // the failure of the unconfigured service comes first
  ASSERT_TRUE(alert());
  struct Case {
    const char* name;
    const char* notification;
    const char* controller;
    const char* orderId;
    const char* shown;
  } cases[] = {
      {"another page", kTLOnlinePaySuccessNotification, "RechargeResultViewController", "CZ9",
       "支付失败"},
      {"another order", kTLOnlinePaySuccessNotification, "WalletRechargeResultViewController",
       "CZ8", "支付失败"},
      {"cancelled", kTLOnlinePayCancelNotification, "WalletRechargeResultViewController", "CZ9",
       "支付取消"},
      {"paid", kTLOnlinePaySuccessNotification, "WalletRechargeResultViewController", "CZ9",
       "支付成功"},
      {"failed", kTLOnlinePayFailedNotification, "WalletRechargeResultViewController", "CZ9",
       "支付失败"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    post(c.notification, c.controller, c.orderId);
    EXPECT_EQ(page->payResultView()->infoLabel()->text(), c.shown);
    EXPECT_EQ(containersShown(), 1);
  }
  EXPECT_EQ(page->payResultView()->orderLabel()->text(), "订单号：CZ9");
  EXPECT_EQ(page->payResultView()->moneyLabel()->text(), "￥30.00");
}

TEST_F(TopUpPageTest, WithoutATradeNumberOnlyTheFailureBoxShows) {
  page->rechargeResultModel()->setTradeNo(std::nullopt);
  pay();
  EXPECT_EQ(lastBox(), "没查到您的订单号，不能支付哦");
  EXPECT_TRUE(page->container()->superview()) << "the form stays";
  EXPECT_TRUE(driver.viewWithText("在线支付"));
  EXPECT_FALSE(alert());
}

}  // namespace
}  // namespace payments_test
