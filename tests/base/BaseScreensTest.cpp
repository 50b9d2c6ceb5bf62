// The least of the application frame: the delegate's window, the base
// screen's swipe back, and the tab bar requests of pushed screens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "base/TLSubViewController.h"
#include "base/TLTabBarControllerManager.h"
#include "base/TLViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"

namespace {

// Launches the application with a new delegate for each test and records every tab bar request as
// its name and whether it is animated.
class BaseScreensTest : public testing::Test {
 protected:
  void SetUp() override {
    // The delegate has to be in place before the launch, since the tests then expect the window to
    // be there on it.
    UIApplication::sharedApplication()->setDelegate(delegate);
    UIApplication::sharedApplication()->launchWithOptions(nlohmann::json::object());
    // The observer is a bare object that only owns the two registrations. The callbacks capture
    // the fixture, so their owner is a member and goes away with it.
    observer = std::make_shared<NSObject>();
    for (const char* name : {kTLShowTabBarNotification, kTLHideTabBarNotification}) {
      NSNotificationCenter::defaultCenter().addObserver(
          observer, name, [this](const NSNotification& note) {
            // A request that says nothing about animation is recorded as true, so a false in a
            // test proves that the sender asked for no animation.
            tabBarPosts.emplace_back(note.name(), note.userInfo().value("animation", true));
          });
    }
  }

  // Puts a navigation controller on the delegate's window and also hands it over as the root, so
  // both ways to reach it lead to the same stack.
  std::shared_ptr<UINavigationController> showInNavigation(
      const std::shared_ptr<UIViewController>& root) {
    auto navigation = UINavigationController::initWithRootViewController(root);
    delegate->window()->setRootViewController(navigation);
    delegate->setRootVC(navigation);
    return navigation;
  }

  std::shared_ptr<TLAppDelegate> delegate = std::make_shared<TLAppDelegate>();
  std::shared_ptr<NSObject> observer;
  std::vector<std::pair<std::string, bool>> tabBarPosts;
};

TEST_F(BaseScreensTest, LaunchMakesAKeyBlackWindowOfTheScreen) {
  EXPECT_EQ(TLAppDelegate::shared(), delegate);
  const auto window = delegate->window();
  ASSERT_TRUE(window);
  EXPECT_EQ(UIApplication::sharedApplication()->keyWindow(), window);
  EXPECT_EQ(window->frame(), UIScreen::mainScreen()->bounds());
  // The colour may be null, so this stops the test before the lines below read its parts.
  ASSERT_TRUE(window->backgroundColor());
  EXPECT_DOUBLE_EQ(window->backgroundColor()->red(), 0);
  EXPECT_DOUBLE_EQ(window->backgroundColor()->alpha(), 1);
}

TEST_F(BaseScreensTest, RightSwipePopsAPushedScreenAndLeavesARootAlone) {
  auto root = std::make_shared<TLViewController>();
  auto navigation = showInNavigation(root);
  platform::UIDriver driver;

  // The only screen is swiped first: the stack must keep its root, as popping it would leave
  // nothing to show.
  ASSERT_TRUE(driver.swipe(platform::UIDriver::Direction::Right));
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(navigation->viewControllers().size(), 1u);

  auto pushed = std::make_shared<TLViewController>();
  navigation->pushViewController(pushed, false);
  // Reading the view also loads it. The grey is 0xf5, or 245 of 255, about 0.96.
  EXPECT_DOUBLE_EQ(pushed->view()->backgroundColor()->green(), 0xf5 / 255.0);
  // The left swipe comes before the right one because the right one removes the screen that both
  // are tried on.
  ASSERT_TRUE(driver.swipe(platform::UIDriver::Direction::Left));
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(navigation->topViewController(), pushed) << "only a right swipe goes back";
  ASSERT_TRUE(driver.swipe(platform::UIDriver::Direction::Right));
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(BaseScreensTest, SwipeOutsideANavigationControllerDoesNothing) {
  auto screen = std::make_shared<TLViewController>();
  // The screen is the window's root with no navigation controller around it, so the swipe is
  // recognised but has no stack to pop.
  delegate->window()->setRootViewController(screen);
  platform::UIDriver driver;
  ASSERT_TRUE(driver.swipe(platform::UIDriver::Direction::Right));
  EXPECT_EQ(delegate->window()->rootViewController(), screen);
}

TEST_F(BaseScreensTest, PushedScreenHidesTheTabBarWhileItShows) {
  auto navigation = showInNavigation(std::make_shared<TLViewController>());
  // This starts the count at zero, so the sizes 1 and 2 below belong to the push and the pop
  // alone.
  ASSERT_TRUE(tabBarPosts.empty()) << "a plain screen asks nothing";

  navigation->pushViewController(std::make_shared<TLSubViewController>(), false);
  ASSERT_EQ(tabBarPosts.size(), 1u);
  // The false means that the bar goes at once, without animation.
  EXPECT_EQ(tabBarPosts[0], std::make_pair(std::string(kTLHideTabBarNotification), false));

  navigation->popViewControllerAnimated(false);
  ASSERT_EQ(tabBarPosts.size(), 2u);
  EXPECT_EQ(tabBarPosts[1], std::make_pair(std::string(kTLShowTabBarNotification), false));
}

}  // namespace
