// Registration as a user walks it: the whole start-up against the demo
// server, the login screen from a home entry that needs an account,
// "注册", the school sheet, the agreement, a verification code, "注册成功"
// back on the login screen, and a login as the new account.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "DemoScriptFixture.h"
#include "account/UserManager.h"
#include "account/UserModel.h"

namespace {

class RegisterScriptTest : public DemoScriptTest {
 protected:
  RegisterScriptTest() : DemoScriptTest("register") {}
};

TEST_F(RegisterScriptTest, ANewUserRegistersAndLogsIn) {
  ASSERT_EQ(run(R"(
wait "洗浴"
tap "洗浴"
wait "忘记密码"
tap "注册"
wait "用户注册协议"
shot register-form
tap #register.protocol
wait "用户协议"
tap #nav.back
wait "用户注册协议"
tap #register.school
wait "西岭医科大学"
shot register-school-sheet
tap #pickerInfoMask
tap #register.phone
type "13912345678"
tap #register.getCode
tap #register.password
type "secret88"
tap #register.repeat
type "secret88"
tap #register.code
type "246810"
tap @187,600
shot register-filled
tap #register.submit
wait "注册成功"
shot register-done
advance 2.5
wait "忘记密码"
tap #login.account
type "13912345678"
tap #login.password
type "secret88"
tap #login.submit
wait "洗浴服务"
)"),
            "");
  for (const char* shot : {"register-form", "register-school-sheet", "register-filled"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->userName(), "13912345678");
  EXPECT_EQ(user->schoolName(), "北华理工大学");
}

}  // namespace
