// The password-recovery screen in its two modes: the checks in order, the
// code button and its countdown, what "findPasswd" and "resetPayPasswd"
// carry, the payment mode's typing watch and where each success goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SecurityFixture.h"
#include "base/TLNavigationBar.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIWindow.h"
#include "security/GetPasswordViewController.h"
#include "security/SecurityViewController.h"
#include "support/Snapshot.h"
#include "support/TLCountdownLabelTestApi.h"
#include "support/VisibleOverlays.h"
#include "ui/TLCountdownLabel.h"
#include "ui/TLTextField.h"

namespace recovery_screen_test {
namespace {

using security_test::RunLoop;

// Success needs both codes at "0"; the refusals with an error code below also have "0" as the
// outer code.
constexpr const char* kOkReply = R"({"code":"0","errorCode":"0","errorMsg":""})";

// The tests fill this by position, so the order number, code, password, repeat must be kept.
struct RecoveryForm {
  std::string number, code, password, repeat;
};

// Starts without a remembered account. The payment-mode tests call remember themselves, and must
// do so before open, which is when the screen takes the name.
class RecoveryScreenTest : public security_test::SecurityTest {
 protected:
  std::shared_ptr<GetPasswordViewController> open(const std::string& mode) {
    auto screen = std::make_shared<GetPasswordViewController>();
    screen->setFromViewName(mode);
    return push(screen);
  }
  // Overwrites all four fields, so nothing is left over from the case before. setText is not an
  // edit by the user, so payment mode's typing watch stays out of the way and input such as
  // "abcdef" gets as far as the submit check.
  static void fill(GetPasswordViewController& screen, const RecoveryForm& form) {
    screen.phoneField()->setText(form.number);
    screen.identifyField()->setText(form.code);
    screen.newPasswordField()->setText(form.password);
    screen.surePasswordField()->setText(form.repeat);
  }
  // Walks the cases: each shows its box and sends nothing.
  void expectRefusals(GetPasswordViewController& screen,
                      const std::vector<std::pair<RecoveryForm, std::string>>& cases) {
    for (const auto& [form, box] : cases) {
      SCOPED_TRACE(box + " / " + form.number + " / " + form.password + " / " + form.repeat);
      fill(screen, form);
      tap(screen.submitButton());
      EXPECT_EQ(lastBox(*screen.view()), box);
    }
    // Leaves time for a wrongly sent request to show up before counting.
    RunLoop::main().advance(3);
    EXPECT_EQ(server.requestCount(), 0u);
  }
};

TEST_F(RecoveryScreenTest, LoginModeChecksItsFormInOrder) {
  auto screen = open("");
  EXPECT_FALSE(screen->isPaymentMode());
  EXPECT_EQ(screen->navBar()->titleText(), "重置密码");
  EXPECT_TRUE(screen->phoneField()->isUserInteractionEnabled());
  EXPECT_EQ(screen->newPasswordField()->placeholder(), "新登陆密码");
  const std::string twenty(20, 'a');
  // Each row gets past the earlier checks and stops at its own. An empty repeat counts as a
  // mismatch here, while the change screen has a separate text for it. The last row shows that a
  // trailing space is not trimmed away.
  expectRefusals(*screen,
                 {
                     {{"", "1", "123456", "123456"}, "请输入您的手机号"},
                     {{"1380013800", "1", "123456", "123456"}, "请确认您的手机号是否正确"},
                     {{"13800138000", "", "123456", "123456"}, "您还没有输入验证码"},
                     {{"13800138000", "1", "", ""}, "您还没有输入密码"},
                     {{"13800138000", "1", "12345", "12345"}, "您的密码需要6-20个字符哦"},
                     {{"13800138000", "1", twenty + "a", twenty + "a"}, "您的密码需要6-20个字符哦"},
                     {{"13800138000", "1", "123456", ""}, "两次输入的密码不一致"},
                     {{"13800138000", "1", "123456", "123456 "}, "两次输入的密码不一致"},
                 });
}

TEST_F(RecoveryScreenTest, TheCodeButtonAsksForTypeTwoAndCountsDown) {
  auto screen = open("");
  // Focus is given first so that it can be checked after the tap on the code button.
  screen->phoneField()->becomeFirstResponder();
  const std::pair<std::string, std::string> refusals[] = {
      {"", "请输入您的手机号"},
      {"1380013800", "请确认您的手机号是否正确"},
  };
  // The button checks the number by itself, with the same two texts as the submit, and needs no
  // other field filled.
  for (const auto& [number, box] : refusals) {
    screen->phoneField()->setText(number);
    tap(screen->getIdentifyButton());
    EXPECT_EQ(lastBox(*screen->view()), box);
  }
  RunLoop::main().advance(3);
  EXPECT_EQ(server.requestCount(), 0u);

  server.reply("getRandomCode", FakeServer::Reply::json(kOkReply));
  screen->phoneField()->setText("13800138000");
  tap(screen->getIdentifyButton());
  EXPECT_TRUE(screen->phoneField()->isFirstResponder()) << "editing goes on";
  ASSERT_TRUE(waitForRequests(1));
  const auto sent = server.requests()[0].bodyJSON();
  EXPECT_EQ(sent["phone"], "13800138000");
  // A number, not a string; the change of mobile number sends 3 through the same function.
  EXPECT_EQ(sent["type"], 2);
  ASSERT_TRUE(waitFor([&] { return screen->getIdentifyButton()->isHidden(); }));
  EXPECT_TRUE(TLCountdownLabelTestApi(*screen->countDownLabel()).isCounting());
  // Brackets the countdown: the button is still hidden after 59.5 seconds and back after 61.5,
  // when the label has gone in its turn.
  RunLoop::main().advance(59.5);
  EXPECT_TRUE(screen->getIdentifyButton()->isHidden());
  RunLoop::main().advance(2);
  EXPECT_FALSE(screen->getIdentifyButton()->isHidden());
  EXPECT_TRUE(screen->countDownLabel()->isHidden());

  // Error code 103 means no such user. The number is still in the field, so the tap alone asks
  // again.
  server.reply("getRandomCode",
               FakeServer::Reply::json(R"({"code":"0","errorCode":"103","errorMsg":"x"})"));
  tap(screen->getIdentifyButton());
  ASSERT_TRUE(waitFor([&] { return lastBox(*screen->view()) == "用户不存在"; }));
  // A refused request must not start the countdown, or the user would have to wait before
  // correcting the number.
  EXPECT_FALSE(screen->getIdentifyButton()->isHidden());
}

TEST_F(RecoveryScreenTest, LoginModeSendsTheHashAndPopsWithoutAMessageOrStoringAnything) {
  auto screen = open("");
  const std::vector<account_test::ReplyBoxCase> failures = {
      {"wrong code", FakeServer::Reply::json(R"({"code":"0","errorCode":"100","errorMsg":"x"})"),
       "验证码错误"},
      {"another code", FakeServer::Reply::json(R"({"code":"1"})"), "找回密码失败"},
  };
  // Counts the submits, so that the check after the loop shows one request for each, with no
  // silent retry.
  std::size_t sent = 0;
  for (const auto& c : failures) {
    SCOPED_TRACE(c.what);
    server.reply("findPasswd", c.reply);
    EXPECT_EQ(nextBox(*screen->view(),
                      [&] {
                        fill(*screen, {"13800138000", "246810", "secret88", "secret88"});
                        tap(screen->submitButton());
                      }),
              c.box);
    ++sent;
    EXPECT_EQ(screen->newPasswordField()->text(), "secret88") << "the form keeps what was typed";
  }
  ASSERT_EQ(server.requestCount(), sent);
  // Taken from the last refusal, which sent the same form as the one before it.
  const auto body = server.requests().back().bodyJSON();
  // The number travels as pin and the password as its upper-case MD5; the repeat is not sent.
  // Whole-object equality rules out further fields.
  EXPECT_EQ(body, (nlohmann::json{{"pin", "13800138000"},
                                  {"randomCode", "246810"},
                                  {"passwd", platform::crypto::md5HexUpper("secret88")}}));

  // Reads the settings file as raw bytes, so a change to any key would show without naming it.
  const auto defaultsFile = [] {
    std::string bytes;
    platform::readFile(NSUserDefaults::defaultPath(), bytes);
    return bytes;
  };
  // Taken after the refusals, so the comparison covers the successful attempt alone.
  const auto before = defaultsFile();
  // Lets the last refusal's box go; otherwise the check for no message would find it.
  RunLoop::main().advance(3);
  server.reply("findPasswd", FakeServer::Reply::json(kOkReply));
  tap(screen->submitButton());
  // Read straight after the tap, before the run loop is given a chance to deliver the reply and
  // take the overlay away.
  EXPECT_EQ(account_test::loadingTexts(*screen->view()), std::vector<std::string>{"提交中..."});
  // The screen was pushed directly on the root, so this pop doesn't tell "back" from "to the
  // root".
  ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == root; }));
  EXPECT_TRUE(lastBox(*screen->view()).empty()) << "no message";
  EXPECT_EQ(defaultsFile(), before);
}

