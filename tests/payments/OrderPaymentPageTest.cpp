// The order payment page: the checks of "立即支付" in their order (trade
// number, an amount that can be paid, balance, password set or not), setting a first password and
// going on to the entry by itself, a refused password, paying with the
// button disabled meanwhile, success for an order and for a recharge, a
// refusal, another order's notifications, and the balance asked again when
// the page comes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PaymentPageFixture.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLOrderPaymentScreen.h"
#include "payments/DealCipherView.h"
#include "payments/OnlinePayManager.h"
#include "payments/OnlinePayView.h"
#include "payments/OrderDetailView.h"
#include "payments/PayResultView.h"
#include "payments/RechargeResultModel.h"
#include "payments/RechargeResultViewController.h"
#include "payments/RechargeSuccessView.h"
#include "payments/WalletRecharge_ViewController.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"

namespace payments_test {
namespace {

const json kOrderReply = {{"code", "0"},
                          {"tn", "TN88"},
                          {"orderId", "SP88"},
                          {"reality_money", 8800},
                          {"order_money", 9000},
                          {"coupon_money", 200},
                          {"purse_remaining", 10000},
                          {"password_status", 0}};

class OrderPaymentPageTest : public PaymentPageTest {
 protected:
  void open(const json& reply = kOrderReply, const char* tradeType = "1") {
    // Opened as the order forms will: through the screen interface.
    static_cast<TLOrderPaymentScreen&>(*page).setOrderReply(reply, "88.00", tradeType);
    push(page);
  }
  void pay() { page->payBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside); }
  // The sheet on the page, or none.
  std::shared_ptr<DealCipherView> sheet() const {
    const auto& made = page->dealCipherView();
    return made && made->superview() == page->view() ? made : nullptr;
  }
  void typeDigits(const char* digits) { ASSERT_TRUE(driver.type(digits)); }
  static void post(const char* name, const json& reply, const char* orderId) {
    NSNotificationCenter::defaultCenter().postNotificationName(
        name, std::make_shared<NSDictionary>(reply),
        {{"orderId", orderId}, {"SUPERCONTROLLER", ""}});
  }
  std::string balanceLine() const {
    return page->payView()->balanceLabel()->attributedText()->string();
  }

  std::shared_ptr<RechargeResultViewController> page =
      std::make_shared<RechargeResultViewController>();
};

TEST_F(OrderPaymentPageTest, ShowsTheOrderTheWalletAndTheBalance) {
  open();
  EXPECT_TRUE(driver.viewWithText("在线支付"));
  auto summary = std::dynamic_pointer_cast<OrderDetailView>(page->summaryView());
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->totalMoney()->attributedText()->string(), "支付金额: 88.00 元");
  EXPECT_EQ(summary->orderNumber()->text(), "订单编号: SP88");
  EXPECT_EQ(summary->originalMoney()->text(), "订单金额: 90.00 元");
  EXPECT_EQ(summary->privilegeMoney()->attributedText()->string(), "优惠金额: 2.00 元");
  EXPECT_EQ(page->payView()->payMethod(), OnlinePayManager::PayType::Wallet);
  EXPECT_EQ(balanceLine(), "余额:  100.00 元");
  EXPECT_EQ(page->payView()->frame().origin.y, 138 + 20);
  EXPECT_EQ(page->balanceLink()->frame().origin.y, 138 + 20 + 50 + 30);
  EXPECT_EQ(page->payBtn()->frame().origin.y, 138 + 20 + 50 + 30 + 24 + 45);
  EXPECT_TRUE(driver.viewWithText("钱包余额不足？点此充值有优惠哦"));
}

