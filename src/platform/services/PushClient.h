// PushClient: the outside push service's client as the app frame calls it,
// here a recorder: it notes each call for tests and the UI driver, answers
// alias requests on the next pass of the run loop, and lets them feed a
// push as if it had arrived from the service.
//
// Ownership: one shared instance (a platform::SharedObject), made on first
// use. Thread: main.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSObject.h"
#include "platform/services/ServiceCallLog.h"

// The kinds of alert the app asks for (the phone's notification types).
enum PushNotificationType : unsigned {
  PushNotificationTypeBadge = 1u << 0,
  PushNotificationTypeSound = 1u << 1,
  PushNotificationTypeAlert = 1u << 2,
};

class PushClient : public NSObject {
 public:
  // The service's answer: 0 when the alias was set.
  using AliasCallback = std::function<void(int responseCode, const std::string& alias)>;

  static std::shared_ptr<PushClient> shared();

  // Also asks the application to register for remote notifications.
  void registerForRemoteNotificationTypes(unsigned types);
  void startWithLaunchOptions(const nlohmann::json& launchOptions);
  void registerDeviceToken(const std::vector<std::uint8_t>& deviceToken);
  // `callback` hears the answer on the next pass of the run loop, unless
  // the client was reset in between.
  void setAlias(const std::string& alias, AliasCallback callback);
  void handleRemoteNotification(const nlohmann::json& payload);

  // What the app has asked, in order, e.g. "setAlias(alice)".
  const std::vector<std::string>& callsForTesting() const { return log_.calls(); }
  const std::string& aliasForTesting() const { return alias_; }
  // The code later alias requests are answered with (default 0).
  void setAliasResponseCodeForTesting(int code) { aliasResponseCode_ = code; }
  // A push arriving from the service: the application's delegate hears it.
  static void receiveRemoteNotificationForTesting(const nlohmann::json& payload);

 private:
  platform::ServiceCallLog log_;
  std::string alias_;
  int aliasResponseCode_ = 0;
};