TEST_F(RecoveryScreenTest, PaymentModeShowsTheRememberedNameAndWatchesTheUsersEdits) {
  // Has to come before open, since the screen shows the remembered name in its number field.
  remember("13800138000", "HASH");
  auto screen = open("重置支付密码");
  EXPECT_TRUE(screen->isPaymentMode());
  EXPECT_EQ(screen->navBar()->titleText(), "重置支付密码");
  EXPECT_EQ(screen->phoneField()->text(), "13800138000");
  // The number is fixed in this mode: a payment password is reset for the present account only.
  EXPECT_FALSE(screen->phoneField()->isUserInteractionEnabled());
  EXPECT_EQ(screen->newPasswordField()->placeholder(), "新支付密码(只能是6位数字)");
  EXPECT_EQ(screen->newPasswordField()->keyboardType(), UIKeyboardType::NumberPad);

  // Seven digits pasted: six stay, with the alert.
  auto field = screen->newPasswordField();
  // insertText stands for the user's typing, which needs the field to have the focus.
  ASSERT_TRUE(field->becomeFirstResponder());
  field->insertText("1234567");
  // The seventh digit is cut off and the first six stay.
  EXPECT_EQ(field->text(), "123456");
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"支付密码只能设置6位"});
  // Closes the alert, so that the later checks of alertMessages see new ones only.
  for (const auto& alert : visibleOverlaysOfType<UIAlertView>()) {
    alert->dismissWithClickedButtonIndex(0, false);
  }

  // A program's own change is no edit: nothing is watched.
  field->setText("12a");
  // Gives the watch time to act, so that the unchanged text means it was not triggered.
  RunLoop::main().advance(1);
  EXPECT_EQ(field->text(), "12a");
  EXPECT_TRUE(alertMessages().empty());

  // The desktop's number pad drops letters before they land, so "12a"
  // pasted arrives as the phone's paste would: the text, then the notice.
  auto repeat = screen->surePasswordField();
  repeat->setText("12a");
  // The notification carries the field as its object, and the watch goes by that: "12a" is cut to
  // "12" in this field, while the other one keeps its own "12a".
  NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification,
                                                             repeat);
  EXPECT_EQ(repeat->text(), "12");
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"您只能设置数字为支付密码"});
  EXPECT_EQ(field->text(), "12a") << "each field has its own watch";
}

