// The "我的" tab as a user walks it through the real start-up against the
// demo server: logged out (the login screen comes with the wallet row), the
// login from "点此登录", the profile saved on "个人信息", the account security
// and the login password's change (which logs out: "点此登录" and "￥0.00",
// also after leaving the tab and coming back), the login with the new
// password (the saved profile comes back from the server) and "意见反馈";
// and "退出登录" on "账户安全", which ends on the logged-out "我的" every time.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DemoScriptFixture.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "personal/MineHeaderViews.h"
#include "personal/MineViewController.h"
#include "platform/ui/UILabel.h"

namespace personal_script_test {

class PersonalScriptTest : public DemoScriptTest {
 protected:
  PersonalScriptTest() : DemoScriptTest("personal") {}

  std::shared_ptr<MineViewController> minePage() const {
    auto tab = selectedTab();
    return tab ? std::dynamic_pointer_cast<MineViewController>(tab->viewControllers().front())
               : nullptr;
  }
};

TEST_F(PersonalScriptTest, TheProfileIsSavedAndComesBackAfterAPasswordChange) {
  // Logged out, the wallet row asks for the login screen at once.
  ASSERT_EQ(run(R"SCRIPT(
wait "首页"
tap "我的"
wait "登 录"
tap #nav.back
wait "点此登录"
shot mine-logged-out
tap #mine.login
wait "登 录"
)SCRIPT" + demo_login::kFormSteps +
                R"SCRIPT(wait "用户名："
wait "￥50.00"
shot mine-logged-in
tap "个人信息"
wait "性别"
tap #userInfo.nickName
type "同学"
tap #userInfo.dorm
advance 1
tap @187,100
advance 1
shot user-info
tap #userInfo.submit
wait "明轩同学"
tap "账户安全"
wait "登陆密码修改"
shot security
tap "登陆密码修改"
wait "修改登陆密码"
tap #changePassword.old
type "123456"
tap #changePassword.new
type "secret88"
tap #changePassword.repeat
type "secret88"
tap #changePassword.submit
wait "点此登录"
wait "￥0.00"
advance 3
shot mine-after-password-change
tap "首页"
wait "添加更多"
tap "我的"
wait "点此登录"
wait "￥0.00"
tap #mine.login
wait "登 录"
tap #login.password
type "secret88"
tap #login.submit
wait "明轩同学"
swipe up
advance 1
tap "意见反馈"
wait "提交"
tap #feedback.text
type "食堂的菜很好吃，希望多开几个窗口。"
shot feedback
tap #feedback.submit
wait "我的钱包"
)SCRIPT"),
            "");
  for (const char* shot : {"mine-logged-out", "mine-logged-in", "user-info", "security",
                           "mine-after-password-change", "feedback"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  ASSERT_TRUE(user);
  EXPECT_EQ(user->nickName(), "明轩同学");
  auto page = minePage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->loginView()->nickName()->text(), "明轩同学");
}

// The page comes back logged out and stays so: no login screen comes over
// it, however the logout and the page's own requests meet at the server.
TEST_F(PersonalScriptTest, LoggingOutOnAccountSecurityEndsOnTheLoggedOutPage) {
  ASSERT_EQ(run(R"SCRIPT(
wait "首页"
tap "我的"
)SCRIPT" + demo_login::kFormSteps +
                R"SCRIPT(wait "用户名："
wait "￥50.00"
tap "账户安全"
wait "登陆密码修改"
tap "退出登录"
wait "确认要退出登录吗？"
tap "退出"
wait "点此登录"
wait "￥0.00"
advance 3
shot mine-after-logout
)SCRIPT"),
            "");
  EXPECT_TRUE(std::filesystem::exists(shots / "mine-after-logout.png"));
  EXPECT_FALSE(UserManager::sharedUserManager()->currentLoginUser());
  EXPECT_FALSE(delegate->rootVC()->presentedViewController()) << "no login screen over the page";
  auto page = minePage();
  ASSERT_TRUE(page);
  EXPECT_EQ(selectedTab()->topViewController(), page);
  EXPECT_EQ(page->tableView()->tableHeaderView(), page->unLoginView());
}

}  // namespace personal_script_test
