// The confirmation and the payment page: the amount shown exactly, the
// order submitted and handed on with the form's amount and trade type "2";
// on the page the balance check with the alert controller, the set sheet
// then the entry sheet by itself, only this order's notifications, the
// balance asked again after a top-up, success in place with the panel gone,
// an amount that cannot be paid refused before anything, and back to the
// hub.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BathCardFixture.h"
#include "bathcard/BathRechargeResultViewController.h"
#include "bathcard/OneCardViewController.h"
#include "bathcard/RechargeDetailViewController.h"
#include "payments/DealCipherView.h"
#include "payments/OnlinePayManager.h"
#include "payments/PayResultViewController.h"
#include "payments/RechargeModel.h"
#include "payments/RechargeResultModel.h"
#include "payments/WalletRecharge_ViewController.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/NSDictionary.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace bath_card_test {
namespace {

// Follows one order from the confirmation to the payment page and through the possible ends of
// paying. A tap on pay first refuses an unusable amount, then compares the balance with it, and
// only then opens a password sheet, for setting or for entering depending on the password status.
// The outcome reaches the page as a notification that carries an order id, so the tests either let
// a payment run against the server or post the outcome themselves. Request counts run on through a
// test, and replies are set before the action that needs them.
const json kOrder = {{"code", "0"},         {"errorCode", "0"}, {"tn", "TN7"},
                     {"orderId", "BH7"},    {"money", 9900},    {"purse_remaining", 5000},
                     {"password_status", 0}};

class RechargePaymentTest : public BathCardTest {
 protected:
  std::shared_ptr<BathRechargeResultViewController> openPage(const char* balance = "50.00",
                                                             const char* status = "1") {
    // The values set after the reply is read win over it: the order's money of 9900 gives way to
    // "50". With the default balance of "50.00" the page can just pay, and status "1" leads to the
    // entry sheet where "0" leads to the one for setting a password.
    auto model = RechargeResultModel::modelWithDic(kOrder);
    model->setMoney(std::string("50"));
    model->setTradeType(std::string("2"));
    model->setPurse_remaining(std::string(balance));
    model->setPasssword_status(std::string(status));
    page = std::make_shared<BathRechargeResultViewController>();
    page->setModel(model);
    push(page);
    return page;
  }
  void pay() { page->payButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside); }
  // The page may still hold a sheet it has taken down, so a sheet counts only while it sits in the
  // page's view.
  std::shared_ptr<DealCipherView> sheet() const {
    const auto& made = page->dealCipherView();
    return made && made->superview() == page->view() ? made : nullptr;
  }
  // Some of the labels are set with attributed text and some with plain text; reading both ways
  // lets the tests compare just the words.
  static std::string textOf(const std::shared_ptr<UILabel>& label) {
    return label->attributedText() ? label->attributedText()->string() : label->text();
  }
  // The reply travels as the notification's object and the order id in its user info, which is
  // what the page compares with its own order.
  static void post(const char* name, const json& reply, const char* orderId) {
    NSNotificationCenter::defaultCenter().postNotificationName(
        name, std::make_shared<NSDictionary>(reply),
        {{"orderId", orderId}, {"SUPERCONTROLLER", ""}});
  }

  std::shared_ptr<BathRechargeResultViewController> page;
};

TEST_F(RechargePaymentTest, TheConfirmationShowsTheAmountExactlyAndHandsTheOrderOn) {
  auto record = RechargeModel::model();
  record->setSchoolId(1);
  record->setSchoolName(std::string("北华理工大学"));
  record->setName(std::string("李明轩"));
  record->setStudentId(std::string("2015011234"));
  record->setMoney(std::string("50"));
  auto confirmation = std::make_shared<RechargeDetailViewController>();
  confirmation->setModel(record);
  // A null model must not wipe the one already set: the amount and the school checked below still
  // come from the record.
  confirmation->setModel(nullptr);
  push(confirmation);
  EXPECT_EQ(confirmation->lab_money()->text(), "50.00元");
  EXPECT_EQ(confirmation->lab_schoolName()->text(), "北华理工大学");

  server.reply("rechargeSubmit", R"({"code":"1","errorMsg":"该卡已停用"})");
  confirmation->clickSubmitOrderAction();
  ASSERT_TRUE(waitForRequests(1));
  settle();
  EXPECT_EQ(lastBox(), "该卡已停用");
  // A refusal leaves the confirmation in front, and the same screen can submit again, as the next
  // step does.
  EXPECT_EQ(top(), confirmation);
  platform::RunLoop::main().advance(3);

  // This reply has money 9900. Were it used, the page would not show 50.00, so the two amounts
  // can't be mistaken for each other.
  server.reply("rechargeSubmit", kOrder.dump());
  confirmation->clickSubmitOrderAction();
  ASSERT_TRUE(waitForRequests(2));
  settle();
  const auto body = sent("rechargeSubmit").back().bodyJSON();
  // The record's "50" goes out in hundredths, as 5000.
  EXPECT_EQ(body["amout"], 5000);
  EXPECT_EQ(body["location"], "bath_submitOrder$value$");
  auto paying = std::dynamic_pointer_cast<BathRechargeResultViewController>(top());
  ASSERT_TRUE(paying);
  EXPECT_EQ(paying->model()->money(), "50") << "the form's amount, not the reply's";
  EXPECT_EQ(paying->model()->tradeType(), "2");
  EXPECT_EQ(textOf(paying->lab_money()), "金额: 50.00元");
  EXPECT_EQ(textOf(paying->lab_orderId()), "订单编号: BH7");
  EXPECT_EQ(textOf(paying->lab_stateText()), "订单提交成功!");
  EXPECT_EQ(textOf(paying->lab_recharge()), "钱包余额不足?  点此充值");
}

