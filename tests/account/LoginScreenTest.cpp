// The login screen: its checks, what it sends, how it answers the login
// notifications, its routes, the avatar check and the tab bar around it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AccountFixture.h"
#include "account/AccountScreens.h"
#include "account/LoginViewController.h"
#include "account/RegisterViewController.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLSubViewController.h"
#include "base/TLTabBarControllerManager.h"
#include "base/screens/TLPasswordRecoveryScreen.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITextField.h"
#include "ui/KeybordManager.h"

namespace account_test {
namespace {

using platform::RunLoop;

// Eleven characters, the length the screen's account check lets through.
constexpr const char* kName = "13800138000";

// The recovery screen lives above this layer: a recording one stands in.
struct LoginRecoveryStandIn : TLSubViewController, TLPasswordRecoveryScreen {
  // Optional, so that a mode never set differs from one set to the empty string, which is a mode
  // of its own.
  std::optional<std::string> mode;
  void setFromViewName(const std::string& name) override { mode = name; }
};

// Presents the screen through the manager, types into its two fields and taps its button. The
// server, the manager and the controllers underneath come from the base fixture.
class LoginScreenTest : public AccountTest {
 protected:
  // The login screen the manager presents over the root.
  std::shared_ptr<LoginViewController> presentLogin() {
    // EXPECT and not ASSERT, because ASSERT cannot be used in a method that returns a value. A
    // failed presentation comes back as nullptr, and the tests assert on that.
    EXPECT_FALSE(manager->checkUserLogin());
    RunLoop::main().advance(1);
    auto presented =
        std::dynamic_pointer_cast<UINavigationController>(root->presentedViewController());
    if (!presented) return nullptr;
    return std::dynamic_pointer_cast<LoginViewController>(presented->viewControllers().front());
  }
  static void type(LoginViewController& screen, const std::string& name,
                   const std::string& password) {
    screen.userNameField()->setText(name);
    screen.passwordField()->setText(password);
  }
  // Sends the control event itself instead of a touch at a point, so the button's place on the
  // screen does not matter.
  static void tapLogin(LoginViewController& screen) {
    screen.loginButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  }
};

TEST_F(LoginScreenTest, ChecksRunInOrderAndStopBeforeSending) {
  auto screen = presentLogin();
  ASSERT_TRUE(screen);
  struct Case {
    std::string name, password, box;
  };
  // The order is empty name, then a length other than 11, then empty password: the twelve-digit
  // name with no password gets the account message. The full-width digits pass the length check,
  // so it counts characters and not bytes.
  const Case cases[] = {
      {"", "123456", "您还没有输名字哦"},
      {"1380013800", "123456", "请检查您的帐号是否正确"},
      {"138001380001", "", "请检查您的帐号是否正确"},
      {"１３８００１３８０００", "", "请输入您的密码"},  // 11 characters, 33 bytes
      {kName, "", "请输入您的密码"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    type(*screen, c.name, c.password);
    tapLogin(*screen);
    EXPECT_EQ(boxTexts(*screen->view()).back(), c.box);
  }
  // Gives a request sent late the chance to arrive before the count is taken as zero.
  RunLoop::main().advance(5);
  EXPECT_EQ(server.requestCount(), 0u);

  // Eleven spaces count as an account: the text is not trimmed.
  type(*screen, "           ", "123456");
  tapLogin(*screen);
  ASSERT_TRUE(waitForRequests(1));
  EXPECT_EQ(server.requests()[0].bodyJSON()["pin"], "           ");
  EXPECT_EQ(server.requests()[0].bodyJSON()["passwd"], platform::crypto::md5HexUpper("123456"));
  // The literal fixes the hash as upper-case hex MD5. The line above uses md5HexUpper on the
  // expected side and could not notice a change in that function.
  EXPECT_EQ(server.requests()[0].bodyJSON()["passwd"], "E1DB6F0379E148A24BE84916D1457BD0");
}

TEST_F(LoginScreenTest, FailureBoxShowsTheServersMessageElseAPlainOne) {
  auto screen = presentLogin();
  ASSERT_TRUE(screen);
  // The text comes from errorMsg only when it is there and not empty; the empty message and the
  // dropped reply both fall back to 登录失败.
  const ReplyBoxCase cases[] = {
      {"refused",
       FakeServer::Reply::json(R"({"code":"1","errorCode":"1001","errorMsg":"密码错误"})"),
       "密码错误"},
      {"empty message", FakeServer::Reply::json(R"({"code":"1","errorMsg":""})"), "登录失败"},
      {"transfer error", droppedReply(), "登录失败"},
  };
  // The number of failures expected so far. Each round waits for one more notification, since the
  // one from the first round would otherwise satisfy the later waits too.
  std::size_t failures = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.reply("login", c.reply);
    type(*screen, kName, "123456");
    tapLogin(*screen);
    ASSERT_TRUE(waitForHeard(kUserLoginFailedNotification, ++failures));
    EXPECT_EQ(boxTexts(*screen->view()).back(), c.box);
    EXPECT_EQ(screen->passwordField()->text(), "123456") << "the screen never clears it";
    // The typed name is remembered although no login has succeeded.
    EXPECT_EQ(defaults().stringForKey(kRememberedUserNameKey), kName);
  }
  EXPECT_TRUE(root->presentedViewController()) << "still up";
}

TEST_F(LoginScreenTest, SuccessSetsTheAliasToTheTypedNameAndCloses) {
  auto screen = presentLogin();
  ASSERT_TRUE(screen);
  server.reply("login", okReply(kName).dump());
  type(*screen, kName, "123456");
  tapLogin(*screen);
  ASSERT_TRUE(waitForHeard(kUserLoginSuccessNotification));
  // The alias is checked as soon as the success is heard, while the closing gets a second of loop
  // time first.
  EXPECT_EQ(PushClient::shared()->aliasForTesting(), kName);
  RunLoop::main().advance(1);
  EXPECT_FALSE(root->presentedViewController());
  // The keychain holds the hash under the account name, not the password as typed.
  EXPECT_EQ(platform::Keychain::read(kKeychainService, kName),
            platform::crypto::md5HexUpper("123456"));
}

// The screen answers the success notification without regard to who started the login, so a login
// it did not send closes it as well. The remembered name and the one in the field differ, which
// lets the alias show which of them was taken.
TEST_F(LoginScreenTest, AnAutomaticLoginsSuccessClosesItToo) {
  remember(kName, "HASH");
  // Presented as the personal page does, whoever is logged in.
  auto loginNavigation = makeLoginNavigation();
  root->presentViewController(loginNavigation, true);
  RunLoop::main().advance(1);
  auto screen =
      std::dynamic_pointer_cast<LoginViewController>(loginNavigation->viewControllers().front());
  ASSERT_TRUE(screen);
  screen->userNameField()->setText("13900000000");
  server.reply("login", okReply(kName).dump());
  manager->autoLogin();
  ASSERT_TRUE(waitForHeard(kUserLoginSuccessNotification));
  EXPECT_EQ(PushClient::shared()->aliasForTesting(), "13900000000") << "whatever the field holds";
  RunLoop::main().advance(1);
  EXPECT_FALSE(root->presentedViewController());
}

TEST_F(LoginScreenTest, RoutesAndTheAccountFieldRefill) {
  // Setting a user and then clearing it leaves nobody logged in but the name remembered, and the
  // account field is filled from that.
  manager->setCurrentLoginUser(typedUser("13911112222"));
  manager->setCurrentLoginUser(nullptr);
  auto screen = presentLogin();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->userNameField()->text(), "13911112222");
  ASSERT_TRUE(screen->navBar());
  EXPECT_EQ(screen->navBar()->titleText(), "登录");
  EXPECT_EQ(screen->navBar()->rightView(), screen->registerButton());
  EXPECT_EQ(screen->registerButton()->titleForState(UIControlState::Normal), "注册");

