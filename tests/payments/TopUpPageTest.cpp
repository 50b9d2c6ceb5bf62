// The wallet top-up page: which method pays, the form leaving for good, the
// result shown only for this class and this order, a later result replacing
// the message in the one container, a payment that cannot start, a missing
// trade number or an amount that cannot be paid, and "paid" shown only when
// the server's query says so: not yet paid is pending with the query
// button, and a return address with the payment sheet up is only a claim.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PaymentKeys.h"
#include "PaymentPageFixture.h"
#include "base/TLAppDelegate.h"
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
#include "platform/services/PaymentStandInSheet.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "support/ExchangeWait.h"
#include "support/PaymentResultURL.h"
#include "support/UIDriverTestApi.h"

namespace payments_test {
namespace {

// Drives the top-up page from the order form to the result. SetUp gives it order CZ9 with trade
// number TN9 and pushes it, pay fires the pay button, and outcomes arrive through a notification,
// the bank card plugin or an opened address. A cancelled or failed payment is shown directly,
// while a claimed success first triggers queryWalletRecharge, whose reply decides the text and
// whether the query button appears. Tests that leave the outside service unconfigured begin with
// its failure already on the page.
class TopUpPageTest : public PaymentPageTest {
 protected:
  void SetUp() override {
    PaymentPageTest::SetUp();
    auto order =
        RechargeResultModel::modelWithDic({{"tn", "TN9"}, {"orderId", "CZ9"}, {"money", 3000}});
    // The reply's 3000 fen would read "30.00"; setting "30" by hand is why the summary shows "￥30"
    // while the result view later shows "￥30.00".
    order->setMoney("30");
    order->setTradeType("2");
    // The order is handed over before the push, so it is in place when the page comes on screen.
    page->setRechargeResultModel(order);
    push(page);
  }
  // Fires the button's action directly instead of tapping, so it does not matter whether something
  // lies over the button.
  void pay() { page->payBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside); }
  static void post(const char* name, const char* controller, const char* orderId) {
    // The controller name goes both into the posted object and into the user info, while the order
    // number is only in the user info.
    NSNotificationCenter::defaultCenter().postNotificationName(
        name, std::make_shared<NSDictionary>(json{{"SUPERCONTROLLER", controller}}),
        {{"orderId", orderId}, {"SUPERCONTROLLER", controller}});
  }
  int containersShown() const {
    int n = 0;
    // Counts how often the one container hangs directly in the page: 0 before any result and 1
    // afterwards. A count above 1 would mean it had been added twice.
    for (const auto& sub : page->view()->subviews()) n += sub == page->resultContainer();
    return n;
  }

  // Created together with the fixture object, so it already exists when SetUp fills it.
  std::shared_ptr<WalletRechargeResultViewController> page =
      std::make_shared<WalletRechargeResultViewController>();
};

TEST_F(TopUpPageTest, ShowsTheOrderAndPaysByTheCheckedMethodThenLeavesTheFormForGood) {
  EXPECT_EQ(page->summaryView()->orderLabel()->text(), "订单号：CZ9");
  EXPECT_EQ(page->summaryView()->payTipLabel()->text(), "充值金额：");
  EXPECT_EQ(page->summaryView()->moneyLabel()->text(), "￥30");
  // The positions add up down the page: 20 + 118 + 5 = 143 for the method view, then 100 and 50
  // more put the button at 293. A change to one of the upper heights moves everything below it.
  EXPECT_EQ(page->payView()->frame().origin.y, 20 + 118 + 5);
  EXPECT_EQ(page->payBtn()->frame().origin.y, 20 + 118 + 5 + 100 + 50);
  EXPECT_TRUE(page->queryBtn()->isHidden());

  // No touch: the outside payment service (its settings are missing here,
  // so it ends in a failure at once).
  useSettings({{platform::Settings::kPaymentPartner, ""}});
  pay();
  // The form's container has left the page, not merely been covered by the result.
  EXPECT_FALSE(page->container()->superview());
  EXPECT_TRUE(driver.viewWithText("支付结果"));
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), "缺少partner或者seller或者私钥。");
  EXPECT_EQ(page->payResultView()->infoLabel()->text(), "支付失败")
      << "a payment that cannot start ends in a failure, not an empty page";
  // The missing settings are noticed before the payment client is called at all.
  EXPECT_TRUE(OutsidePaymentClient::shared()->callsForTesting().empty());
}

