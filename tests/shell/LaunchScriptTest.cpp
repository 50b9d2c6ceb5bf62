// The real start-up on a fresh home against the demo server: the home page
// shows with no splash or guide over it (the launch sequence stays
// dormant), and the first launch is recorded; each later activation logs a
// remembered user in again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DemoScriptFixture.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "app/frame/GuideScrollView.h"
#include "app/frame/LaunchDefaultView.h"
#include "app/frame/LaunchManager.h"
#include "net/CheckNetwork.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/Reachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "support/Watchdog.h"

namespace launch_script_test {

class LaunchScriptTest : public DemoScriptTest {
 protected:
  LaunchScriptTest() : DemoScriptTest("launch") {}
};

TEST_F(LaunchScriptTest, AFreshHomeShowsTheHomePageWithNothingOverIt) {
  ASSERT_EQ(run(R"(
wait "添加更多"
advance 3
shot home
)"),
            "");
  EXPECT_TRUE(std::filesystem::exists(shots / "home.png"));
  auto manager = LaunchManager::sharedLaunchManager();
  EXPECT_TRUE(manager->firstLaunch()) << "the home held no record before";
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults().boolForKey(LaunchManager::kFirstLaunchKey));
  EXPECT_FALSE(manager->launchDefaultView());
  EXPECT_FALSE(manager->guideView());
  for (const auto& window : UIApplication::sharedApplication()->windows()) {
    for (const auto& view : window->subviews()) {
      EXPECT_FALSE(std::dynamic_pointer_cast<LaunchDefaultView>(view));
      EXPECT_FALSE(std::dynamic_pointer_cast<GuideScrollView>(view));
    }
  }
}

// The activation step of the delegate, with the user manager's own state: a
// silent login again only with a network, the stay-logged-in flag and a
// user. A login sent where none may go shows in the count.
TEST_F(LaunchScriptTest, ActivationLogsARememberedUserInAgainOnlyWithANetwork) {
  ASSERT_EQ(logInFromHome(), "");
  auto listener = std::make_shared<NSObject>();
  int logins = 0;
  NSNotificationCenter::defaultCenter().addObserver(listener,
                                                    std::string(kUserLoginSuccessNotification),
                                                    [&logins](const NSNotification&) { ++logins; });
  const auto manager = UserManager::sharedUserManager();
  auto activate = [&](int network) {
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, server.baseURL()},
                                       {Reachability::kNetworkStatusSetting, network}});
    platform::endSharedObjectForTesting<CheckNetwork>();
    UIApplication::sharedApplication()->resignActive();
    UIApplication::sharedApplication()->becomeActive();
  };
  auto settle = [] {
    auto& loop = platform::RunLoop::main();
    return platform::HTTPClient::shared()->waitUntilIdleForTesting(kWatchdog) &&
           loop.runUntil([&loop] { return loop.isIdle(); }, kWatchdog);
  };

  activate(0);
  activate(1);
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return logins > 0; }, kWatchdog));
  ASSERT_TRUE(settle());
  EXPECT_EQ(logins, 1) << "none without a network";
  ASSERT_TRUE(manager->currentLoginUser());
  EXPECT_EQ(manager->currentLoginUser()->userName(), "13800138000");

  manager->logout();
  EXPECT_FALSE(manager->isNeedAutoLogin());
  activate(1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(logins, 1) << "none after a logout";
}

}  // namespace launch_script_test