TEST_F(OrderPaymentPageTest, TheChecksRunInOrderTradeNumberBalanceThenPassword) {
  struct Case {
    const char* name;
    const char* tradeNo;  // null: none
    const char* amount;
    const char* balance;
    const char* status;  // null: the reply had none
    const char* shows;
  } cases[] = {
      {"no trade number, low balance", nullptr, "50.01", "50.00", "0", "box"},
      {"empty trade number", "", "10.00", "50.00", "1", "box"},
      {"no trade number before the amount", nullptr, "-1", "50.00", "1", "box"},
      {"one fen more", "TN1", "50.01", "50.00", "1", "alert"},
      {"equal", "TN1", "50.00", "50.00", "1", DealCipherView::kEnterPasswordTitle},
      {"no password yet", "TN1", "12.50", "50.00", "0", DealCipherView::kSetPasswordTitle},
      {"status missing", "TN1", "12.50", "50.00", nullptr, DealCipherView::kEnterPasswordTitle},
      {"nothing to pay", "TN1", "0.00", "50.00", "0", "amount"},
      {"negative", "TN1", "-0.01", "50.00", "1", "amount"},
      {"not a number", "TN1", "abc", "50.00", "1", "amount"},
      {"below a fen", "TN1", "0.001", "50.00", "1", "amount"},
  };
  open();
  auto model = page->model();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model->setTradeNo(c.tradeNo ? std::optional<std::string>(c.tradeNo) : std::nullopt);
    model->setReality_money(c.amount);
    model->setPurse_remaining(c.balance);
    model->setPasssword_status(c.status ? c.status : RechargeResultModel::kPasswordStatusAbsent);
    pay();
    const std::string shows = c.shows;
    EXPECT_EQ(lastBox(), shows == "box"      ? "没查到您的订单号，不能支付哦"
                         : shows == "amount" ? "订单金额有误，请稍后再试"
                                             : "");
    EXPECT_EQ(alert() ? alert()->title() : "",
              shows == "alert" ? "钱包余额不足，是否进行充值" : "");
    EXPECT_EQ(sheet() ? sheet()->titleLabel()->text() : "",
              shows == "box" || shows == "alert" || shows == "amount" ? "" : shows);
    if (alert()) platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("否");
    if (sheet()) page->dismissDealCipherView(*sheet());
    platform::RunLoop::main().advance(3);
  }
  EXPECT_EQ(server.requestCount(), 0u);

  // "是" opens the recharge screen.
  model->setReality_money("50.01");
  pay();
  ASSERT_TRUE(alert());
  EXPECT_EQ(alert()->message(), "");
  platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("是");
  platform::RunLoop::main().advance(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<WalletRecharge_ViewController>(top()));
}

TEST_F(OrderPaymentPageTest, ASetPasswordOpensTheEntryByItselfAndThePaymentShowsItsSuccess) {
  open();
  pay();
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->cipherType(), DealCipherView::kSetPasswordType);
  server.reply("setPayPwd", R"({"code":"0","errorCode":"0"})");
  typeDigits("147258");
  ASSERT_TRUE(waitForRequests(1));
  settle();
  EXPECT_EQ(sent("setPayPwd").back().bodyJSON(),
            json({{"pin", "13800138000"}, {"payPwd", platform::crypto::md5HexUpper("147258")}}));
  EXPECT_EQ(page->model()->passsword_status(), "1");
  ASSERT_TRUE(sheet()) << "the entry sheet opens without a new tap";
  EXPECT_EQ(sheet()->cipherType(), DealCipherView::kEnterPasswordType);
  EXPECT_EQ(sheet()->titleLabel()->text(), "请输入您的支付密码");

  auto stalled = FakeServer::Reply::json(R"({"code":"0","errorMsg":""})");
  stalled.stall = true;
  server.reply("submitItemOrder", stalled);
  typeDigits("147258");
  ASSERT_TRUE(waitForRequests(2));
  EXPECT_TRUE(page->isPaying());
  EXPECT_FALSE(page->payBtn()->isEnabled()) << "one payment at a time";
  EXPECT_EQ(sent("submitItemOrder").back().bodyJSON()["orderId"], "SP88");
  // A stray report of the sheet while paying counts for nothing.
  page->comfirmationCipherInDealCipherView("147258", DealCipherView::kEnterPasswordType);
  server.releaseStalled();
  settle();
  EXPECT_EQ(sent("submitItemOrder").size(), 1u);

  EXPECT_FALSE(page->container()->superview()) << "the pay button is gone";
  const auto& paid = page->paidSummary();
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->orderInfo()->text(), "支付成功");
  EXPECT_EQ(paid->totalMoney()->attributedText()->string(), "支付金额: 88.00 元");
  EXPECT_EQ(paid->orderNumber()->text(), "订单编号: SP88");
  EXPECT_EQ(paid->originalMoney()->text(), "订单金额: 90.00 元");
  EXPECT_EQ(paid->privilegeMoney()->attributedText()->string(), "优惠金额: 2.00 元");
  EXPECT_EQ(paid->center().y, page->view()->center().y - 100);
  EXPECT_TRUE(driver.viewWithText("在线支付")) << "the title stays";
}