  // Starting to edit asks for no keyboard bar and announces the field.
  KeybordManager::sharedKeybordManager()->shouldShowBar(true);
  std::shared_ptr<NSObject> announced;
  auto keyboard = std::make_shared<Listener>();
  NSNotificationCenter::defaultCenter().addObserver(
      keyboard, KeybordManager::kWillShowNotification,
      [&announced](const NSNotification& note) { announced = note.object(); });
  EXPECT_EQ(screen->textFieldShouldBeginEditing(*screen->passwordField()), true);
  // The bar was switched on above, so false here is the screen's doing and not the starting state.
  EXPECT_FALSE(KeybordManager::sharedKeybordManager()->showsBar());
  EXPECT_EQ(announced, screen->passwordField());

  // Both routes use this one stack, so each pushed screen is popped before the next route is
  // followed.
  auto stack = screen->navigationController();
  screen->userNameField()->setText("typed");
  screen->registerButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  RunLoop::main().advance(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<RegisterViewController>(stack->topViewController()));
  stack->popViewControllerAnimated(false);
  EXPECT_EQ(screen->userNameField()->text(), "13911112222") << "what was typed is replaced";

  talvenor::registerScreen<LoginRecoveryStandIn>(talvenor::screen::kGetPasswordViewController, [] {
    return std::make_shared<LoginRecoveryStandIn>();
  });
  screen->retrieveButton()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  RunLoop::main().advance(1);
  auto recovery = std::dynamic_pointer_cast<LoginRecoveryStandIn>(stack->topViewController());
  talvenor::resetScreensForTesting();
  ASSERT_TRUE(recovery);
  EXPECT_EQ(recovery->mode, "") << "the login password's mode";
  stack->popViewControllerAnimated(false);

