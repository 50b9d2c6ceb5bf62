// The payment-help page walked as a user would, through the real start-up
// against the demo server: nothing in the app opens it, so the test pushes
// it through the screen table by its class name; the script then reads the
// bundled page, taps its button that asks the app for the sample record,
// finds the alert the page shows with it and closes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DemoScriptFixture.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UINavigationController.h"

namespace {

class PayHelpScriptTest : public DemoScriptTest {
 protected:
  PayHelpScriptTest() : DemoScriptTest("pay-help") {}
};

TEST_F(PayHelpScriptTest, TheHelpPageAsksTheAppForTheSampleRecordAndShowsIt) {
  ASSERT_EQ(run("wait \"添加更多\"\n"), "");
  auto tab = selectedTab();
  ASSERT_TRUE(tab);
  auto screen = talvenor::makeScreen(talvenor::screen::kPayHelpViewController);
  ASSERT_TRUE(screen);
  tab->pushViewController(screen, true);

  ASSERT_EQ(run(R"(
wait "使用帮助"
wait "支付使用帮助"
shot pay-help
tap "获取样例记录"
wait "姓名：小橘，年龄：10，身高：158"
shot pay-help-record
tap "Ok"
wait "支付使用帮助"
)"),
            "");
  EXPECT_TRUE(std::filesystem::exists(shots / "pay-help.png"));
  EXPECT_TRUE(std::filesystem::exists(shots / "pay-help-record.png"));
  EXPECT_TRUE(driver.waitUntil(
      [] { return platform::AlertOverlayView::visibleOverlaysForTesting().empty(); }, 2));
  EXPECT_EQ(tab->topViewController(), screen);
}

}  // namespace
