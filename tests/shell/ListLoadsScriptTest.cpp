// Lists that load as they open, shot a moment after the tap that opens
// them, through the real start-up against the demo server: the wallet's
// recharge bills, the card-loss list coming back after "挂 失" and the
// discovery tab. Each list opens its refresh band, waits a moment, asks for
// its rows and shows them; a shot settles through all of it, so it shows
// the rows, not the band's "正在加载...", and is taken settled (no "taken
// while busy" line).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CardLossSteps.h"
#include "DemoScriptFixture.h"
#include "bathcard/CardLossListViewController.h"
#include "ui/RefreshViews.h"

namespace list_loads_script_test {

class ListLoadsScriptTest : public card_loss_steps::CardLossPhotoTest {
 protected:
  ListLoadsScriptTest() : CardLossPhotoTest("list-loads") {}

  // Runs `steps`, which end in "shot NAME", and holds the shot to the list
  // loaded: `row` shows and the band's loading text does not, and the
  // runner said nothing of a busy app.
  void expectLoadedShot(const std::string& steps, const std::string& name, const std::string& row) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    const std::string failure = run(steps);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(failure, "");
    EXPECT_EQ(said.find("taken while busy"), std::string::npos) << said;
    EXPECT_TRUE(std::filesystem::exists(shots / (name + ".png")));
    EXPECT_TRUE(driver.viewWithText(row)) << "the rows show";
    EXPECT_FALSE(driver.viewWithText(RefreshTopView::kLoadingText)) << "the band has closed";
  }
};

TEST_F(ListLoadsScriptTest, TheRechargeBillsShowTheirRowsASecondAfterTheTap) {
  ASSERT_EQ(logInFromHome(), "");
  expectLoadedShot(R"(
push {"key": "myWallet"}
wait "账户余额"
tap #wallet.bill
advance 1
shot loads-bills
)",
                   "loads-bills", "订单号:CZ2026001077");
}

TEST_F(ListLoadsScriptTest, TheCardLossListShowsTheNewReportAMomentAfterItIsFiled) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(card_loss_steps::kListSteps + card_loss_steps::fileReportSteps("4.5") +
                "wait \"提交成功\"\n"),
            "");
  // The form closes once its box has faded; the list, told of the report,
  // loads again as it comes back.
  ASSERT_TRUE(driver.waitUntil(
      [&] {
        return std::dynamic_pointer_cast<CardLossListViewController>(
                   selectedTab()->topViewController()) != nullptr;
      },
      10));
  expectLoadedShot("advance 0.8\nshot loads-card-loss\n", "loads-card-loss", "已提交");
  EXPECT_TRUE(driver.viewWithText("2026-11-28 10:20:15")) << "the seeded report below it";
}

TEST_F(ListLoadsScriptTest, TheDiscoveryTabShowsItsGroupsHalfASecondAfterTheTap) {
  expectLoadedShot(R"(
wait "洗浴"
tap "发现"
advance 0.5
shot loads-discovery
)",
                   "loads-discovery", "充值更随意、洗浴更便利");
}

}  // namespace list_loads_script_test