TEST_F(RecoveryScreenTest, PaymentModeTakesSixDigitsOnly) {
  remember("13800138000", "HASH");
  auto screen = open("重置支付密码");
  // No rows for the number, as the user can't edit it in this mode. Five digits and six letters
  // get the same text. The full-width row has six digits too, but they are not the ASCII 0 to 9
  // and are refused.
  expectRefusals(*screen,
                 {
                     {{"13800138000", "", "123456", "123456"}, "您还没有输入验证码"},
                     {{"13800138000", "1", "", ""}, "您还没有输入密码"},
                     {{"13800138000", "1", "12345", "12345"}, "您的密码需要6位数字"},
                     {{"13800138000", "1", "abcdef", "abcdef"}, "您的密码需要6位数字"},
                     {{"13800138000", "1", "１２３４５６", "１２３４５６"}, "您的密码需要6位数字"},
                     {{"13800138000", "1", "123456", "654321"}, "两次输入的密码不一致"},
                 });

  server.reply("resetPayPasswd", FakeServer::Reply::json(kOkReply));
  // Even with the number field emptied the request goes out: this mode neither checks the number
  // nor sends it.
  fill(*screen, {"", "246810", "135790", "135790"});
  tap(screen->submitButton());
  ASSERT_TRUE(waitForRequests(1));
  EXPECT_EQ(server.requests()[0].functionId, "resetPayPasswd");
  // Just the code and the hashed password; unlike "findPasswd" there is no pin in the body.
  EXPECT_EQ(server.requests()[0].bodyJSON(),
            (nlohmann::json{{"randomCode", "246810"},
                            {"passwd", platform::crypto::md5HexUpper("135790")}}));
  // No security screen in the stack: the screen stays.
  RunLoop::main().advance(2);
  // The pop looks for a security screen in the stack. Here there is only the root below, so
  // success leaves the screen where it is, without a box.
  EXPECT_EQ(navigation->topViewController(), screen);
  EXPECT_TRUE(lastBox(*screen->view()).empty());
}

