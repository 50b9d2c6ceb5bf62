// The alert controller: presented by a screen it draws with the alert
// overlay (the cancel action first, the others in order), leaves the
// presenter on screen, and a tap dismisses it before the tapped action's
// handler runs, so the handler may present again; a program's dismissal
// takes the overlay away and runs nothing.
#include "platform/ui/UIAlertController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "support/VisibleOverlays.h"

namespace alert_controller_test {

class UIAlertControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    window->setRootViewController(screen);
  }
  void TearDown() override {
    platform::RunLoop::main().advance(3);
    platform::AlertOverlayView::resetForTesting();
  }

  std::shared_ptr<UIAlertController> makeAlert() {
    auto alert = UIAlertController::alertControllerWithTitle(std::nullopt, "余额不足，是否充值",
                                                             UIAlertControllerStyle::Alert);
    alert->addAction(
        UIAlertAction::actionWithTitle("是", UIAlertActionStyle::Default, [this](UIAlertAction& a) {
          handled.push_back(a.title());
          presentedWhenHandled = screen->presentedViewController() != nullptr;
        }));
    alert->addAction(
        UIAlertAction::actionWithTitle("否", UIAlertActionStyle::Cancel,
                                       [this](UIAlertAction& a) { handled.push_back(a.title()); }));
    return alert;
  }
  static std::shared_ptr<UIAlertView> overlay() {
    const auto shown = visibleOverlaysOfType<UIAlertView>();
    return shown.empty() ? nullptr : shown.back();
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UIViewController> screen = std::make_shared<UIViewController>();
  std::vector<std::string> handled;
  bool presentedWhenHandled = true;
};

TEST_F(UIAlertControllerTest, DrawsWithTheOverlayAndLeavesThePresenterOnScreen) {
  auto alert = makeAlert();
  screen->presentViewController(alert, true);
  ASSERT_TRUE(overlay());
  EXPECT_EQ(overlay()->title(), "");
  EXPECT_EQ(overlay()->message(), "余额不足，是否充值");
  ASSERT_EQ(overlay()->numberOfButtons(), 2);
  EXPECT_EQ(overlay()->buttonTitleAtIndex(0), "否");
  EXPECT_EQ(overlay()->cancelButtonIndex(), 0);
  EXPECT_EQ(overlay()->buttonTitleAtIndex(1), "是");
  platform::RunLoop::main().advance(1);
  EXPECT_EQ(screen->presentedViewController(), alert);
  EXPECT_TRUE(screen->view()->window());
  EXPECT_FALSE(alert->view()->isUserInteractionEnabled());
}

TEST_F(UIAlertControllerTest, ATapDismissesThenRunsThatActionOnce) {
  for (const char* title : {"是", "否"}) {
    SCOPED_TRACE(title);
    handled.clear();
    screen->presentViewController(makeAlert(), true);
    platform::RunLoop::main().advance(1);
    ASSERT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting(title));
    EXPECT_TRUE(handled.empty());
    platform::RunLoop::main().advance(1);
    EXPECT_EQ(handled, std::vector<std::string>{title});
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_FALSE(overlay());
  }
  EXPECT_FALSE(presentedWhenHandled);
}

TEST_F(UIAlertControllerTest, AProgramsDismissalTakesTheOverlayAndRunsNothing) {
  auto alert = makeAlert();
  screen->presentViewController(alert, false);
  ASSERT_TRUE(overlay());
  screen->dismissViewControllerAnimated(false);
  platform::RunLoop::main().advance(1);
  EXPECT_FALSE(overlay());
  EXPECT_TRUE(handled.empty());
  EXPECT_FALSE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("是"));
}

TEST_F(UIAlertControllerTest, OneCancelActionAtMostAndAnOptionalTitle) {
  auto alert = UIAlertController::alertControllerWithTitle("提示", "最大充值金额为1000",
                                                           UIAlertControllerStyle::Alert);
  alert->addAction(UIAlertAction::actionWithTitle("好的", UIAlertActionStyle::Cancel, nullptr));
  alert->addAction(UIAlertAction::actionWithTitle("再一个", UIAlertActionStyle::Cancel, nullptr));
  EXPECT_EQ(alert->actions().size(), 1u);
  screen->presentViewController(alert, true);
  ASSERT_TRUE(overlay());
  EXPECT_EQ(overlay()->title(), "提示");
  ASSERT_TRUE(platform::AlertOverlayView::tapButtonInFrontmostOverlayForTesting("好的"));
  platform::RunLoop::main().advance(1);
  EXPECT_FALSE(screen->presentedViewController());
}

}  // namespace alert_controller_test
