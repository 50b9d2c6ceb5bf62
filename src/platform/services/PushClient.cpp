/*
 * Notes each client call as text and remembers the last alias that was accepted. Registration and
 * test pushes are passed on to the shared application, while an alias request is decided at once
 * and answered later through performAfterDelay().
 */
#include "platform/services/PushClient.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIApplication.h"

namespace {
std::string hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const auto b : bytes) {
    // The high half comes first, so the byte 0xA7 becomes "a7".
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}
}  // namespace

std::shared_ptr<PushClient> PushClient::shared() {
  static platform::SharedObject<PushClient> slot({.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

void PushClient::registerForRemoteNotificationTypes(unsigned types) {
  log_.record("registerForRemoteNotificationTypes", std::to_string(types));
  UIApplication::sharedApplication()->registerForRemoteNotifications();
}

void PushClient::startWithLaunchOptions(const nlohmann::json& launchOptions) {
  // Missing options are logged as empty parentheses rather than as the text "null".
  log_.record("startWithLaunchOptions", launchOptions.is_null() ? "" : launchOptions.dump());
}

void PushClient::registerDeviceToken(const std::vector<std::uint8_t>& deviceToken) {
  log_.record("registerDeviceToken", hex(deviceToken));
}

void PushClient::setAlias(const std::string& alias, AliasCallback callback) {
  log_.record("setAlias", alias);
  // The code is copied now, so changing it before the callback runs does not alter this answer. A
  // code other than 0 leaves the former alias in place.
  const int code = aliasResponseCode_;
  if (code == 0) alias_ = alias;
  if (!callback) return;
  performAfterDelay(0, [callback = std::move(callback), code, alias] { callback(code, alias); });
}

void PushClient::handleRemoteNotification(const nlohmann::json& payload) {
  log_.record("handleRemoteNotification", payload.dump());
}

void PushClient::receiveRemoteNotificationForTesting(const nlohmann::json& payload) {
  UIApplication::sharedApplication()->deliverRemoteNotification(payload);
}
