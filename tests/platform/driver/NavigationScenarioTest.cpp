// A screen flow through the UI driver, as a person would walk it: push a
// screen, answer its alert by the button's title, and come back.
#include <gtest/gtest.h>

#include "platform/driver/UIDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertOverlayView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/VisibleOverlays.h"

namespace {

// Two screens each build one titled button when their view loads, and the test reaches those
// buttons through the driver by title. Tapping the root's button creates the detail screen, stores
// it in `detail` and pushes it; tapping the detail's button shows an alert with that screen as its
// delegate. The answer returns through clickedButtonAtIndex, which records the index and pops the
// screen when it is 1.
std::shared_ptr<UIButton> addButton(UIView& parent, const std::string& title, CGFloat y) {
  auto button = UIButton::buttonWithType(UIButtonType::System);
  button->setTitle(title, UIControlState::Normal);
  button->setFrame({{20, y}, {200, 44}});
  parent.addSubview(button);
  return button;
}

class DetailScreen : public UIViewController, public UIAlertViewDelegate {
 public:
  // Stays -1 until an alert is answered, so the test's check for 1 cannot pass by default.
  int answeredIndex = -1;
  void viewDidLoad() override {
    UIViewController::viewDidLoad();
    // The button sits in this screen's own view and keeps the closure, so capturing a shared_ptr
    // here would make a cycle that keeps the screen alive.
    auto weak = weakSelf<DetailScreen>();
    addButton(*view(), "删除", 100)->addAction(UIControlEvents::TouchUpInside, [weak](UIControl&) {
      if (auto self = weak.lock()) {
        auto alert = UIView::make<UIAlertView>("提示", "确定删除吗？",
                                               std::weak_ptr<UIAlertViewDelegate>(self), "取消",
                                               std::vector<std::string>{"确定"});
        alert->show();
      }
    });
  }
  void clickedButtonAtIndex(UIAlertView&, int buttonIndex) override {
    answeredIndex = buttonIndex;
    // "确定" arrives as index 1; any other index is recorded but leaves the screen pushed.
    if (buttonIndex == 1) navigationController()->popViewControllerAnimated(true);
  }
};

class RootScreen : public UIViewController {
 public:
  // Keeps the detail screen alive after the pop, so the test can still read its answeredIndex.
  std::shared_ptr<DetailScreen> detail;
  void viewDidLoad() override {
    UIViewController::viewDidLoad();
    auto weak = weakSelf<RootScreen>();
    addButton(*view(), "下一页", 100)
        ->addAction(UIControlEvents::TouchUpInside, [weak](UIControl&) {
          if (auto self = weak.lock()) {
            self->detail = std::make_shared<DetailScreen>();
            self->navigationController()->pushViewController(self->detail, true);
          }
        });
  }
};

class NavigationScenario : public testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so an alert left showing does not carry over
  // into the next test.
  void TearDown() override { platform::AlertOverlayView::resetForTesting(); }
};

TEST_F(NavigationScenario, PushAnswerAnAlertByItsTitleAndPopBack) {
  auto window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
  auto root = std::make_shared<RootScreen>();
  auto navigation = UINavigationController::initWithRootViewController(root);
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
  platform::UIDriver driver(window);

  ASSERT_TRUE(driver.tap("下一页")) << "the root shows its button";
  ASSERT_TRUE(driver.waitForText("删除", 2));
  EXPECT_EQ(navigation->topViewController(), root->detail);
  EXPECT_FALSE(driver.tap("下一页")) << "the root's button is no longer on screen";

  ASSERT_TRUE(driver.tap("删除"));
  ASSERT_TRUE(driver.waitForText("确定删除吗？", 2));
  ASSERT_TRUE(driver.tap("确定"));
  // The pop is animated, so the driver settles before the navigation stack is checked.
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(root->detail->answeredIndex, 1);
  EXPECT_EQ(navigation->topViewController(), root);
  EXPECT_TRUE(driver.waitForText("下一页", 2));
  EXPECT_TRUE(visibleOverlaysOfType<UIAlertView>().empty());
}

}  // namespace