  // The bar's back button closes the screen without logging in.
  screen->navBar()->backButtonTap();
  RunLoop::main().advance(1);
  EXPECT_FALSE(root->presentedViewController());
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(LoginScreenTest, LeavingTheAccountFieldShowsTheRememberedAvatarForThatNameOnly) {
  FakeServer::Reply picture;
  // A picture from the app's own resources serves as the avatar, so the download decodes to a real
  // image.
  ASSERT_TRUE(
      platform::readFile(platform::AppFolders::resources() / "pay_btn@2x.png", picture.body));
  picture.contentType = "image/png";
  ASSERT_FALSE(picture.body.empty());
  server.reply("avatar.png", picture);
  const std::string url = server.url("/avatar.png");
  auto user = typedUser(kName);
  user->setAvatarUrl(url);
  // Leaves a remembered user with an avatar address while nobody is logged in, the state in which
  // the login screen can be presented.
  manager->setCurrentLoginUser(user);
  manager->setCurrentLoginUser(nullptr);
  auto screen = presentLogin();
  ASSERT_TRUE(screen);
  // The image passes through three different objects: this one, the remembered user's placeholder,
  // then the download. The checks compare the objects and not their pixels.
  const auto initial = screen->headerImgView()->image();
  ASSERT_TRUE(initial);

  struct Case {
    const char* what;
    std::shared_ptr<UITextField> field;
    std::string text;
  };
  // The second row puts the right name into the wrong field, so a screen that looked at the text
  // alone would fail it.
  const Case untouched[] = {
      {"another name", screen->userNameField(), "13900000000"},
      {"the password field", screen->passwordField(), kName},
  };
  for (const auto& c : untouched) {
    SCOPED_TRACE(c.what);
    c.field->setText(c.text);
    screen->textFieldDidEndEditing(*c.field);
    EXPECT_EQ(screen->headerImgView()->image(), initial);
  }
  // A name that does not match must not fetch the avatar either.
  EXPECT_EQ(server.requestCount(), 0u);

  screen->userNameField()->setText(kName);
  screen->textFieldDidEndEditing(*screen->userNameField());
  const auto placeholder = screen->headerImgView()->image();
  EXPECT_NE(placeholder, initial) << "the remembered user's placeholder at once";
  // The download replaces the placeholder later, so the test waits for the image to change again.
  ASSERT_TRUE(waitFor([&] { return screen->headerImgView()->image() != placeholder; }));
  EXPECT_EQ(server.requests().at(0).path, "/avatar.png");
}

TEST_F(LoginScreenTest, AScreenPushedUnderItHidesTheTabBarAgainWhenItCloses) {
  // Shows and hides are noted in the order they are posted; the last one decides whether the bar
  // is seen.
  std::vector<std::string> tabBar;
  auto observer = std::make_shared<Listener>();
  for (const char* name : {kTLShowTabBarNotification, kTLHideTabBarNotification}) {
    NSNotificationCenter::defaultCenter().addObserver(
        observer, name, [&tabBar](const NSNotification& note) { tabBar.push_back(note.name()); });
  }
  auto screen = presentLogin();
  ASSERT_TRUE(screen);
  // A resumed action pushes its screen while the login screen covers the stack.
  auto pushed = std::make_shared<TLSubViewController>();
  navigation->pushViewController(pushed, true);
  RunLoop::main().advance(1);
  EXPECT_FALSE(pushed->isViewVisible()) << "covered by the login screen";

  // Forgets what presenting and pushing posted, so that the last entry belongs to the closing.
  tabBar.clear();
  screen->goBackByNavigationBar();
  RunLoop::main().advance(1);
  EXPECT_TRUE(pushed->isViewVisible());
  ASSERT_FALSE(tabBar.empty());
  // A show may be posted on the way, but the hide for the pushed screen has to come after it.
  EXPECT_EQ(tabBar.back(), kTLHideTabBarNotification);
}

TEST_F(LoginScreenTest, TheFactoryMakesTheAccountScreens) {
  // Starts from an empty registry, so the screens made below can come only from
  // registerAccountScreens().
  talvenor::resetScreensForTesting();
  talvenor::registerAccountScreens();
  for (const char* name :
       {talvenor::screen::kLoginViewController, talvenor::screen::kRegisterViewController}) {
    SCOPED_TRACE(name);
    auto screen = talvenor::makeScreen(name);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(talvenor::isScreen(*screen, name));
  }
  // The loop shows that a screen matches its own name; this shows that it does not match
  // another's.
  EXPECT_FALSE(talvenor::isScreen(*talvenor::makeScreen(talvenor::screen::kRegisterViewController),
                                  talvenor::screen::kLoginViewController));
  talvenor::resetScreensForTesting();
}

}  // namespace
}  // namespace account_test
