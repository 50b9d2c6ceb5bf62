// Password recovery as a user walks it: the whole start-up against the demo
// server, the login screen from a home entry that needs an account,
// the old password typed in vain, "忘记密码", a recovery code with its
// countdown, a new password, back on the login screen (the number filled
// in, the old password gone), and a login with the new password typed alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DemoScriptFixture.h"
#include "account/LoginViewController.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "platform/ui/UIButton.h"
#include "security/GetPasswordViewController.h"
#include "support/TLCountdownLabelTestApi.h"
#include "ui/TLCountdownLabel.h"

namespace {

class RecoveryScriptTest : public DemoScriptTest {
 protected:
  RecoveryScriptTest() : DemoScriptTest("recovery") {}
};

TEST_F(RecoveryScriptTest, AForgottenPasswordIsReplacedAndTheNewOneLogsIn) {
  ASSERT_EQ(run(R"(
wait "洗浴"
tap "洗浴"
wait "忘记密码"
tap #login.password
type "oldsecret"
tap "忘记密码"
wait "重置密码"
tap #recovery.phone
type "13800138000"
tap #recovery.getCode
tap #recovery.code
advance 3
shot recovery-countdown
)"),
            "");
  // The countdown draws its text: read it from the screen.
  auto login = std::dynamic_pointer_cast<UINavigationController>(
      delegate->rootVC()->presentedViewController());
  ASSERT_TRUE(login);
  auto recovery = std::dynamic_pointer_cast<GetPasswordViewController>(login->topViewController());
  ASSERT_TRUE(recovery);
  EXPECT_TRUE(recovery->getIdentifyButton()->isHidden());
  EXPECT_TRUE(TLCountdownLabelTestApi(*recovery->countDownLabel()).isCounting());
  EXPECT_EQ(recovery->countDownLabel()->shownNumber(), "57");

  ASSERT_EQ(run(R"(
type "246810"
tap #recovery.password
type "secret88"
tap #recovery.repeat
type "secret88"
tap @187,400
shot recovery-form
tap #recovery.submit
wait "忘记密码"
shot recovery-login
)"),
            "");
  auto loginScreen = std::dynamic_pointer_cast<LoginViewController>(login->topViewController());
  ASSERT_TRUE(loginScreen);
  EXPECT_EQ(loginScreen->userNameField()->text(), "13800138000");
  EXPECT_EQ(loginScreen->passwordField()->text(), "");

  ASSERT_EQ(run(R"(
tap #login.password
type "secret88"
tap #login.submit
wait "洗浴服务"
)"),
            "");
  for (const char* shot : {"recovery-countdown", "recovery-form", "recovery-login"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->userName(), "13800138000");
}

}  // namespace