TEST_F(RechargePaymentTest, TheBalanceCheckAsksWithTheAlertControllerAndEqualPasses) {
  // One hundredth short of 50. The equal case is the page's default balance, 50.00, which the
  // other tests pay with and no question is asked.
  openPage("49.99");
  pay();
  auto alert = std::dynamic_pointer_cast<UIAlertController>(navigation->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_FALSE(alert->alertTitle());
  EXPECT_EQ(alert->message(), "钱包余额不足，是否进行充值");
  EXPECT_FALSE(sheet());
  ASSERT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("是"));
  platform::RunLoop::main().advance(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<WalletRecharge_ViewController>(top()));

  // Back from the top-up the page asks for the balance and shows the new one.
  server.setDispatcher([](const FakeServer::Request& request) {
    if (request.functionId == "getYue") {
      return FakeServer::Reply::json(R"({"code":"0","yue":15000})");
    }
    return FakeServer::Reply::json(R"({"code":"1"})");
  });
  navigation->popViewControllerAnimated(false);
  ASSERT_TRUE(waitFor([&] { return !sent("getYue").empty(); }));
  settle();
  EXPECT_EQ(sent("getYue").back().bodyJSON()["location"], "market_yuE$value$");
  EXPECT_EQ(textOf(page->lab_balance()), "余额: 150.00元");
  // The new balance must be used for the comparison too, not only shown: with the old 49.99 this
  // tap would bring the question again.
  pay();
  ASSERT_TRUE(sheet()) << "150.00 covers 50";
  EXPECT_EQ(sheet()->titleLabel()->text(), "请输入您的支付密码");
}

TEST_F(RechargePaymentTest, ASetPasswordOpensTheEntryByItselfAndOnlyThisOrderCounts) {
  openPage("50.00", "0");
  pay();
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->titleLabel()->text(), "请设置您的支付密码");
  server.reply("setPayPwd", R"({"code":"0","errorCode":"0"})");
  // The sixth digit sends the password; no button is pressed. The same holds for the entry sheet
  // below.
  ASSERT_TRUE(driver.type("147258"));
  ASSERT_TRUE(waitForRequests(1));
  settle();
  // The digits themselves are not in the request: it has their MD5 in upper-case hex.
  EXPECT_EQ(sent("setPayPwd").back().bodyJSON()["payPwd"], platform::crypto::md5HexUpper("147258"));
  ASSERT_TRUE(sheet()) << "the entry sheet opens without a new tap";
  EXPECT_EQ(sheet()->titleLabel()->text(), "请输入您的支付密码");

  auto stalled = FakeServer::Reply::json(R"({"code":"0","errorCode":"0"})");
  // Holding the reply back keeps the payment under way, so that the button and the other order's
  // notification can be checked in that state.
  stalled.stall = true;
  server.reply("submitItemOrder", stalled);
  ASSERT_TRUE(driver.type("147258"));
  ASSERT_TRUE(waitForRequests(2));
  EXPECT_FALSE(page->payButton()->isEnabled()) << "one payment at a time";
  EXPECT_EQ(sent("submitItemOrder").back().bodyJSON()["orderId"], "BH7");

  // Another order's outcome leaves this page unpaid.
  post(kTLWalletPaySuccessNotification, {{"code", "0"}}, "SP88");
  EXPECT_EQ(textOf(page->lab_stateText()), "订单提交成功!");
  EXPECT_EQ(page->vi_pay_bac()->superview(), page->view());

  // The page's own reply now arrives and the same screen turns into the result: the texts change,
  // one set of images gives way to the other, and the panel leaves its superview and is not merely
  // hidden.
  server.releaseStalled();
  settle();
  EXPECT_EQ(textOf(page->lab_stateText()), "支付成功!");
  EXPECT_EQ(textOf(page->lab_money()), "支付金额: 50.00元");
  EXPECT_TRUE(page->img_order()->isHidden());
  EXPECT_FALSE(page->img_recharge()->isHidden());
  EXPECT_TRUE(page->img_tip()->isHidden());
  EXPECT_FALSE(page->img_tip2()->isHidden());
  EXPECT_FALSE(page->vi_pay_bac()->superview());
}

