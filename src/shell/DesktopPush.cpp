/*
 * Answers the application's request for remote notifications, if it made one: with a device token
 * when the server is the demo one, with an error otherwise. The token is read back from the
 * keychain as hex, or drawn at random and stored there when no usable one is kept.
 */
#include "shell/DesktopPush.h"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIApplication.h"

namespace shell {
namespace {

constexpr std::size_t kTokenBytes = 32;

// Takes exactly 64 hex digits, lowercase only, and gives nothing for other text. Two digits make a
// byte: 3f is 3 * 16 + 15 = 63.
std::optional<std::vector<std::uint8_t>> fromHex(const std::string& text) {
  if (text.size() != 2 * kTokenBytes) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

// The installation's demo token: kept in the keychain once made.
std::vector<std::uint8_t> demoDeviceToken() {
  if (auto kept = platform::Keychain::read(kDemoPushKeychainService, kDemoPushKeychainAccount)) {
    // Kept text that does not decode falls through to a fresh token, stored under the same names.
    if (auto token = fromHex(*kept)) return *token;
  }
  std::random_device device;
  // Drawn as int because the standard distribution does not allow 8-bit types.
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<std::uint8_t> token;
  for (std::size_t i = 0; i < kTokenBytes; ++i)
    token.push_back(static_cast<std::uint8_t>(byte(device)));
  if (!platform::Keychain::store(kDemoPushKeychainService, kDemoPushKeychainAccount,
                                 platform::crypto::hexString(token))) {
    platform::log("demo push: the device token could not be kept; this session makes its own");
  }
  return token;
}

}  // namespace

void answerPushRegistration(bool demoServer) {
  auto app = UIApplication::sharedApplication();
  if (!app->hasRequestedRemoteNotifications()) return;
  if (demoServer) {
    app->deliverDeviceToken(demoDeviceToken());
  } else {
    app->failToRegisterForRemoteNotifications(kNoPushServiceError);
  }
}

}  // namespace shell
