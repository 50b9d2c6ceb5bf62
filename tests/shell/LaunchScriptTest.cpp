// The real start-up on a fresh home against the demo server: the home page
// shows with no splash or guide over it (the launch sequence stays
// dormant), and the first launch is recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "DemoScriptFixture.h"
#include "app/frame/GuideScrollView.h"
#include "app/frame/LaunchDefaultView.h"
#include "app/frame/LaunchManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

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

}  // namespace launch_script_test
