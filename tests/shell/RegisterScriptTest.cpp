// Registration as a user walks it: the whole start-up against the demo
// server, the login screen from a home entry that needs an account,
// "注册", the school sheet, the agreement, a verification code, "注册成功"
// back on the login screen, a login as the new account, and the new
// account's own empty wallet: "我的" at ￥0.00, no bills of either kind, no
// coupons, and "我的钱包" at 0.00 where the demo account's seed has 50.00.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "DemoScriptFixture.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "personal/MineViewController.h"

namespace {

class RegisterScriptTest : public DemoScriptTest {
 protected:
  RegisterScriptTest() : DemoScriptTest("register") {}
};

TEST_F(RegisterScriptTest, ANewUserRegistersAndLogsIn) {
  ASSERT_EQ(run(demo_login::kRegisterFormSteps + R"(shot register-form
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
tap @370,290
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
tap #nav.back
wait "添加更多"
tap "我的"
wait "用户名："
wait "￥0.00"
shot register-mine
tap #mine.wallet.bill
wait "充值账单"
wait "灰常抱歉，暂无数据哦～"
tap "消费账单"
advance 1
wait "灰常抱歉，暂无数据哦～"
shot register-bills
tap #nav.back
wait "优惠券"
tap #mine.wallet.coupons
wait "我的优惠劵"
wait "你还没有优惠劵哦~"
shot register-coupons
tap #nav.back
wait "￥0.00"
push {"key": "myWallet"}
wait "账户余额"
wait "0.00"
shot register-wallet
)"),
            "");
  auto tab = selectedTab();
  ASSERT_TRUE(tab);
  auto mine = std::dynamic_pointer_cast<MineViewController>(tab->viewControllers().front());
  ASSERT_TRUE(mine);
  // The balance the server answered, not the row's text before any answer.
  EXPECT_EQ(mine->moneyNumber(), "0.00");
  for (const char* shot :
       {"register-form", "register-school-sheet", "register-filled", "register-mine",
        "register-bills", "register-coupons", "register-wallet"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->userName(), "13912345678");
  EXPECT_EQ(user->schoolName(), "北华理工大学");
}

}  // namespace
