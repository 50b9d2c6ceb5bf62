// The security screens against the in-process demo server: a recovered or
// changed password replaces the old one at the next login, a changed
// number becomes the login name, a wrong or stale code is refused, a
// payment password is reset; and no password or hash reaches the log.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "SecurityFixture.h"
#include "security/ChangeMobileViewController.h"
#include "security/ChangePasswordViewController.h"
#include "security/GetPasswordViewController.h"
#include "security/SecurityViewController.h"
#include "ui/TLTextField.h"

namespace demo_security_test {
namespace {

using security_test::RunLoop;

// The demo server's account as it stands at the start; a test that changes it does so on a server
// object of its own.
constexpr const char* kDemoName = "13800138000";
constexpr const char* kDemoPassword = "123456";
constexpr const char* kWrongLogin = "用户名或密码错误";

// Nothing is scripted here: the screens talk to a running DemoServer, and a change is proved by
// logging in again afterwards. Each test calls startDemo before the first screen or login that
// needs the server.
class DemoSecurityTest : public security_test::SecurityTest {
 protected:
  // The mode is set before the push, so the screen appears already in it.
  std::shared_ptr<GetPasswordViewController> recovery(const std::string& mode) {
    auto screen = std::make_shared<GetPasswordViewController>();
    screen->setFromViewName(mode);
    return push(screen);
  }
  // Asks for a code; true when the countdown started.
  bool askCode(GetPasswordViewController& screen) {
    tap(screen.getIdentifyButton());
    return waitFor([&] { return screen.getIdentifyButton()->isHidden(); });
  }
  // Puts the same password in both fields, so a refusal can't come from a mismatch. Returns the
  // text of the box that follows, so it suits attempts that end in a message.
  std::string submitRecovery(GetPasswordViewController& screen, const std::string& code,
                             const std::string& password) {
    return nextBox(*screen.view(), [&] {
      screen.identifyField()->setText(code);
      screen.newPasswordField()->setText(password);
      screen.surePasswordField()->setText(password);
      tap(screen.submitButton());
    });
  }
  // The login is refused with the server's words.
  void expectRefused(const std::string& name, const std::string& password) {
    std::string failure;
    EXPECT_FALSE(logIn(name, password, &failure)) << name;
    // The words are searched for inside the failure text, which may hold more than them.
    EXPECT_NE(failure.find(kWrongLogin), std::string::npos) << failure;
  }
};

TEST_F(DemoSecurityTest, ARecoveredPasswordReplacesTheOldOne) {
  demo::DemoServer demoServer;
  startDemo(demoServer);
  auto screen = recovery("");
  screen->phoneField()->setText(kDemoName);
  // This is the very code that is accepted further down; it fails here because none has been asked
  // for.
  EXPECT_EQ(submitRecovery(*screen, "246810", "secret88"), "验证码错误") << "never asked";
  ASSERT_TRUE(askCode(*screen));
  // A wrong guess doesn't use up the code, since the right one still works below.
  EXPECT_EQ(submitRecovery(*screen, "135790", "secret88"), "验证码错误");
  RunLoop::main().advance(3);
  // Only the code is corrected; number and passwords are still in the form. Success shows no box,
  // so the pop to the root is what to wait for.
  screen->identifyField()->setText("246810");
  tap(screen->submitButton());
  ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == root; }));

  // Both halves matter: the old password must stop working and the new one must start.
  expectRefused(kDemoName, kDemoPassword);
  EXPECT_TRUE(logIn(kDemoName, "secret88"));
  // The hash is what travels to the server, so it is looked for in the log along with the plain
  // text.
  expectNoneLogged({"secret88", platform::crypto::md5HexUpper("secret88"), kDemoPassword,
                    platform::crypto::md5HexUpper(kDemoPassword)});
}

TEST_F(DemoSecurityTest, AStaleCodeIsRefused) {
  demo::DemoServer::Options options;
  // A lifetime of zero makes the code stale as soon as it is issued, so the test needs no waiting.
  options.codeLifetime = std::chrono::seconds(0);
  demo::DemoServer demoServer(options);
  startDemo(demoServer);
  auto screen = recovery("");
  screen->phoneField()->setText(kDemoName);
  ASSERT_TRUE(askCode(*screen));
  EXPECT_EQ(submitRecovery(*screen, "246810", "secret88"), "验证码错误");
  // The refused attempt must have left the old password in force.
  EXPECT_TRUE(logIn(kDemoName, kDemoPassword));
}

