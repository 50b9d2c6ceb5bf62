// The payment password changed as a user would: the whole start-up against
// the demo server, a login through the home grid, a first password set as
// the payment pages set it, then the change screen (opened through the
// screen table by its class name, as the account-security screen will),
// its link to the reset screen, and a change the wallet accepts.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "DemoScriptFixture.h"
#include "app/frame/TLRootViewController.h"
#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLTabBarController.h"
#include "demo-server/DemoServer.h"
#include "payments/SetPasswordDao.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "shell/AppStartup.h"
#include "shell/HeadlessRunner.h"
#include "shell/Script.h"

namespace {

class PaymentPasswordScriptTest : public DemoScriptTest {
 protected:
  PaymentPasswordScriptTest() : DemoScriptTest("pay-password") {}
};

TEST_F(PaymentPasswordScriptTest, TheDemoAccountChangesItsPaymentPassword) {
  ASSERT_EQ(logInFromHome(), "");
  // The wallet's first password, as the payment pages set it.
  auto first = std::make_shared<SetPasswordDao>();
  first->setPassword("13800138000", platform::crypto::md5HexUpper("135790"));
  ASSERT_TRUE(driver.waitUntil([&] { return !first->loadingData(); }, 10));

  auto tab = selectedTab();
  ASSERT_TRUE(tab);
  auto screen = talvenor::makeScreen(talvenor::screen::kChangePaymentPassWordViewController);
  ASSERT_TRUE(screen);
  tab->pushViewController(screen, true);
  ASSERT_EQ(run(R"(
wait "修改支付密码"
tap "忘记支付密码"
wait "重置支付密码"
tap #nav.back
wait "修改支付密码"
tap #payPassword.old
type "000000"
tap #payPassword.new
type "246802"
tap #payPassword.repeat
type "246802"
tap "提交"
wait "原支付密码错误"
shot change-pay-password-refused
)"),
            "");
  EXPECT_TRUE(std::filesystem::exists(shots / "change-pay-password-refused.png"));

  // A second screen with the right old password: the refused one's typing
  // cannot be taken back by a script.
  tab->popViewControllerAnimated(false);
  tab->pushViewController(
      talvenor::makeScreen(talvenor::screen::kChangePaymentPassWordViewController), false);
  ASSERT_EQ(run(R"(
advance 3
wait "修改支付密码"
tap #payPassword.old
type "1a35790"
tap #payPassword.new
type "246802"
tap #payPassword.repeat
type "246802"
shot change-pay-password
tap #payPassword.submit
wait "支付密码修改成功"
shot change-pay-password-done
advance 2
wait "添加更多"
)"),
            "");
  EXPECT_TRUE(std::filesystem::exists(shots / "change-pay-password.png"));
  EXPECT_FALSE(talvenor::isScreen(*tab->topViewController(),
                                  talvenor::screen::kChangePaymentPassWordViewController));
}

}  // namespace
