// The application object, the screen and the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "support/UIApplicationTestApi.h"

namespace {

// Notes each delegate call into a journal shared with a notification observer.
struct JournalDelegate : UIResponder, UIApplicationDelegate {
  explicit JournalDelegate(std::vector<std::string>& j) : journal(j) {}
  bool didFinishLaunchingWithOptions(UIApplication&, const nlohmann::json& options) override {
    journal.push_back("didFinishLaunching " + options.dump());
    return true;
  }
  void applicationDidBecomeActive(UIApplication&) override { journal.push_back("didBecomeActive"); }
  void applicationWillResignActive(UIApplication&) override {
    journal.push_back("willResignActive");
  }
  void applicationDidEnterBackground(UIApplication&) override {
    journal.push_back("didEnterBackground");
  }
  void applicationWillEnterForeground(UIApplication&) override {
    journal.push_back("willEnterForeground");
  }
  void applicationWillTerminate(UIApplication&) override { journal.push_back("willTerminate"); }
  void didRegisterForRemoteNotificationsWithDeviceToken(
      UIApplication&, const std::vector<std::uint8_t>& token) override {
    journal.push_back("token of " + std::to_string(token.size()));
  }
  void didFailToRegisterForRemoteNotificationsWithError(UIApplication&,
                                                        const std::string& error) override {
    journal.push_back("token failed: " + error);
  }
  void didReceiveRemoteNotification(UIApplication&, const nlohmann::json& userInfo) override {
    journal.push_back("remote " + userInfo.dump());
  }
  bool openURL(UIApplication&, const std::string& url, const std::string& source,
               const nlohmann::json&) override {
    journal.push_back("opened by " + source + ": " + url);
    return url.starts_with("talvenor:");
  }
  std::vector<std::string>& journal;
};

struct ApplicationObserver : NSObject {};

class Application : public testing::Test {
 protected:
  void SetUp() override {
    app = UIApplication::sharedApplication();
    delegate = std::make_shared<JournalDelegate>(journal);
    app->setDelegate(delegate);
    NSNotificationCenter::defaultCenter().addObserver(observer, "",
                                                      [this](const NSNotification& n) {
                                                        EXPECT_EQ(n.object(), app);
                                                        journal.push_back("N:" + n.name());
                                                      });
  }

  std::vector<std::string> take() { return std::exchange(journal, {}); }

  std::vector<std::string> journal;
  std::shared_ptr<UIApplication> app;
  std::shared_ptr<JournalDelegate> delegate;
  std::shared_ptr<ApplicationObserver> observer = std::make_shared<ApplicationObserver>();
};

}  // namespace

TEST_F(Application, LifeCycleTellsTheDelegateBeforePostingEachNotification) {
  EXPECT_EQ(app->applicationState(), UIApplicationState::Inactive);
  EXPECT_TRUE(app->launchWithOptions(nlohmann::json::object()));
  EXPECT_EQ(app->applicationState(), UIApplicationState::Active);
  EXPECT_EQ(take(), (std::vector<std::string>{
                        "didFinishLaunching {}",
                        std::string("N:") + UIApplicationDidFinishLaunchingNotification,
                        "didBecomeActive",
                        std::string("N:") + UIApplicationDidBecomeActiveNotification,
                    }));

  app->enterBackground();
  EXPECT_EQ(app->applicationState(), UIApplicationState::Background);
  EXPECT_EQ(take(), (std::vector<std::string>{
                        "willResignActive",
                        std::string("N:") + UIApplicationWillResignActiveNotification,
                        "didEnterBackground",
                        std::string("N:") + UIApplicationDidEnterBackgroundNotification,
                    }));
  app->enterBackground();  // already there
  EXPECT_TRUE(take().empty());

  app->enterForeground();
  EXPECT_EQ(app->applicationState(), UIApplicationState::Active);
  EXPECT_EQ(take(), (std::vector<std::string>{
                        "willEnterForeground",
                        std::string("N:") + UIApplicationWillEnterForegroundNotification,
                        "didBecomeActive",
                        std::string("N:") + UIApplicationDidBecomeActiveNotification,
                    }));

  app->resignActive();
  EXPECT_EQ(app->applicationState(), UIApplicationState::Inactive);
  app->becomeActive();
  UIApplicationTestApi(*app).receiveMemoryWarning();
  app->terminate();
  EXPECT_EQ(take(), (std::vector<std::string>{
                        "willResignActive",
                        std::string("N:") + UIApplicationWillResignActiveNotification,
                        "didBecomeActive",
                        std::string("N:") + UIApplicationDidBecomeActiveNotification,
                        std::string("N:") + UIApplicationDidReceiveMemoryWarningNotification,
                        "willTerminate",
                        std::string("N:") + UIApplicationWillTerminateNotification,
                    }));
}

TEST_F(Application, RemoteNotificationsAndIncomingAddressesReachTheDelegate) {
  EXPECT_FALSE(app->hasRequestedRemoteNotifications());
  app->registerForRemoteNotifications();
  EXPECT_TRUE(app->hasRequestedRemoteNotifications());
  app->deliverDeviceToken(std::vector<std::uint8_t>(32, 0xAB));
  app->failToRegisterForRemoteNotifications("no service");
  app->deliverRemoteNotification({{"aps", {{"alert", "新消息"}}}});
  EXPECT_TRUE(app->deliverOpenURL("talvenor://pay?result=9000", "com.pay.client", nullptr));
  EXPECT_FALSE(app->deliverOpenURL("other://x", "", nullptr));
  EXPECT_EQ(take(),
            (std::vector<std::string>{
                "token of 32", "token failed: no service", R"(remote {"aps":{"alert":"新消息"}})",
                "opened by com.pay.client: talvenor://pay?result=9000", "opened by : other://x"}));
}