TEST_F(RecoveryScreenTest, PaymentModeSuccessPopsToTheSecurityScreenAndFailuresStay) {
  remember("13800138000", "HASH");
  auto security = push(std::make_shared<SecurityViewController>());
  push(std::make_shared<security_test::PaymentChangeStandIn>());
  auto screen = open("重置支付密码");
  const std::vector<account_test::ReplyBoxCase> failures = {
      {"wrong code", FakeServer::Reply::json(R"({"code":"0","errorCode":"100","errorMsg":"x"})"),
       "验证码错误"},
      {"another code", FakeServer::Reply::json(R"({"code":"1"})"), "重置支付密码错误"},
  };
  // Code 100 has its own text and the bare code "1" gets the general one, which differs from login
  // mode's. Neither may move the user off the screen.
  for (const auto& c : failures) {
    SCOPED_TRACE(c.what);
    server.reply("resetPayPasswd", c.reply);
    EXPECT_EQ(nextBox(*screen->view(),
                      [&] {
                        fill(*screen, {"", "246810", "135790", "135790"});
                        tap(screen->submitButton());
                      }),
              c.box);
    EXPECT_EQ(navigation->topViewController(), screen);
  }
  server.reply("resetPayPasswd", FakeServer::Reply::json(kOkReply));
  // Sends the form as the last refusal left it.
  tap(screen->submitButton());
  ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == security; }));
}

TEST_F(RecoveryScreenTest, PaymentModeSnapshot) {
  remember("13800138000", "HASH");
  auto screen = open("重置支付密码");
  // The repeat is left empty, so the picture also shows a placeholder beside the filled fields and
  // the locked number.
  screen->identifyField()->setText("246810");
  screen->newPasswordField()->setText("135790");
  const auto result = platform::windowMatchesSnapshot(*app->window(), "recovery_payment_mode");
  EXPECT_TRUE(result.matched) << result.message;
}

}  // namespace
}  // namespace recovery_screen_test
