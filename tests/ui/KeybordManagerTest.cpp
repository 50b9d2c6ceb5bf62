#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLAppDelegate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIWindow.h"
#include "ui/KeybordManager.h"

namespace {

// The manager lives for the process, so its bar joins the window of the
// first test that asks for it; the window must exist before that.
class KeybordManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::Keyboard::shared();  // follows text inputs from now on
    app = std::make_shared<TLAppDelegate>();
    window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
    window->makeKeyAndVisible();
    app->setWindow(window);
    UIApplication::sharedApplication()->setDelegate(app);
    field = UIView::make<UITextField>(CGRectMake(10, 100, 200, 30));
    window->addSubview(field);
  }

  void announce(const nlohmann::json& info = nullptr) {
    NSNotificationCenter::defaultCenter().postNotificationName(
        KeybordManager::kWillShowNotification, field, info);
  }
  // Lets the platform keyboard show or hide and finish moving.
  static void settle() { platform::RunLoop::main().advance(1); }

  std::shared_ptr<TLAppDelegate> app;
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UITextField> field;
};

TEST_F(KeybordManagerTest, OneBarBelowTheScreenThatIgnoresScreensUntilStarted) {
  auto manager = KeybordManager::sharedKeybordManager();
  EXPECT_EQ(KeybordManager::sharedKeybordManager(), manager);
  int bars = 0;
  for (const auto& v : window->subviews()) bars += v == manager->toolBar() ? 1 : 0;
  EXPECT_EQ(bars, 1);
  const CGFloat screenHeight = UIScreen::mainScreen()->bounds().size.height;
  EXPECT_EQ(manager->toolBar()->frame().origin.y, screenHeight);
  EXPECT_EQ(manager->toolBar()->frame().size.height, 40);

  manager->shouldShowBar(true);
  announce();
  ASSERT_TRUE(field->becomeFirstResponder());
  settle();
  EXPECT_EQ(manager->textField(), nullptr);
  EXPECT_EQ(manager->toolBar()->frame().origin.y, screenHeight);
  field->resignFirstResponder();
  settle();
}

TEST_F(KeybordManagerTest, StartedItFollowsTheKeyboardAndOnlyAnnouncedFields) {
  auto manager = KeybordManager::sharedKeybordManager();
  manager->startNotification();
  const CGFloat screenHeight = UIScreen::mainScreen()->bounds().size.height;
  std::vector<nlohmann::json> posted;
  auto listener = std::make_shared<NSObject>();
  for (const char* name :
       {KeybordManager::kCancelNotification, KeybordManager::kConfimNotification}) {
    NSNotificationCenter::defaultCenter().addObserver(
        listener, name, [&posted](const NSNotification& n) { posted.push_back(n.userInfo()); });
  }

  // No field announced: the bar rides up hidden even with the flag on.
  manager->shouldShowBar(true);
  ASSERT_TRUE(field->becomeFirstResponder());
  settle();
  EXPECT_TRUE(manager->toolBar()->isHidden());
  EXPECT_EQ(manager->toolBar()->frame().origin.y, screenHeight - platform::Keyboard::kHeight - 40);
  field->resignFirstResponder();
  settle();
  EXPECT_EQ(manager->toolBar()->frame().origin.y, screenHeight);
  EXPECT_TRUE(manager->showsBar());  // back on after the keyboard hid

  // Announced with a root object: the bar shows, "完成" tells and resigns.
  announce({{"data", {{"keyboardRootObject", "feedback"}}}});
  ASSERT_TRUE(field->becomeFirstResponder());
  settle();
  EXPECT_FALSE(manager->toolBar()->isHidden());
  manager->confimAction();
  EXPECT_FALSE(field->isFirstResponder());
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0][KeybordManager::kRootObjectKey], "feedback");
  settle();
  EXPECT_TRUE(manager->toolBar()->isHidden());
  EXPECT_EQ(manager->textField(), nullptr);

  // "取消" with no root object posts nothing but still closes the keyboard.
  announce();
  ASSERT_TRUE(field->becomeFirstResponder());
  settle();
  manager->cancelAction();
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(posted.size(), 1u);
  settle();
  manager->stopNotification();
}

}  // namespace
