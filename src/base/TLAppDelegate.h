// TLAppDelegate: the application's delegate. At launch it builds the window
// (screen bounds, black), the root controller inside the window's
// navigation controller (its bar hidden), records the launch, registers
// for remote notifications, and keeps the pending push payload under
// "pushMessageKey" for the root to route; it stores the push device token,
// runs the activation steps (automatic login, version check, map kit,
// badge 0) and hands the payment service's return addresses to the payment
// client. It never decides which screen a payload opens.
//
// The root controller and the subsystems that sit above this low target
// come in through the screen table (the root is made by name,
// kRootScreenName) and through hooks() (launch record, network, user
// manager, version check); until a subsystem installs its hook the
// delegate uses a stub: no network name means no automatic login, no user,
// a version check that does nothing.
//
// Ownership: shared; the platform application owns it as its delegate; it
// owns the window, which owns the controllers. Thread: main.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/TLImageSwitch.h"
#include "base/TLScreenNames.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIResponder.h"

class UIViewController;
class UIWindow;

// The user-defaults keys and the notification of this class.
inline constexpr const char* kTLPushMessageKey = "pushMessageKey";
inline constexpr const char* kTLDeviceTokenKey = "deviceToken";
inline constexpr const char* kTLPushMessageValueNotification = "push_message_value_notification";
// The one notification action the delegate knows, and its log line.
inline constexpr const char* kTLAcceptActionIdentifier = "ACCEPT_IDENTIFIER";
inline constexpr const char* kTLAcceptActionLog = "ACCEPT_IDENTIFIER is clicked";

// The user the user manager holds, as far as the delegate reads it.
struct TLLoginUser {
  std::string userName;
  std::string phoneNumber;
};

// What the subsystems above the delegate install. Each empty hook is a stub.
struct TLAppDelegateHooks {
  // Records the launch and calls back with whether it is the first one.
  std::function<void(std::function<void(bool firstLaunch)>)> launchDidFinished;
  // "wifi", "2g,3g", or empty without a network.
  std::function<std::string()> networkTypeName;
  std::function<bool()> isNeedAutoLogin;
  std::function<std::optional<TLLoginUser>()> currentLoginUser;
  std::function<void()> autoLogin;
  std::function<void()> checkVersion;
};

class TLAppDelegate : public UIResponder, public UIApplicationDelegate, public TLImageSwitch {
 public:
  // The class name the root controller is registered under in the screen
  // table; without one the window's stack starts on a plain controller.
  static constexpr const char* kRootScreenName = talvenor::screen::kTLRootViewController;
  static constexpr const char* kPaymentResultHost = "safepay";
  static constexpr const char* kAuthResultHost = "platformapi";

  // The application's delegate when it is a TLAppDelegate, else none.
  static std::shared_ptr<TLAppDelegate> shared();
  // Process-wide; installed before launch. resetHooksForTesting() empties them.
  static TLAppDelegateHooks& hooks();
  static void resetHooksForTesting();

  ~TLAppDelegate() override;

  bool didFinishLaunchingWithOptions(UIApplication& application,
                                     const nlohmann::json& options) override;
  void didRegisterForRemoteNotificationsWithDeviceToken(
      UIApplication& application, const std::vector<std::uint8_t>& deviceToken) override;
  void didFailToRegisterForRemoteNotificationsWithError(UIApplication& application,
                                                        const std::string& error) override;
  void didReceiveRemoteNotificationWithCompletion(
      UIApplication& application, const nlohmann::json& userInfo,
      const FetchCompletionHandler& completion) override;
  // Registration declares no categories, so no action reaches this on the
  // phone either: it logs the accept action and completes.
  void handleActionWithIdentifier(UIApplication& application, const std::string& identifier,
                                  const nlohmann::json& userInfo,
                                  platform::OneShot<void()> completionHandler) override;
  // Nothing to do: the app schedules no local notification, and whatever
  // the user allowed, the push client is already registered.
  void didReceiveLocalNotification(UIApplication&, const UILocalNotification&) override {}
  void didRegisterUserNotificationSettings(UIApplication&,
                                           const UIUserNotificationSettings&) override {}
  void applicationDidBecomeActive(UIApplication& application) override;
  void applicationWillResignActive(UIApplication& application) override;
  bool openURL(UIApplication& application, const std::string& url,
               const std::string& sourceApplication, const nlohmann::json& annotation) override;

  // Logs in again silently when there is a network, the user asked to stay
  // logged in and a user with a name is held.
  void autoLogin();

  const std::shared_ptr<UIWindow>& window() const { return window_; }
  void setWindow(std::shared_ptr<UIWindow> window) { window_ = std::move(window); }
  // Typed as the platform's controller so the frame can put its own root here.
  const std::shared_ptr<UIViewController>& rootVC() const { return rootVC_; }
  void setRootVC(std::shared_ptr<UIViewController> controller) { rootVC_ = std::move(controller); }

  // Whether list pull-down headers show their arrow; yes from launch until
  // a screen decides otherwise.
  bool imageYesOrNo() const override { return imageYesOrNo_; }
  void setImageYesOrNo(bool show) { imageYesOrNo_ = show; }

  // The token's bytes as lower-case hexadecimal, two digits a byte.
  static std::string deviceTokenText(const std::vector<std::uint8_t>& deviceToken);

 private:
  void setupSubViews();
  void registerPushService();

  std::shared_ptr<UIWindow> window_;
  std::shared_ptr<UIViewController> rootVC_;
  bool imageYesOrNo_ = true;
};