TEST_F(OrderPaymentPageTest, ARefusedPasswordShowsItsMessageAndIsNotTakenAsSet) {
  open();
  struct Case {
    const char* reply;
    const char* box;
  } cases[] = {{R"({"code":"0","errorCode":"2","errorMsg":"支付密码已设置"})", "支付密码已设置"},
               {R"({"code":"1"})", "抱歉，支付密码设置失败"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    pay();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->cipherType(), DealCipherView::kSetPasswordType);
    server.reply("setPayPwd", c.reply);
    const auto requests = server.requestCount();
    typeDigits("111111");
    ASSERT_TRUE(waitForRequests(requests + 1));
    settle();
    EXPECT_EQ(lastBox(), c.box);
    EXPECT_EQ(page->model()->passsword_status(), "0");
    EXPECT_FALSE(sheet());
    platform::RunLoop::main().advance(3);
  }
}

TEST_F(OrderPaymentPageTest, ARechargeOrderShowsItsSummaryAndItsSuccessAsAResult) {
  open(kOrderReply, "2");
  EXPECT_TRUE(std::dynamic_pointer_cast<RechargeSuccessView>(page->summaryView()));
  page->model()->setPasssword_status("1");
  pay();
  server.reply("submitItemOrder", R"({"code":"0"})");
  typeDigits("147258");
  ASSERT_TRUE(waitForRequests(1));
  settle();
  EXPECT_TRUE(driver.viewWithText("支付结果"));
  EXPECT_EQ(page->resultContainer()->superview(), page->view());
  EXPECT_EQ(page->payResultView()->infoLabel()->text(), "支付成功");
  EXPECT_FALSE(page->payResultView()->promptImageview()->isHidden());
  EXPECT_FALSE(page->container()->superview());
}

