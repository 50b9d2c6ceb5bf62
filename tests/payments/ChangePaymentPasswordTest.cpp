// The change-payment-password screen: its six checks in their order, what
// it sends (hashes only), how it answers the server (a refusal's message,
// success, a lost exchange), its link to the reset screen, and the road
// against the demo server's wallet.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "PaymentsFixture.h"
#include "account/UserLoginDAO.h"
#include "account/UserModel.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/TLViewController.h"
#include "base/screens/TLPasswordRecoveryScreen.h"
#include "demo-server/DemoServer.h"
#include "payments/ChangePaymentPassWordViewController.h"
#include "payments/SetPasswordDao.h"
#include "payments/UpdatePayPasswordDAO.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "ui/TLTextField.h"

namespace payments_test {
namespace {

using platform::RunLoop;
using test_support::boxTexts;

// The reset screen lives above this layer: a recording one stands in.
struct PayResetStandIn : TLSubViewController, TLPasswordRecoveryScreen {
  // Stays empty until the opener names a mode, so a screen opened without one differs from one
  // given an empty name.
  std::optional<std::string> mode;
  void setFromViewName(const std::string& name) override { mode = name; }
};

// Puts the screen under test on top of a plain root screen. The root gives a successful change
// something to pop back to, which is how the tests recognise success.
class ChangePaymentPasswordTest : public PaymentsTest {
 protected:
  void SetUp() override {
    PaymentsTest::SetUp();
    // The shared application object is ended before the window is made, and again in TearDown, so
    // that no test carries on with the one a previous test used.
    platform::endSharedObjectForTesting<UIApplication>();
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    navigation =
        UINavigationController::initWithRootViewController(std::make_shared<TLViewController>());
    window->setRootViewController(navigation);
    navigation->pushViewController(screen_, false);
    RunLoop::main().advance(1);
  }
  void TearDown() override {
    // Running the clock on lets timed boxes finish while the window and the application still
    // exist.
    RunLoop::main().advance(3);
    PaymentsTest::TearDown();
    platform::endSharedObjectForTesting<UIApplication>();
  }

  // Sets the texts directly instead of typing them, so any length can be put in, such as the 5 and
  // 7 digits of the check cases.
  void fill(const std::string& old, const std::string& one, const std::string& two) {
    screen_->oldPasswordField()->setText(old);
    screen_->newPasswordField()->setText(one);
    screen_->surePasswordField()->setText(two);
  }
  void submit() {
    screen_->submitBtn()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  }
  // Several boxes can be present when submits follow each other quickly, so the last one is taken.
  // Without a box the result is an empty string, which matches none of the expected messages.
  std::string lastBox() const {
    const auto texts = boxTexts(*screen_->view());
    return texts.empty() ? std::string() : texts.back();
  }
  // Compares with whatever screen_ points to at the moment, so a test that pushes another screen
  // must update screen_ as well.
  bool onTop() const { return navigation->topViewController() == screen_; }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UINavigationController> navigation;
  std::shared_ptr<ChangePaymentPassWordViewController> screen_ =
      std::make_shared<ChangePaymentPassWordViewController>();
  platform::UIDriver driver;
};

TEST_F(ChangePaymentPasswordTest, LaysOutThreeSecureNumberPadFieldsTheLinkAndTheButton) {
  EXPECT_TRUE(driver.viewWithText("修改支付密码"));
  const CGFloat width = window->bounds().size.width;
  EXPECT_EQ(screen_->contentView()->frame(),
            CGRectMake(0, 65, width, window->bounds().size.height));
  struct Field {
    std::shared_ptr<TLTextField> field;
    const char* placeholder;
    CGRect frame;
  };
  // The frames follow the window width: at 375 the fields are 355 wide, the link starts at 265 and
  // the button runs from 29 to 347.
  const Field fields[] = {
      {screen_->oldPasswordField(), "旧密码", CGRectMake(10, 12, width - 20, 44)},
      {screen_->newPasswordField(), "新密码", CGRectMake(10, 64, width - 20, 44)},
      {screen_->surePasswordField(), "新密码确认", CGRectMake(10, 120, width - 20, 44)},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.placeholder);
    EXPECT_EQ(f.field->placeholder(), f.placeholder);
    EXPECT_EQ(f.field->frame(), f.frame);
    EXPECT_TRUE(f.field->isSecureTextEntry());
    EXPECT_EQ(f.field->keyboardType(), UIKeyboardType::NumberPad);
  }
  EXPECT_EQ(screen_->surePasswordField()->clearButtonMode(), UITextFieldViewMode::Always);
  EXPECT_EQ(screen_->forgetPassword()->frame(), CGRectMake(width - 110, 174, 100, 30));
  EXPECT_EQ(screen_->submitBtn()->frame(), CGRectMake(29, 214, width - 57, 40));