TEST_F(DemoSecurityTest, AChangedPasswordReplacesTheOldOne) {
  demo::DemoServer demoServer;
  startDemo(demoServer);
  ASSERT_TRUE(logIn(kDemoName, kDemoPassword));
  auto screen = push(std::make_shared<ChangePasswordViewController>());
  const auto change = [&](const std::string& old) {
    return nextBox(*screen->view(), [&] {
      screen->oldPasswordField()->setText(old);
      screen->newPasswordField()->setText("changed9");
      screen->surePasswordField()->setText("changed9");
      tap(screen->submitButton());
    });
  };
  // The wrong old password is refused by the server, and the user stays logged in.
  EXPECT_EQ(change("654321"), "原密码输入错误");
  EXPECT_TRUE(manager->currentLoginUser());
  RunLoop::main().advance(3);
  // Only the old password is put right; the new one and its repeat are still "changed9".
  screen->oldPasswordField()->setText(kDemoPassword);
  tap(screen->submitButton());
  // The logout that follows a successful change is the sign of success here.
  ASSERT_TRUE(waitFor([&] { return !manager->currentLoginUser(); }));
  RunLoop::main().advance(2);

  expectRefused(kDemoName, kDemoPassword);
  EXPECT_TRUE(logIn(kDemoName, "changed9"));
  expectNoneLogged({"changed9", platform::crypto::md5HexUpper("changed9"),
                    platform::crypto::md5HexUpper(kDemoPassword)});
}

TEST_F(DemoSecurityTest, AChangedNumberBecomesTheLoginName) {
  demo::DemoServer demoServer;
  startDemo(demoServer);
  ASSERT_TRUE(logIn(kDemoName, kDemoPassword));
  auto screen = push(std::make_shared<ChangeMobileViewController>());
  const auto change = [&](const std::string& number) {
    return nextBox(*screen->view(), [&] {
      screen->identifyField()->setText("246810");
      screen->phoneNumberField()->setText(number);
      tap(screen->submitButton());
    });
  };
  // The code is the right one but has not been issued yet.
  EXPECT_EQ(change("13900000000"), "验证码错误") << "no code asked yet";
  // The code is asked for the present account, although the field already holds the new number.
  tap(screen->getIdentifyButton());
  ASSERT_TRUE(waitFor([&] { return screen->getIdentifyButton()->isHidden(); }));
  // The spaces must not reach the stored name: the login below uses the bare number.
  EXPECT_EQ(change(" 13900000000 "), "修改成功");
  EXPECT_FALSE(manager->currentLoginUser());
  RunLoop::main().advance(3);

  // The password never changed, so this refusal is due to the old name alone.
  expectRefused(kDemoName, kDemoPassword);
  EXPECT_TRUE(logIn("13900000000", kDemoPassword));
}

TEST_F(DemoSecurityTest, APaymentPasswordResetIsAccepted) {
  demo::DemoServer demoServer;
  startDemo(demoServer);
  ASSERT_TRUE(logIn(kDemoName, kDemoPassword));
  // Must be false beforehand, or the true at the end would prove nothing.
  ASSERT_FALSE(demoServer.walletStateForTesting()["passwordSet"].get<bool>());
  auto security = push(std::make_shared<SecurityViewController>());
  // Lies between the security screen and the recovery, so going back one screen would not satisfy
  // the check on the final pop.
  push(std::make_shared<security_test::PaymentChangeStandIn>());
  auto screen = recovery("重置支付密码");
  // Filled in from the logged-in account; the test never types a number.
  EXPECT_EQ(screen->phoneField()->text(), kDemoName);
  EXPECT_EQ(submitRecovery(*screen, "246810", "135790"), "验证码错误") << "never asked";
  ASSERT_TRUE(askCode(*screen));
  RunLoop::main().advance(3);
  // The refused attempt left code and password in the form, so once a code has been issued the
  // same input goes through.
  tap(screen->submitButton());
  ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == security; }));
  EXPECT_TRUE(demoServer.walletStateForTesting()["passwordSet"].get<bool>());
  expectNoneLogged({"135790", platform::crypto::md5HexUpper("135790")});
}

}  // namespace
}  // namespace demo_security_test