TEST_F(Application, OnlyWebAddressesLeaveTheApp) {
  std::vector<std::string> shown;
  app->setURLHandler([&](const std::string& url) { shown.push_back(url); });
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"http://example.com/a", true},
      {"https://example.com/b?c=d", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"tel:10086", false},
      {"mailto:someone@example.com", false},
      {"chatapp://dl/chat", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"example.com", false},
      {"", false},
      {"://nothing", false},
      {"ht tp://x", false},
      // No host, a blank, a host outside ASCII: no address to open.
      {"http:foo", false},
      {"http://exa mple.com/", false},
      {"http://例子.测试/", false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    EXPECT_EQ(app->openURL(c.url), c.opens) << c.url;
    if (c.opens) expected.push_back(c.url);
  }
  EXPECT_EQ(app->openedURLsForTesting(), expected);
  EXPECT_EQ(shown, expected);
}

TEST_F(Application, WithoutAHandlerAnOpenedAddressIsLoggedWithoutCredentialsOrQuery) {
  static std::vector<std::string> lines;
  lines.clear();
  platform::setLogSinkForTesting([](std::string_view line) { lines.emplace_back(line); });
  app->openURL("https://user:secret@example.com/pay?token=abc#x");
  app->openURL("http://example.com/plain");
  platform::setLogSinkForTesting(nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].find("secret"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("abc"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("https://example.com/pay"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("http://example.com/plain"), std::string::npos) << lines[1];
}

TEST_F(Application, KeyWindowAndWindowsAreTheShownWindowsThatStillExist) {
  EXPECT_EQ(app->keyWindow(), nullptr);
  auto main = UIView::make<UIWindow>(CGRectMake(0, 0, 100, 100));
  auto alert = UIView::make<UIWindow>(CGRectMake(0, 0, 100, 100));
  auto unshown = UIView::make<UIWindow>(CGRectMake(0, 0, 100, 100));
  EXPECT_TRUE(main->isHidden());
  alert->setWindowLevel(2000);
  alert->makeKeyAndVisible();
  main->makeKeyAndVisible();
  EXPECT_EQ(app->keyWindow(), main);
  EXPECT_EQ(app->windows(), (std::vector<std::shared_ptr<UIWindow>>{main, alert}));

  alert.reset();
  EXPECT_EQ(app->windows(), (std::vector<std::shared_ptr<UIWindow>>{main}));
  main.reset();
  EXPECT_EQ(app->keyWindow(), nullptr);
}

TEST_F(Application, TheRootViewControllerSlotCallsTheInstalledHook) {
  std::vector<std::string> installs;
  auto controller = std::make_shared<UIViewController>();  // the controller layer installs its hook
  const auto controllerLayersInstaller = UIWindow::rootViewControllerInstallerForTesting();
  UIWindow::setRootViewControllerInstaller(
      [&](UIWindow& window, const std::shared_ptr<UIViewController>& previous) {
        installs.push_back(std::string(window.rootViewController() ? "set" : "cleared") +
                           (previous ? " over another" : ""));
      });
  auto window = UIView::make<UIWindow>();
  window->setRootViewController(controller);
  window->setRootViewController(controller);  // same: no change
  window->setRootViewController(nullptr);
  EXPECT_EQ(installs, (std::vector<std::string>{"set", "cleared over another"}));
  UIWindow::setRootViewControllerInstaller(controllerLayersInstaller);
}

TEST_F(Application, StatusBarAndBadgeAreStoredValues) {
  app->setApplicationIconBadgeNumber(5);
  EXPECT_EQ(app->applicationIconBadgeNumber(), 5);
  EXPECT_FALSE(app->isStatusBarHidden());
  app->setStatusBarHidden(true);
  EXPECT_TRUE(app->isStatusBarHidden());
}

TEST(UIScreenAndDevice, ComeFromTheSettingsNeverFromThisMachine) {
  EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 375, 667));
  EXPECT_EQ(UIScreen::mainScreen()->scale(), 2);
  EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "9.3");
  EXPECT_EQ(UIDevice::currentDevice()->machineModel(), "iPhone8,1");
  EXPECT_EQ(UIDevice::currentDevice()->model(), "iPhone");
  EXPECT_EQ(UIDevice::currentDevice()->userInterfaceIdiom(), UIUserInterfaceIdiom::Phone);

  platform::Settings::setForTesting({{"screenWidth", 320},
                                     {"screenHeight", 568},
                                     {"screenScale", 3},
                                     {"systemVersion", "8.4"},
                                     {"deviceModel", "iPhone7,2"}});
  EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 320, 568));
  EXPECT_EQ(UIScreen::mainScreen()->scale(), 3);
  EXPECT_EQ(UIView::make<UIWindow>()->frame(), CGRectMake(0, 0, 320, 568));
  EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "8.4");
  EXPECT_EQ(UIDevice::currentDevice()->machineModel(), "iPhone7,2");
  platform::Settings::setForTesting(nlohmann::json::object());
}