TEST_F(TopUpPageTest, TheBankCardOptionPaysThroughThePlugin) {
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(page->payView()->bankCardOption()));
  EXPECT_EQ(page->payView()->payMethod(), OnlinePayManager::PayType::BankCard);
  pay();
  // The plugin receives the trade number TN9, not the order number CZ9.
  EXPECT_EQ(BankCardPaymentPlugin::shared()->callsForTesting().back(), "startPay(TN9, 00)");
  EXPECT_FALSE(page->resultContainer()->superview()) << "empty until a result comes";
  // A true result means the plugin still had a payment waiting, so the text checked next comes
  // from this answer.
  ASSERT_TRUE(BankCardPaymentPlugin::shared()->finishPayForTesting("cancel"));
  EXPECT_EQ(page->payResultView()->infoLabel()->text(), "支付取消");
}

TEST_F(TopUpPageTest, OnlyResultsForThisClassAndOrderCountAndALaterOneReplacesTheMessage) {
  pay();  // the failure of the unconfigured service comes first
  ASSERT_TRUE(alert());
  // The first two rows claim success for a different page or order and expect the text already
  // there, so being ignored shows up as no change. The third changes the text to cancelled and the
  // fourth back to failed, which proves that the last text was replaced and not just left over.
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
  // Neither the two foreign successes nor the cancelled and failed results may ask the server.
  EXPECT_TRUE(sent("queryWalletRecharge").empty()) << "only a claimed payment is checked";
}