  // A tap on the scroll view takes the keyboard away.
  ASSERT_TRUE(driver.tapId("payPassword.new"));
  EXPECT_TRUE(screen_->newPasswordField()->isFirstResponder());
  // The point lies below the button even with the content's offset added, 65 + 214 + 40 = 319, so
  // the tap meets no field or control of the form.
  ASSERT_TRUE(driver.tapAt({width / 2, 400}));
  EXPECT_FALSE(screen_->newPasswordField()->isFirstResponder());
}

TEST_F(ChangePaymentPasswordTest, TheFirstFailingCheckShowsItsTextAndNothingIsSent) {
  struct Case {
    const char *old, *one, *two, *box;
  };
  // Rows that break several rules fix the order of the checks. "12345" with 654321 and 654320 has
  // a short old password and a mismatch, and the mismatch is what shows; once the new ones agree,
  // the same "12345" gets the length message. An empty new password is likewise named before a
  // filled confirmation is compared with it.
  const Case cases[] = {
      {"", "", "", "请输入您的原始支付密码"},
      {"123456", "", "", "请输入新的支付密码"},
      {"123456", "", "654321", "请输入新的支付密码"},
      {"123456", "654321", "", "请输入确认密码"},
      {"12345", "654321", "654320", "两次输入的密码不一致,请重新输入"},
      {"12345", "654321", "654321", "原始密码不为6位数"},
      {" ", "654321", "654321", "原始密码不为6位数"},  // a blank is not empty
      {"123456", "6543210", "6543210", "新密码不为6位数"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    fill(c.old, c.one, c.two);
    submit();
    EXPECT_EQ(lastBox(), c.box);
  }
  // Gives a request that was wrongly started time to reach the server before the count is read.
  RunLoop::main().advance(3);
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(onTop());
}

TEST_F(ChangePaymentPasswordTest, SendsOnlyHashesAndAnswersARefusalALostExchangeAndSuccess) {
  // The exchange itself succeeds with code "0"; the refusal is carried by errorCode "4", and its
  // errorMsg is what the box must show.
  server.reply(
      "updatePayPassword",
      FakeServer::Reply::json(R"({"code":"0","errorCode":"4","errorMsg":"原支付密码错误"})"));
  // Focuses the last field first, so that the later check can tell whether submitting took the
  // keyboard away.
  ASSERT_TRUE(driver.tapId("payPassword.repeat"));
  fill("112233", "445566", "445566");
  submit();
  ASSERT_TRUE(waitForRequests(1));
  const auto body = server.requests()[0].bodyJSON();
  EXPECT_EQ(body["oldPassword"], platform::crypto::md5HexUpper("112233"));
  EXPECT_EQ(body["newPassword1"], platform::crypto::md5HexUpper("445566"));
  // The repeated password is hashed like the first, so the two sent values must be equal.
  EXPECT_EQ(body["newPassword2"], body["newPassword1"]);
  EXPECT_EQ(body["oldPassword"].get<std::string>().size(), 32u);
  EXPECT_EQ(body["location"], "changePWD_payPWD$value$");
  EXPECT_FALSE(anywhere("112233"));
  EXPECT_FALSE(anywhere("445566"));
  EXPECT_TRUE(screen_->surePasswordField()->isFirstResponder()) << "the keyboard stays open";
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return lastBox() == "原支付密码错误"; }, 10));
  EXPECT_TRUE(onTop());

  RunLoop::main().advance(3);  // the box has gone
  FakeServer::Reply lost = FakeServer::Reply::json("{}");
  // The server takes the request and then drops the connection, so the request count still rises
  // to 2 although no answer arrives.
  lost.fault = FakeServer::Fault::DisconnectAfterRequest;
  server.reply("updatePayPassword", lost);
  // The fields are not filled again, here or before the third submit. A request can go out because
  // the screen kept the texts after a refusal and after a lost exchange; emptied fields would have
  // stopped at the first check.
  submit();
  ASSERT_TRUE(waitForRequests(2));
  // The request reports in the same turn as it stops loading.
  ASSERT_TRUE(
      RunLoop::main().runUntil([&] { return !screen_->updatePayPasDao()->loadingData(); }, 10));
  // This depends on the three seconds run above: the refusal's box would otherwise still be
  // counted.
  EXPECT_TRUE(boxTexts(*screen_->view()).empty()) << "a lost exchange shows nothing";
  EXPECT_TRUE(onTop());

  server.reply("updatePayPassword",
               FakeServer::Reply::json(R"({"code":"0","errorCode":"0","errorMsg":""})"));
  submit();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !onTop(); }, 10));
  EXPECT_TRUE(driver.viewWithText("支付密码修改成功"));
  // The message outlives the screen that was popped, so it is searched for through the driver and
  // not with lastBox(). It still shows 0.9 seconds after the pop and has gone by 1.4.
  RunLoop::main().advance(0.9);
  EXPECT_TRUE(driver.viewWithText("支付密码修改成功"));
  RunLoop::main().advance(0.5);
  EXPECT_FALSE(driver.viewWithText("支付密码修改成功"));
}

