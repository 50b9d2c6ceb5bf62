// UIApplicationDelegate: the app's answers to the application's life-cycle
// events. Every function does nothing by default. The app's delegate
// usually also derives from UIResponder, which puts it at the end of the
// responder chain. The desktop shows no notification of its own, so it
// never chooses a notification's action, delivers a local notification or
// answers a notification settings registration.
//
// Ownership: the application keeps its delegate for as long as it is set.
// Thread: main.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/OneShot.h"

class UIApplication;

// What a delegate reports when it has handled a remote notification.
enum class UIBackgroundFetchResult { NewData, NoData, Failed };

// A notification the app scheduled on the device itself.
struct UILocalNotification {
  std::string alertBody;
};

// What the user allowed the app's notifications: the types (the push
// client's bit mask: badge 1, sound 2, alert 4) and the identifiers of the
// categories of actions registered with them.
struct UIUserNotificationSettings {
  unsigned types = 0;
  std::vector<std::string> categories;
};

class UIApplicationDelegate {
 public:
  virtual ~UIApplicationDelegate() = default;

  virtual bool didFinishLaunchingWithOptions(UIApplication&, const nlohmann::json& options);
  virtual void applicationDidBecomeActive(UIApplication&) {}
  virtual void applicationWillResignActive(UIApplication&) {}
  virtual void applicationDidEnterBackground(UIApplication&) {}
  virtual void applicationWillEnterForeground(UIApplication&) {}
  virtual void applicationWillTerminate(UIApplication&) {}
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(
      UIApplication&, const std::vector<std::uint8_t>& deviceToken);
  virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication&,
                                                                const std::string& error);
  virtual void didReceiveRemoteNotification(UIApplication&, const nlohmann::json& userInfo);
  // The form with a completion, which the application calls: the default
  // hands the payload to the form above and completes with no data. A
  // delegate calls `completion` once, before it returns.
  using FetchCompletionHandler = std::function<void(UIBackgroundFetchResult)>;
  virtual void didReceiveRemoteNotificationWithCompletion(UIApplication& application,
                                                          const nlohmann::json& userInfo,
                                                          const FetchCompletionHandler& completion);
  // The user chose the action `identifier` of a remote notification's
  // category. A delegate calls `completionHandler` when it has handled it;
  // the default only does that.
  virtual void handleActionWithIdentifier(UIApplication&, const std::string& identifier,
                                          const nlohmann::json& userInfo,
                                          platform::OneShot<void()> completionHandler);
  virtual void didReceiveLocalNotification(UIApplication&, const UILocalNotification&) {}
  // The answer to a registration for user notifications.
  virtual void didRegisterUserNotificationSettings(UIApplication&,
                                                   const UIUserNotificationSettings&) {}
  // Another app (a payment client) opens this one with an address; true
  // when the app handled it.
  virtual bool openURL(UIApplication&, const std::string& url, const std::string& sourceApplication,
                       const nlohmann::json& annotation);
};
