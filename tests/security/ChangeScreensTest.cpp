// The login password's and the mobile number's change screens: their checks
// in order, what "updateUserInfo" and the change code carry, the logout on
// success and the texts of a refusal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SecurityFixture.h"
#include "base/TLNavigationBar.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/Keychain.h"
#include "platform/ui/UIWindow.h"
#include "security/ChangeMobileViewController.h"
#include "security/ChangePasswordViewController.h"
#include "support/Snapshot.h"
#include "support/TLCountdownLabelTestApi.h"
#include "ui/TLCountdownLabel.h"
#include "ui/TLTextField.h"

namespace change_screens_test {
namespace {

using security_test::RunLoop;

constexpr const char* kChangeName = "13800138000";
constexpr const char* kChangeOk = R"({"code":"0","errorCode":"0","errorMsg":""})";

// Starts each test signed in, with one more screen between the root and the screen under test.
// Replies are scripted per function with server.reply, so a test must set the reply before the tap
// that sends the request.
class ChangeScreensTest : public security_test::SecurityTest {
 protected:
  void SetUp() override {
    SecurityTest::SetUp();
    // The remembered account gives the manager a current user without a login request, so the
    // request counts in the tests start from zero.
    remember(kChangeName, platform::crypto::md5HexUpper("123456"));
    // A pushed screen between, so "to the root" and "back" differ.
    push(std::make_shared<security_test::PaymentChangeStandIn>());
  }
  // The complete "updateUserInfo" body with nothing marked for change: tags "0", values empty, and
  // gender the number 0, which JSON comparison keeps apart from the string "0". A test overwrites
  // the keys it expects and compares the whole object, so a stray extra field or a missing one
  // fails too.
  static nlohmann::json cleared() {
    nlohmann::json expected = {
        {"pin", ""},         {"passwordTag", "0"},  {"randomCode", ""}, {"oldPassword", ""},
        {"newPassword", ""}, {"phoneTag", "0"},     {"phone", ""},      {"studentIdTag", "0"},
        {"studentId", ""},   {"avatarUrlTag", "0"}, {"avatarUrl", ""},  {"nicknameTag", "0"},
        {"nickname", ""},    {"realnameTag", "0"},  {"realname", ""},   {"genderTag", "0"},
        {"gender", 0},       {"roomAddrTag", "0"},  {"roomAddr", ""},   {"roomAddrNoTag", "0"},
        {"roomAddrNo", ""},  {"weixinTag", "0"},    {"weixin", ""},     {"qqTag", "0"},
        {"qq", ""},          {"location", ""}};
    return expected;
  }
};

TEST_F(ChangeScreensTest, PasswordChecksRunInOrder) {
  auto screen = push(std::make_shared<ChangePasswordViewController>());
  EXPECT_EQ(screen->navBar()->titleText(), "修改登陆密码");
  // The longest password accepted; with one more letter it is 21 long and must be refused.
  const std::string twenty(20, 'b');
  struct Case {
    std::string old, newer, repeat, box;
  };
  // Each row passes the checks of the rows above it and fails its own, so the order of the rows is
  // the order of the checks. The trailing space in the last row shows that the two passwords are
  // compared untrimmed.
  const Case cases[] = {
      {"", "123456", "123456", "请输入您的原始密码"},
      {"1", "", "", "请输入您的新密码"},
      {"1", "12345", "12345", "您的密码需要6-20个字符哦"},
      {"1", twenty + "b", twenty + "b", "您的密码需要6-20个字符哦"},
      {"1", "123456", "", "请再次输入您的新密码"},
      {"1", "123456", "123456 ", "两次输入的密码不一致"},
  };
  for (const auto& c : cases) {
    // Two rows share one text, so the new password is added to tell them apart in a failure.
    SCOPED_TRACE(c.box + " / " + c.newer);
    screen->oldPasswordField()->setText(c.old);
    screen->newPasswordField()->setText(c.newer);
    screen->surePasswordField()->setText(c.repeat);
    tap(screen->submitButton());
    EXPECT_EQ(lastBox(*screen->view()), c.box);
  }
  // Gives a wrongly queued request time to go out before the count is taken.
  RunLoop::main().advance(3);
  EXPECT_EQ(server.requestCount(), 0u);

  // Six and twenty pass; a one-character old password is enough.
  for (const std::string& newer : {std::string("123456"), twenty}) {
    // The outer code is "0" here as on success; the errorCode alone makes it a refusal, and the
    // screen shows its own words, not the "x" of errorMsg.
    server.reply("updateUserInfo",
                 FakeServer::Reply::json(R"({"code":"0","errorCode":"105","errorMsg":"x"})"));
    // The server keeps requests across rounds, so the wait is relative: the first round waits for
    // request 1, the second for request 2.
    const auto before = server.requestCount();
    screen->oldPasswordField()->setText("1");
    screen->newPasswordField()->setText(newer);
    screen->surePasswordField()->setText(newer);
    tap(screen->submitButton());
    ASSERT_TRUE(waitForRequests(before + 1));
    // Both passwords travel as upper-case MD5 and the repeat is not sent at all. Only the one tag
    // is raised.
    auto expected = cleared();
    expected["passwordTag"] = "1";
    expected["oldPassword"] = platform::crypto::md5HexUpper("1");
    expected["newPassword"] = platform::crypto::md5HexUpper(newer);
    EXPECT_EQ(server.requests().back().bodyJSON(), expected);
    ASSERT_TRUE(waitFor([&] { return lastBox(*screen->view()) == "原密码输入错误"; }));
    // Both rounds end in the same text, so the box must be gone before the next round or the wait
    // would be met by the old one.
    RunLoop::main().advance(3);
  }
  EXPECT_TRUE(manager->currentLoginUser()) << "a refusal keeps the user";
  EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(ChangeScreensTest, PasswordChangeLogsOutAndPopsToTheRoot) {
  auto screen = push(std::make_shared<ChangePasswordViewController>());
  // A nonzero outer code without an errorCode falls to the general failure text.
  server.reply("updateUserInfo", FakeServer::Reply::json(R"({"code":"1"})"));
  EXPECT_EQ(nextBox(*screen->view(),
                    [&] {
                      screen->oldPasswordField()->setText("123456");
                      screen->newPasswordField()->setText("abcdef");
                      screen->surePasswordField()->setText("abcdef");
                      tap(screen->submitButton());
                    }),
            "修改密码失败");

  // Both replies are set before the tap because a successful change goes on to the logout by
  // itself. The form still holds the passwords of the failed attempt, so a tap is enough.
  server.reply("updateUserInfo", FakeServer::Reply::json(kChangeOk));
  server.reply("logout", FakeServer::Reply::json(kChangeOk));
  tap(screen->submitButton());
  // The message outlives the popped screen, so it is looked up by its text across the app and not
  // in the screen's own view.
  platform::UIDriver driver;
  ASSERT_TRUE(waitFor([&] { return driver.viewWithText("修改成功") != nullptr; }));
  EXPECT_FALSE(manager->currentLoginUser());
  // The logout has to remove the stored entry as well as the user in memory.
  EXPECT_FALSE(platform::Keychain::read(kKeychainService, kChangeName));
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "popped to the root";
  // Brackets the message's life: still there 0.9 seconds after it was found, gone at 1.4.
  RunLoop::main().advance(0.9);
  EXPECT_TRUE(driver.viewWithText("修改成功"));
  RunLoop::main().advance(0.5);
  EXPECT_FALSE(driver.viewWithText("修改成功"));
  // The refused change, the accepted change and the logout make three.
  ASSERT_TRUE(waitForRequests(3));
  EXPECT_EQ(server.requests().back().functionId, "logout");
}

TEST_F(ChangeScreensTest, MobileCodeIsAskedForTheAccountsPresentName) {
  auto screen = push(std::make_shared<ChangeMobileViewController>());
  EXPECT_EQ(screen->navBar()->titleText(), "绑定手机修改");
  server.reply("getRandomCode", FakeServer::Reply::json(kChangeOk));
  // Differs from the account's name on purpose, so the body below shows which of the two numbers
  // was sent.
  screen->phoneNumberField()->setText("13900000000");
  tap(screen->getIdentifyButton());
  ASSERT_TRUE(waitForRequests(1));
  // The phone is the login name, not the number typed. The type is 3 here, where the recovery
  // screen sends 2.
  EXPECT_EQ(
      server.requests()[0].bodyJSON(),
      (nlohmann::json{{"phone", kChangeName}, {"type", 3}, {"location", "changePWD_code$value$"}}));
  // The button hides once the reply is in, which is also when the countdown starts.
  ASSERT_TRUE(waitFor([&] { return screen->getIdentifyButton()->isHidden(); }));
  EXPECT_TRUE(TLCountdownLabelTestApi(*screen->countDownLabel()).isCounting());
  RunLoop::main().advance(62);
  EXPECT_FALSE(screen->getIdentifyButton()->isHidden());

  // A name that is not 11 long is refused here; no user, nothing at all.
  for (const std::string name : {"1380013800", "138001380001"}) {
    // One digit short and one too many, on either side of the 11 required.
    remember(name, "HASH");
    // Dropping the user in memory makes the manager build it again from the name just remembered;
    // otherwise the valid name from the set-up would still be used.
    manager->setCurrentLoginUser(nullptr);
    EXPECT_EQ(nextBox(*screen->view(), [&] { tap(screen->getIdentifyButton()); }),
              "您的手机号不正确");
  }
  // Both steps are needed: with the user cleared but the name still stored, the manager would
  // bring the account back.
  NSUserDefaults::standardUserDefaults().removeObjectForKey(kRememberedUserNameKey);
  manager->setCurrentLoginUser(nullptr);
  ASSERT_FALSE(manager->currentLoginUser());
  // Lets the last refusal's box go, so that an empty result below speaks for this tap alone.
  RunLoop::main().advance(3);
  tap(screen->getIdentifyButton());
  RunLoop::main().advance(3);
  EXPECT_TRUE(lastBox(*screen->view()).empty());
  // Still the one request from the first tap; neither the bad names nor the missing user reached
  // the server.
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ChangeScreensTest, MobileChecksTheCodeFirstAndSendsTheTrimmedNumber) {
  auto screen = push(std::make_shared<ChangeMobileViewController>());
  struct Case {
    std::string code, number, box;
  };
  // The first row leaves both fields empty and gets the code's text, which proves the code is
  // checked first. Three spaces count as a wrong number, not a missing one, so emptiness is judged
  // before trimming.
  const Case cases[] = {
      {"", "", "您还没有输入验证码"},
      {"246810", "", "您还没有输入手机号"},
      {"246810", "1390000000", "您还没有输入正确的手机号"},
      {"246810", "139000000001", "您还没有输入正确的手机号"},
      {"246810", "   ", "您还没有输入正确的手机号"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box + " / " + c.number);
    screen->identifyField()->setText(c.code);
    screen->phoneNumberField()->setText(c.number);
    tap(screen->submitButton());
    EXPECT_EQ(lastBox(*screen->view()), c.box);
  }
  RunLoop::main().advance(3);
  EXPECT_EQ(server.requestCount(), 0u);

  // Error codes 102 and 100 have texts of their own; any other failure, such as the bare code "1",
  // gets the general one.
  const std::vector<account_test::ReplyBoxCase> failures = {
      {"number taken", FakeServer::Reply::json(R"({"code":"0","errorCode":"102","errorMsg":"x"})"),
       "修改的新手机号码存在，无法修改"},
      {"wrong code", FakeServer::Reply::json(R"({"code":"0","errorCode":"100","errorMsg":"x"})"),
       "验证码错误"},
      {"another code", FakeServer::Reply::json(R"({"code":"1"})"), "修改手机号失败"},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(c.what);
    server.reply("updateUserInfo", c.reply);
    EXPECT_EQ(nextBox(*screen->view(),
                      [&] {
                        screen->identifyField()->setText("246810");
                        // Thirteen characters with the spaces, yet it passes the length check
                        // because it is trimmed to 11 first.
                        screen->phoneNumberField()->setText(" 13900000000 ");
                        tap(screen->submitButton());
                      }),
              c.box);
  }
  // The code goes into randomCode, which has no tag; the number needs phoneTag raised and must
  // arrive without its spaces.
  auto expected = cleared();
  expected["randomCode"] = "246810";
  expected["phoneTag"] = "1";
  expected["phone"] = "13900000000";
  EXPECT_EQ(server.requests().back().bodyJSON(), expected);
  EXPECT_TRUE(manager->currentLoginUser());

  server.reply("updateUserInfo", FakeServer::Reply::json(kChangeOk));
  server.reply("logout", FakeServer::Reply::json(kChangeOk));
  RunLoop::main().advance(3);
  // The fields still hold the code and number from the last refusal.
  tap(screen->submitButton());
  ASSERT_TRUE(waitFor([&] { return lastBox(*screen->view()) == "修改成功"; }));
  EXPECT_FALSE(manager->currentLoginUser());
  // Asks only that the screen has left the top, not where the pop ended; the password test is the
  // one that checks for the root.
  EXPECT_NE(navigation->topViewController(), screen) << "popped";
}

TEST_F(ChangeScreensTest, Snapshots) {
  auto password = push(std::make_shared<ChangePasswordViewController>());
  // One filled field beside two empty ones puts both dots and placeholders in the picture.
  password->oldPasswordField()->setText("123456");
  auto result = platform::windowMatchesSnapshot(*app->window(), "change_password");
  EXPECT_TRUE(result.matched) << result.message;
  // Without animation, so the next picture is not taken halfway through a transition.
  navigation->popViewControllerAnimated(false);
  auto mobile = push(std::make_shared<ChangeMobileViewController>());
  mobile->phoneNumberField()->setText("13900000000");
  // Started directly, so the picture shows the counting state without a request for a code.
  mobile->beginCountdownTime();
  result = platform::windowMatchesSnapshot(*app->window(), "change_mobile");
  EXPECT_TRUE(result.matched) << result.message;
}

}  // namespace
}  // namespace change_screens_test