TEST_F(TopUpPageTest, APaymentClaimedPaidShowsWhatTheServersQuerySays) {
  pay();
  ASSERT_TRUE(alert());
  // Code 201 means pending whether it comes as a number or as text, and a lost answer also leaves
  // the question open, so these rows offer the query button. A refusal is final: its own words "x"
  // are not shown, only the general failure text.
  struct Case {
    const char* name;
    FakeServer::Reply reply;
    const char* shown;
    bool askAgain;
  } cases[] = {
      {"paid", dao_replies::body({{"code", "0"}, {"errorCode", "0"}}), "支付成功", false},
      {"not paid yet",
       dao_replies::body({{"code", "0"}, {"errorCode", 201}, {"errorMsg", "请稍候"}}), "请稍候",
       true},
      {"not paid yet, no words", dao_replies::body({{"code", "0"}, {"errorCode", "201"}}),
       "订单尚未支付", true},
      {"unknown order",
       dao_replies::body({{"code", "0"}, {"errorCode", "1"}, {"errorMsg", "订单不存在"}}),
       "订单不存在", false},
      {"refused", dao_replies::body({{"code", "1"}, {"errorMsg", "x"}}), "支付失败", false},
      {"answer lost", dao_replies::dropped(), "网络不通，请稍后再试", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply("queryWalletRecharge", c.reply);
    // The rows share one page and one server, so each counts from the queries already sent.
    const auto before = sent("queryWalletRecharge").size();
    post(kTLOnlinePaySuccessNotification, "WalletRechargeResultViewController", "CZ9");
    // The query runs after the notification returns, so its exchange must end before the text and
    // the button are read.
    awaitExchanges();
    ASSERT_EQ(sent("queryWalletRecharge").size(), before + 1);
    EXPECT_EQ(sent("queryWalletRecharge").back().bodyJSON(),
              json({{"orderId", "CZ9"}, {"type", 0}}));
    EXPECT_EQ(page->payResultView()->infoLabel()->text(), c.shown);
    // The rows alternate between final and open answers, so the button has to be hidden again as
    // well as shown.
    EXPECT_EQ(page->queryBtn()->isHidden(), !c.askAgain);
    EXPECT_EQ(containersShown(), 1);
    // Looks for the button's text on screen as well, because a button that is not hidden could
    // still be missing from the page.
    EXPECT_EQ(driver.viewWithText("查询") != nullptr, c.askAgain);
    if (c.askAgain) {
      EXPECT_GE(page->queryBtn()->frame().minY(), page->payResultView()->frame().maxY())
          << "the button lies under the result's text";
    }
  }
}

TEST_F(TopUpPageTest, APendingTopUpIsAskedAgainUntilTheServerHasIt) {
  server.reply(
      "queryWalletRecharge",
      dao_replies::body({{"code", "0"}, {"errorCode", 201}, {"errorMsg", "订单尚未支付"}}));
  pay();
  ASSERT_TRUE(alert()) << "the unconfigured service";
  // The alert from the failed start is closed first, because the query button is later pressed
  // with a real tap, which an overlay could catch.
  platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("确定");
  post(kTLOnlinePaySuccessNotification, "WalletRechargeResultViewController", "CZ9");
  awaitExchanges();
  EXPECT_EQ(page->payResultView()->infoLabel()->text(), "订单尚未支付");
  ASSERT_TRUE(driver.viewWithText("查询"));

  // Here the paid code is the number 0, where the table above used the text "0"; both have to
  // count as paid.
  server.reply("queryWalletRecharge", dao_replies::body({{"code", "0"}, {"errorCode", 0}}));
  ASSERT_TRUE(platform::UIDriverTestApi(driver).tapView(page->queryBtn()));
  awaitExchanges();
  // One query came from the claimed success and one from the button.
  EXPECT_EQ(sent("queryWalletRecharge").size(), 2u);
  EXPECT_EQ(page->payResultView()->infoLabel()->text(), "支付成功");
  EXPECT_TRUE(page->queryBtn()->isHidden());
}

TEST_F(TopUpPageTest, AReturnAddressWithTheSheetUpIsOnlyAClaimTheServerDenies) {
  ASSERT_FALSE(paymentTestKeys().privateFile.empty());
  // With complete settings the payment really starts, so the page is waiting for an answer instead
  // of showing a failure at once.
  useSettings(onlinePaymentSettings(paymentTestKeys().privateFile));
  server.reply(
      "queryWalletRecharge",
      dao_replies::body({{"code", "0"}, {"errorCode", 201}, {"errorMsg", "订单尚未支付"}}));
  pay();
  // Without this check the test could run with no payment waiting, which is a different case and
  // is covered at its end.
  ASSERT_TRUE(std::dynamic_pointer_cast<PaymentStandInSheet>(navigation->presentedViewController()))
      << "the payment client's sheet is up";

  // Any program may open the app's address with a forged "paid".
  const std::string forged =
      platform::paymentResultURL("talvenor", "safepay", {{"resultStatus", "9000"}});
  auto delegate = std::make_shared<TLAppDelegate>();
  delegate->openURL(*UIApplication::sharedApplication(), forged, "", json::object());
  awaitExchanges();
  // The opened address leads to a single query, and the text shown next is the server's message,
  // not the status in the address.
  EXPECT_EQ(sent("queryWalletRecharge").size(), 1u);
  EXPECT_EQ(page->payResultView()->infoLabel()->text(), "订单尚未支付");
  EXPECT_FALSE(driver.viewWithText("支付成功"));
  EXPECT_TRUE(driver.viewWithText("查询"));

  // With no payment waiting, the same address changes nothing.
  const auto requests = server.requestCount();
  // The first address already ended the wait. The check below counts all requests, not just
  // queries, so a repeat must cause no traffic at all.
  delegate->openURL(*UIApplication::sharedApplication(), forged, "", json::object());
  awaitExchanges();
  EXPECT_EQ(server.requestCount(), requests);
  EXPECT_EQ(page->payResultView()->infoLabel()->text(), "订单尚未支付");
}

TEST_F(TopUpPageTest, WithoutATradeNumberOrAPayableAmountOnlyTheFailureBoxShows) {
  // "0.001" is above zero but is only a tenth of a fen, so it counts as unpayable just like zero,
  // a negative or text.
  struct Case {
    const char* tradeNo;
    const char* money;
    const char* box;
  } cases[] = {{nullptr, "30", "没查到您的订单号，不能支付哦"},
               {"TN9", "0", "订单金额有误，请稍后再试"},
               {"TN9", "-30", "订单金额有误，请稍后再试"},
               {"TN9", "abc", "订单金额有误，请稍后再试"},
               {"TN9", "0.001", "订单金额有误，请稍后再试"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    // This is the page's own model, changed in place, so the next press of the button works with
    // the new values. It can be pressed again in every row because the form is never taken away.
    auto model = page->rechargeResultModel();
    model->setTradeNo(c.tradeNo ? std::optional<std::string>(c.tradeNo) : std::nullopt);
    model->setMoney(c.money);
    pay();
    EXPECT_EQ(lastBox(), c.box);
    EXPECT_TRUE(page->container()->superview()) << "the form stays";
    EXPECT_TRUE(driver.viewWithText("在线支付"));
    EXPECT_FALSE(alert());
    // Lets time pass between the rows so that the box of one row is not still up in the next. Four
    // rows expect the same text, and a leftover box could hide a missing one.
    platform::RunLoop::main().advance(3);
  }
  // Across all rows neither the payment client nor the server was contacted.
  EXPECT_TRUE(OutsidePaymentClient::shared()->callsForTesting().empty());
  EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
}  // namespace payments_test