TEST_F(OrderPaymentPageTest, OnlyThisOrdersNotificationsCountAndARefusalLetsTheUserPayAgain) {
  open();
  page->model()->setPasssword_status("1");
  // Another order's outcome changes nothing here.
  post(kTLWalletPaySuccessNotification, {{"code", "0"}}, "SP12");
  post(kTLWalletPayFailedNotification, {{"code", "0"}, {"errorMsg", "余额不足"}}, "SP12");
  EXPECT_TRUE(page->container()->superview());
  EXPECT_FALSE(alert());

  struct Case {
    const char* name;
    FakeServer::Reply reply;
    const char* message;  // null: no alert
  } cases[] = {
      {"refused", FakeServer::Reply::json(R"({"code":"0","errorMsg":"支付密码错误"})"),
       "支付密码错误"},
      {"other code", FakeServer::Reply::json(R"({"code":"1","errorMsg":"订单已关闭"})"),
       "订单已关闭"},
      {"lost", FakeServer::Reply::withStatus(502), "网络不通，请稍后再试"},
      {"no message", FakeServer::Reply::json(R"({"code":"1"})"), nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    pay();
    ASSERT_TRUE(sheet());
    server.reply("submitItemOrder", c.reply);
    const auto requests = server.requestCount();
    typeDigits("147258");
    ASSERT_TRUE(waitForRequests(requests + 1));
    settle();
    EXPECT_TRUE(page->payBtn()->isEnabled());
    EXPECT_FALSE(page->isPaying());
    EXPECT_TRUE(page->container()->superview()) << "the form stays";
    if (c.message) {
      ASSERT_TRUE(alert());
      EXPECT_EQ(alert()->title(), "系统提示");
      EXPECT_EQ(alert()->message(), c.message);
      platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("确定");
    } else {
      EXPECT_FALSE(alert());
    }
    platform::RunLoop::main().advance(1);
  }
}

TEST_F(OrderPaymentPageTest, ComingBackAsksForTheBalanceAgain) {
  open();
  EXPECT_EQ(server.requestCount(), 0u) << "the order's own balance at first";
  auto other = std::make_shared<TLViewController>();
  struct Case {
    const char* reply;
    const char* line;
  } cases[] = {{R"({"code":"0","yue":13050})", "余额:  130.50 元"},
               {R"({"code":"1","yue":0})", "余额:  130.50 元"},  // a refusal is no balance
               {R"({"code":"0","yue":"2050"})", "余额:  20.50 元"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    push(other);
    server.reply("getYue", c.reply);
    const auto requests = server.requestCount();
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(waitForRequests(requests + 1));
    settle();
    EXPECT_EQ(sent("getYue").back().bodyJSON(),
              json({{"pin", "13800138000"}, {"location", "market_yuE$value$"}}));
    EXPECT_EQ(balanceLine(), c.line);
  }
  EXPECT_EQ(page->model()->purse_remaining(), "20.50");
}

// Not part of the flow: the password check leaves the judgement to the
// server, and the offer link opens the user agreement.
TEST_F(OrderPaymentPageTest, APasswordCheckAsksTheServerAndTheOfferLinkOpensTheAgreement) {
  open();
  const json wrong = {{"code", "0"}, {"errorCode", "4"}, {"errorMsg", "支付密码错误"}};
  struct Case {
    const char* name;
    FakeServer::Reply reply;
    std::optional<bool> confirmed;
    const char* box;
  } cases[] = {{"the user's", dao_replies::body({{"code", "0"}}), true, nullptr},
               {"another", dao_replies::body(wrong), false, "支付密码错误"},
               {"lost", dao_replies::dropped(), std::nullopt, "抱歉，支付密码确认失败"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply("getPayPwdAction", c.reply);
    const auto asked = sent("getPayPwdAction").size();
    page->equalPayPassword("123456");
    // At least once: libcurl asks a read again on a fresh connection when
    // the kept-alive one is dropped before its reply.
    ASSERT_TRUE(waitFor([&] { return sent("getPayPwdAction").size() > asked; }));
    settle();
    EXPECT_EQ(page->payPasswordConfirmed(), c.confirmed);
    if (c.box) {
      EXPECT_EQ(lastBox(), c.box);
    }
  }
  EXPECT_EQ(sent("getPayPwdAction").back().bodyJSON(),
            json({{"pin", "13800138000"}, {"payPwd", platform::crypto::md5HexUpper("123456")}}));
  EXPECT_FALSE(anywhere("123456"));
  // Asked again without digits, it has no hash to send.
  const auto asked = server.requestCount();
  page->loadPasswordDaoData();
  EXPECT_EQ(server.requestCount(), asked);
  EXPECT_EQ(lastBox(), "抱歉，支付密码确认失败");

  talvenor::registerPlain<TLViewController>(talvenor::screen::kProtocolViewController);
  EXPECT_FALSE(page->rechargeCouponBtn());
  page->addBtnRechargeCoupon();
  ASSERT_TRUE(page->rechargeCouponBtn());
  EXPECT_EQ(page->rechargeCouponBtn()->superview(), page->container());
  EXPECT_TRUE(driver.viewWithText("钱包支付优惠多多，了解详情戳我"));
  page->rechargeCouponBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  platform::RunLoop::main().advance(1);
  EXPECT_NE(top(), page);
  EXPECT_TRUE(talvenor::isScreen(*top(), talvenor::screen::kProtocolViewController));
  talvenor::resetScreensForTesting();
}

}  // namespace
}  // namespace payments_test
