// UIApplication: the running app as the system sees it: its delegate, its
// life-cycle state, windows, badge, status bar, and the way out to other
// apps (openURL).
//
// The desktop shell and the UI driver move the life cycle with the driver
// functions (launchWithOptions, enterBackground …); each calls the delegate
// first, then posts the matching notification, in the phone's order.
//
// Ownership: one process-wide instance (sharedApplication, a
// platform::SharedObject that ends first), which owns its delegate and refers
// to its windows weakly; when it ends, it lets its delegate go at once.
// Thread: main.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIResponder.h"

class UIWindow;

// The launch options' entry that holds the remote notification the app was
// opened from.
inline constexpr const char* UIApplicationLaunchOptionsRemoteNotificationKey =
    "UIApplicationLaunchOptionsRemoteNotificationKey";

enum class UIApplicationState { Active, Inactive, Background };

// The life-cycle notifications, posted by the application after its delegate has heard the event.
inline constexpr const char* UIApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* UIApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* UIApplicationWillTerminateNotification =
    "UIApplicationWillTerminateNotification";
inline constexpr const char* UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

class UIApplication : public UIResponder {
 public:
  static std::shared_ptr<UIApplication> sharedApplication();

  UIApplication();
  ~UIApplication() override;

  std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate);
  // The delegate, when it is a responder.
  std::shared_ptr<UIResponder> nextResponder() const override;

  // --- life cycle (driven by the shell and the UI driver) ---
  // Finishes launching, then becomes active; returns the delegate's answer.
  bool launchWithOptions(const nlohmann::json& options);
  void becomeActive();
  void resignActive();
  // Resigns active first when active.
  void enterBackground();
  // Then becomes active.
  void enterForeground();
  void terminate();
  // The delegate hears it through its form with a completion.
  void deliverRemoteNotification(const nlohmann::json& userInfo);
  // What the delegate completed the last delivery with, if it had completed
  // by the time it returned.
  std::optional<UIBackgroundFetchResult> lastFetchResultForTesting() const {
    return lastFetchResult_;
  }
  // Another app opens this one with `url`; the delegate's answer.
  bool deliverOpenURL(const std::string& url, const std::string& sourceApplication,
                      const nlohmann::json& annotation);
  UIApplicationState applicationState() const { return state_; }

  // --- remote notifications ---
  void registerForRemoteNotifications();
  bool hasRequestedRemoteNotifications() const { return remoteNotificationsRequested_; }
  // The push service's answer to the registration.
  void deliverDeviceToken(const std::vector<std::uint8_t>& token);
  void failToRegisterForRemoteNotifications(const std::string& error);

  // --- windows ---
  std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_.lock(); }
  // Windows that have been shown and still exist, by level, then in the order shown.
  std::vector<std::shared_ptr<UIWindow>> windows() const;

  // --- opening other apps ---
  // Only web addresses (http or https with a host, read by NSURL::URLWithString)
  // leave the app; anything else is refused.
  bool openURL(const std::string& url);
  // Where opened addresses go: the desktop shell shows them; the default logs.
  using URLHandler = std::function<void(const std::string& url)>;
  void setURLHandler(URLHandler handler);
  const std::vector<std::string>& openedURLsForTesting() const { return openedURLs_; }

  // --- chrome ---
  int applicationIconBadgeNumber() const { return badgeNumber_; }
  void setApplicationIconBadgeNumber(int number) { badgeNumber_ = number; }
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden, bool animated = false);
  // 20 points tall at the top of the screen; empty when hidden.
  CGRect statusBarFrame() const;

 private:
  friend class UIWindow;
  friend class UIApplicationTestApi;
  void setKeyWindow(const std::shared_ptr<UIWindow>& window);
  void registerWindow(const std::shared_ptr<UIWindow>& window);
  void post(std::string_view name);

  std::shared_ptr<UIApplicationDelegate> delegate_;
  UIApplicationState state_ = UIApplicationState::Inactive;
  std::weak_ptr<UIWindow> keyWindow_;
  std::vector<std::weak_ptr<UIWindow>> windows_;
  URLHandler urlHandler_;
  std::vector<std::string> openedURLs_;
  int badgeNumber_ = 0;
  bool statusBarHidden_ = false;
  bool remoteNotificationsRequested_ = false;
  std::optional<UIBackgroundFetchResult> lastFetchResult_;
};
