// The app as a user starts it: the whole start-up against the demo server,
// driven by a headless script, shows the home page with the demo's banners
// turning above the seeded grid.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "DemoScriptFixture.h"
#include "account/UserManager.h"
#include "app/frame/TLRootViewController.h"
#include "app/home/HomePageViewController.h"
#include "app/home/NewMsgManager.h"
#include "app/home/TLAdView.h"
#include "base/TLAppDelegate.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLTabBarController.h"
#include "demo-server/DemoServer.h"
#include "net/CheckNetwork.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/net/HTTPClient.h"
#include "platform/services/PushClient.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "shell/AppStartup.h"
#include "shell/HeadlessRunner.h"
#include "shell/Script.h"
#include "ui/TLPageControl.h"

namespace {

class HomeScriptTest : public DemoScriptTest {
 protected:
  HomeScriptTest() : DemoScriptTest("home") {}

  std::shared_ptr<HomePageViewController> home() const {
    auto tab = selectedTab();
    return tab ? std::dynamic_pointer_cast<HomePageViewController>(tab->topViewController())
               : nullptr;
  }
};

// The start-up registers a screen under every name of TLScreenNames.h and
// under no other: a misspelt registration is refused and shows here.
TEST_F(HomeScriptTest, TheStartUpRegistersEveryNamedScreenAndNoOther) {
  EXPECT_TRUE(talvenor::refusedScreenNamesForTesting().empty())
      << talvenor::refusedScreenNamesForTesting().front();
  for (const char* name : talvenor::screen::kAllScreenNames) {
    EXPECT_TRUE(talvenor::hasScreenForTesting(name)) << name;
  }
}

TEST_F(HomeScriptTest, TheDemoHomePageShowsTurningBannersAboveTheSeededGrid) {
  ASSERT_EQ(run(R"(
wait "洗浴"
wait "添加更多"
advance 1
shot home
)"),
            "");
  EXPECT_TRUE(std::filesystem::exists(shots / "home.png"));
  const auto page = home();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->adView());
  ASSERT_TRUE(
      driver.waitUntil([&] { return page->adView()->pageControl()->numberOfPages() >= 2; }, 10));
  const auto first = page->adView()->currentPageIndex();
  ASSERT_EQ(run("advance 4.5"), "");
  EXPECT_NE(page->adView()->currentPageIndex(), first) << "the banners turn";
}

TEST_F(HomeScriptTest, AnEntryThatNeedsAnAccountOpensAfterLoggingInOnTheLoginScreen) {
  ASSERT_EQ(run(demo_login::kBathServiceSteps), "");
  // The entry's screen is pushed under the login screen, which then closes.
  EXPECT_TRUE(UserManager::sharedUserManager()->checkUserLoginWithNilNotification());
  auto root = std::static_pointer_cast<TLRootViewController>(delegate->rootVC());
  auto tab =
      std::dynamic_pointer_cast<UINavigationController>(root->tabBarVC()->selectedViewController());
  ASSERT_TRUE(tab && tab->topViewController());
  EXPECT_TRUE(
      talvenor::isScreen(*tab->topViewController(), talvenor::screen::kOneCardViewController));
  EXPECT_FALSE(driver.viewWithText("忘记密码")) << "the login screen has closed";
}

}  // namespace
