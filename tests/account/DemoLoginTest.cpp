// End to end: the demo account logs in through the login screen against
// the in-process demo server, then logs out.
#include <gtest/gtest.h>

#include <memory>

#include "AccountFixture.h"
#include "account/LoginViewController.h"
#include "demo-server/DemoServer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"

namespace account_test {
namespace {

using platform::RunLoop;

// Works the login screen through its own controls and judges the outcome by the notifications
// heard, the box shown, the manager's current user and the push alias. The refused attempt comes
// first, so the second one also shows that a failure leaves the screen usable.
TEST_F(AccountTest, DemoAccountLogsInThroughTheLoginScreenAndOut) {
  demo::DemoServer demoServer;
  const auto base = demoServer.start();
  ASSERT_FALSE(base.empty());
  // start() hands back the base address, so the client can be pointed at the server only after it
  // runs.
  useServer(base);

  // With nobody logged in the check returns false and also presents the login screen, which is
  // looked up once the loop has run.
  ASSERT_FALSE(manager->checkUserLogin());
  RunLoop::main().advance(1);
  auto presented =
      std::dynamic_pointer_cast<UINavigationController>(root->presentedViewController());
  ASSERT_TRUE(presented);
  auto screen =
      std::dynamic_pointer_cast<LoginViewController>(presented->viewControllers().front());
  ASSERT_TRUE(screen);

  // A wrong password first: the server's own message shows.
  screen->userNameField()->setText("13800138000");
  screen->passwordField()->setText("654321");
  screen->loginButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  ASSERT_TRUE(waitForHeard(kUserLoginFailedNotification));
  EXPECT_EQ(boxTexts(*screen->view()).back(), "用户名或密码错误");

  // The account name from the first attempt is still in its field, so only the password changes.
  screen->passwordField()->setText("123456");
  screen->loginButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  ASSERT_TRUE(waitForHeard(kUserLoginSuccessNotification));
  RunLoop::main().advance(1);
  EXPECT_FALSE(root->presentedViewController());
  auto user = manager->currentLoginUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->schoolId(), 1);
  EXPECT_EQ(user->uid(), 10086);
  EXPECT_EQ(PushClient::shared()->aliasForTesting(), "13800138000");
  EXPECT_FALSE(TLNetwork::sessionCookies().empty());

  manager->logout();
  ASSERT_TRUE(waitForHeard(kUserLogoutSuccessNotification));
  EXPECT_FALSE(manager->checkUserLoginWithNilNotification());
  // Logging out drops the remembered account name as well as the current user.
  EXPECT_FALSE(NSUserDefaults::standardUserDefaults().stringForKey(kRememberedUserNameKey));
}

}  // namespace
}  // namespace account_test