TEST_F(RechargePaymentTest, ARefusalAlertsWithItsWordsAndTheButtonWorksAgain) {
  openPage();
  struct Case {
    json reply;
    const char* alert;
  } cases[] = {{{{"code", "0"}, {"errorCode", "5"}, {"errorMsg", "余额不足"}}, "余额不足"},
               {{{"code", "0"}, {"errorCode", "5"}, {"errorMsg", nullptr}}, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // No payment is started here, so the button is switched off by hand to look as it does during
    // one. The failure notification has to switch it on again, with or without words to show.
    page->payButton()->setEnabled(false);
    post(kTLWalletPayFailedNotification, c.reply, "BH7");
    EXPECT_TRUE(page->payButton()->isEnabled());
    const auto shown = alert();
    // A null errorMsg brings no alert at all, which compares as an empty text on both sides.
    EXPECT_EQ(shown ? shown->message() : "", c.alert ? c.alert : "");
    if (shown) {
      EXPECT_EQ(shown->title(), "系统提示");
      platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("确定");
      platform::RunLoop::main().advance(1);
    }
  }
  EXPECT_EQ(textOf(page->lab_stateText()), "订单提交成功!");
}

TEST_F(RechargePaymentTest, NoTradeNumberNoSheetAndBackGoesToTheHub) {
  // Answers whatever the screens ask for on appearing, so that no request is left waiting for a
  // reply.
  server.setDispatcher(
      [](const FakeServer::Request&) { return FakeServer::Reply::json(R"({"code":"1"})"); });
  auto hub = std::make_shared<OneCardViewController>();
  push(hub);
  // A screen between the hub and the page: going back one step would end here, so finding the hub
  // on top shows that the way back skips it.
  push(std::make_shared<TLSubViewController>());
  openPage();
  // The amount and the balance are in order, which leaves the empty trade number as the reason for
  // the refusal.
  page->model()->setTradeNo(std::string());
  pay();
  EXPECT_EQ(lastBox(), "没查到您的订单号，不能支付哦");
  EXPECT_FALSE(sheet());
  page->goBackByNavigationBar();
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(top(), hub);
}

TEST_F(RechargePaymentTest, AnAmountThatCannotBePaidIsRefusedBeforeThePassword) {
  // Status "0" would open the sheet for setting a password if the amount were let through, so a
  // missing sheet means that the refusal came earlier.
  openPage("50.00", "0");
  // Besides zero, a negative amount and texts that are no number, "0.005" is refused: it is above
  // zero but less than one hundredth. The amount is read at each tap, so changing the model of the
  // open page is enough.
  for (const char* money : {"0", "0.00", "-1", "abc", "", "0.005", "NaN"}) {
    SCOPED_TRACE(money);
    page->model()->setMoney(std::string(money));
    pay();
    EXPECT_EQ(lastBox(), "订单金额有误，请稍后再试");
    EXPECT_FALSE(sheet());
    EXPECT_FALSE(navigation->presentedViewController()) << "no balance question either";
    platform::RunLoop::main().advance(3);
  }
  // No amount at all is a separate state from the empty text in the loop and must end the same
  // way.
  page->model()->setMoney(std::nullopt);
  pay();
  EXPECT_EQ(lastBox(), "订单金额有误，请稍后再试");
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(RechargePaymentTest, TheResultScreensDismissalChangesNothingAndTheAgreementLinkOpensIt) {
  const char* agreement = talvenor::screen::kProtocolViewController;
  // Registers a plain screen under the agreement's name, so the link can be followed without the
  // real one; the name it keeps tells which screen was opened.
  talvenor::registerScreen<OpenedScreen>(
      agreement, [agreement] { return std::make_shared<OpenedScreen>(agreement); });
  openPage();
  // Carries neither an object nor an order id. The page must stay unpaid with its button on, and
  // must not even have made the DAO for the password.
  NSNotificationCenter::defaultCenter().postNotificationName(TL_MSG_PAYRESULT_DISSMIS_NOTIFICATION,
                                                             nullptr);
  EXPECT_EQ(page->lab_stateText()->text(), "订单提交成功!");
  EXPECT_TRUE(page->payButton()->isEnabled());
  EXPECT_FALSE(page->getPasswordDao()) << "no password is fetched";

  // The link is made by a direct call and is not looked up on the page, so what is checked is its
  // title, its image and its action, not where it is placed.
  auto link = page->makeProtocolLink(CGRectMake(0, 0, 300, 20));
  EXPECT_EQ(link->titleForState(UIControlState::Normal), "钱包支付优惠多多，了解详情戳我");
  EXPECT_TRUE(link->imageForState(UIControlState::Normal)) << "thumb_recharge";
  link->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  platform::RunLoop::main().advance(1);
  auto opened = std::dynamic_pointer_cast<OpenedScreen>(top());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->name, agreement);
}

}  // namespace
}  // namespace bath_card_test
