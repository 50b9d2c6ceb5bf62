// The headless run of the whole frame: a script sees the four tabs, switches
// tab, and a `push` step shows the routed screen above the tabs.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/frame/TLRootViewController.h"
#include "base/TLAppDelegate.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/TLTabBarController.h"
#include "base/TLTabItem.h"
#include "platform/driver/UIDriver.h"
#include "platform/services/OutsidePaymentClient.h"
#include "platform/services/PushClient.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "shell/AppStartup.h"
#include "shell/HeadlessRunner.h"
#include "shell/Script.h"

namespace {

// Each test starts from a freshly installed application and drives it with short scripts. The
// fixture's one driver serves every run call in a test, so a later script continues from the
// screen the earlier one left, and between scripts the test inspects the live controllers. Screens
// and delegate hooks are process-wide state, which is why they are reset on both sides of a test.
class FrameScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    // Reset comes before the install, since clearing afterwards would drop what the start-up has
    // just set up.
    reset();
    delegate = talvenor::installApplication();
    UIApplication::sharedApplication()->launchWithOptions(nlohmann::json::object());
  }
  void TearDown() override {
    reset();
    // With the error code overload, a folder that cannot be removed does not throw out of the
    // teardown.
    std::error_code ec;
    std::filesystem::remove_all(shots, ec);
  }
  static void reset() {
    talvenor::resetScreensForTesting();
    TLAppDelegate::resetHooksForTesting();
  }

  // Runs `source`; the failure, or empty.
  std::string run(const char* source) {
    const auto parsed = shell::parseScript(source);
    // A script that does not parse returns here, before a runner exists, so none of its steps run.
    if (parsed.error) return parsed.error->message;
    shell::HeadlessRunner runner(driver, shots);
    return runner.run(parsed, "frame.script").value_or("");
  }

  std::shared_ptr<TLRootViewController> root() const {
    return std::static_pointer_cast<TLRootViewController>(delegate->rootVC());
  }

  std::shared_ptr<TLAppDelegate> delegate;
  platform::UIDriver driver;
  // The process id keeps test processes running at the same time from sharing, and deleting, one
  // folder.
  std::filesystem::path shots = std::filesystem::temp_directory_path() /
                                ("talvenor-frame-script-shots-" + std::to_string(::getpid()));
};

TEST_F(FrameScriptTest, ShowsTheTabsAndAPushedScreenAboveThem) {
  ASSERT_EQ(run(R"(
wait "首页"
wait "我的"
shot tabs
)"),
            "");
  const auto tabs = root()->tabBarVC();
  const auto bar = tabs->tlTabBar();
  // 616 + 51 = 667: the bar spans the 375 point width and ends at 667.
  EXPECT_EQ(bar->frame(), (CGRect{{0, 616}, {375, 51}}));
  EXPECT_TRUE(bar->items()[0]->selected());
  EXPECT_TRUE(std::filesystem::exists(shots / "tabs.png"));

  ASSERT_EQ(run(R"(tap "发现")"), "");
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_TRUE(bar->items()[1]->selected());
  EXPECT_FALSE(bar->items()[0]->selected());

  ASSERT_EQ(run(R"(
push {"key": "getPostsList2"}
wait "就业兼职"
)"),
            "");
  auto stack =
      std::static_pointer_cast<UINavigationController>(delegate->window()->rootViewController());
  // The window's own navigation controller holds the tabs at the bottom and the pushed screen on
  // top, hence two; going back leaves one.
  ASSERT_EQ(stack->viewControllers().size(), 2u);
  EXPECT_TRUE(talvenor::isScreen(*stack->topViewController(),
                                 talvenor::screen::kEmploymentOtherViewController));
  EXPECT_FALSE(driver.viewWithText("我的")) << "the pushed screen covers the tabs";
  EXPECT_EQ(tabs->selectedIndex(), 1) << "routing keeps the tab";

  // The job board's list covers the screen and scrolls only up and down, so
  // a swipe to the right over it goes back.
  ASSERT_EQ(run(R"(
swipe right
wait "我的"
)"),
            "");
  EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(FrameScriptTest, OpenStepsReachTheDelegate) {
  // valMap is JSON text inside JSON, so its quotes are escaped. The money of 1250 shows as 12.5元,
  // a hundredth of the number passed.
  ASSERT_EQ(run(R"(
open talvenor://safepay/?%7B%22resultStatus%22%3A%229000%22%7D
push {"key": "ticket", "valMap": "{\"money\": 1250}"}
wait "12.5元"
tap #couponRemove
)"),
            "");
  EXPECT_FALSE(driver.viewWithText("12.5元"));
  // Comparing the whole list also fails on a second call, and the address must arrive with its
  // percent escapes intact.
  EXPECT_EQ(OutsidePaymentClient::shared()->callsForTesting(),
            std::vector<std::string>{"processOrderWithPaymentResult(talvenor://safepay/"
                                     "?%7B%22resultStatus%22%3A%229000%22%7D)"});
}

}  // namespace