TEST_F(ChangePaymentPasswordTest, ForgottenPasswordOpensTheResetScreenInItsPaymentMode) {
  talvenor::resetScreensForTesting();
  talvenor::registerScreen<PayResetStandIn>(talvenor::screen::kGetPasswordViewController,
                                            [] { return std::make_shared<PayResetStandIn>(); });
  ASSERT_TRUE(driver.tap("忘记支付密码"));
  RunLoop::main().advance(1);
  auto reset = std::dynamic_pointer_cast<PayResetStandIn>(navigation->topViewController());
  talvenor::resetScreensForTesting();
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->mode, "重置支付密码");
}

// Against the demo server's wallet, after a login and a first password.
class ChangePaymentPasswordDemoTest : public ChangePaymentPasswordTest {
 protected:
  void SetUp() override {
    // The server starts first because its address is needed for the settings. An empty address is
    // a fatal failure, and the test body is then not run.
    base = demoServer.start();
    ASSERT_FALSE(base.empty());
    ChangePaymentPasswordTest::SetUp();
    // Set after the base SetUp, so nothing done there can replace the demo server's address.
    useSettings({{platform::Settings::kServerBaseURL, base}});
  }
  // The base TearDown still runs the clock for a few seconds, so the demo server is stopped after
  // it.
  void TearDown() override {
    ChangePaymentPasswordTest::TearDown();
    demoServer.stop();
  }
  demo::DemoServer demoServer;
  std::string base;
};

TEST_F(ChangePaymentPasswordDemoTest, AWrongOldPasswordStaysTheRightOneChangesIt) {
  auto user = UserModel::model();
  user->setUserName("13800138000");
  user->setPassword(platform::crypto::md5HexUpper("123456"));
  const auto login = make<UserLoginDAO>();
  login->loginWithUser(*user);
  waitForReports(1);
  ASSERT_EQ(lastReport().kind, "finish");
  // Gives the wallet a first payment password, 135790; without one there would be no old password
  // to change. The report counts are cumulative, so this second request waits for report 2.
  const auto first = make<SetPasswordDao>();
  first->setPassword("13800138000", platform::crypto::md5HexUpper("135790"));
  waitForReports(2);
  ASSERT_EQ(lastReport().kind, "finish") << lastReport().userInfo.dump();

  // "000000" has six digits and passes the screen's own checks, so the refusal must come from the
  // server.
  fill("000000", "246802", "246802");
  submit();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return lastBox() == "原支付密码错误"; }, 10));
  EXPECT_TRUE(onTop());

  fill("135790", "246802", "246802");
  submit();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !onTop(); }, 10));
  EXPECT_TRUE(driver.viewWithText("支付密码修改成功"));

  // The old password no longer changes it: the new one is the wallet's.
  RunLoop::main().advance(2);
  auto again = std::make_shared<ChangePaymentPassWordViewController>();
  navigation->pushViewController(again, false);
  RunLoop::main().advance(1);
  // fill(), submit() and lastBox() work through screen_, so it has to point to the new screen; the
  // first one was popped by the successful change.
  screen_ = again;
  fill("135790", "111111", "111111");
  submit();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return lastBox() == "原支付密码错误"; }, 10));
}

// The label is as big as its text measured in the system font of its size,
// wrapped by words within the screen: a long text takes several lines.
TEST_F(ChangePaymentPasswordTest, ACreationLabelIsSizedToItsTextWithinTheScreen) {
  const CGSize screenSize = UIScreen::mainScreen()->bounds().size;
  std::string longText;
  // Forty words of eight characters, 320 in all, are far too wide for one line of the screen.
  for (int i = 0; i < 40; ++i) longText += "payment ";
  for (const std::string& text : {std::string("支付密码"), longText}) {
    SCOPED_TRACE(text);
    const auto label = screen_->creationLabelWithString(text);
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(label->font()->fontName(), "Arial-BoldMT");
    EXPECT_EQ(label->font()->pointSize(), 20);
    EXPECT_TRUE(label->font()->isBold());
    // The expected size comes from the system font at 20 points, not from the label's own bold
    // font, so changing what the label is measured with changes this frame.
    EXPECT_EQ(label->frame(),
              (CGRect{CGPoint{0, 0}, platform::boundingSizeOfText(
                                         text, *UIFont::systemFontOfSize(20), screenSize)}));
    EXPECT_LE(label->frame().size.width, screenSize.width);
  }
  // One line's height rounded up to a whole point; a taller label shows that the long text
  // wrapped.
  const CGFloat line = std::ceil(UIFont::systemFontOfSize(20)->lineHeight());
  EXPECT_GT(screen_->creationLabelWithString(longText)->frame().size.height, line);
}

}  // namespace
}  // namespace payments_test
