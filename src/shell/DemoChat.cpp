/*
 * Prepares the chat and the position of a demo session. installDemoChat first settles the
 * password, then has the peer script built for the server's address and hands it to the messaging
 * service; the server must already have its port. The password setting stays in place even when
 * the script turns out unreadable.
 */
#include "shell/DemoChat.h"

#include <random>

#include <nlohmann/json.hpp>

#include "demo-server/DemoChat.h"
#include "demo-server/DemoServer.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/CLGeocoder.h"
#include "platform/services/CLLocationManager.h"
#include "platform/services/IMService.h"

namespace shell {
namespace {

std::string sixDigits() {
  std::random_device device;
  std::uniform_int_distribution<int> digit(0, 9);
  std::string password;
  // Digits are appended as characters, so leading zeros stay: draws of 0, 0, 7, 3, 1, 9 give
  // "007319".
  for (int i = 0; i < 6; ++i) password += static_cast<char>('0' + digit(device));
  return password;
}

// The installation's demo chat password: kept in the keychain once made.
std::string demoChatPassword() {
  if (auto kept = platform::Keychain::read(kDemoChatKeychainService, kDemoChatKeychainAccount)) {
    // A kept value of another length counts as none; a new one is made and stored under the same
    // names.
    if (kept->size() == 6) return *kept;
  }
  std::string password = sixDigits();
  // A failed store is only logged: the password is still returned, and the next start makes a
  // different one.
  if (!platform::Keychain::store(kDemoChatKeychainService, kDemoChatKeychainAccount, password)) {
    platform::log("demo chat: the chat password could not be kept; this session makes its own");
  }
  return password;
}

}  // namespace

bool installDemoChat(const demo::DemoServer& server) {
  // A password from the settings wins, and the keychain is then not touched.
  if (platform::Settings::shared().chatPassword().empty()) {
    platform::Settings::applyStartupValues(
        {{platform::Settings::kChatPassword, demoChatPassword()}});
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  const auto script =
      platform::json::parse(demo::chatPeerScript(demo::DemoServer::defaultDataDir(), base));
  // Valid JSON is not enough: "[]" parses but is refused, as the script must be an object.
  if (script.is_discarded() || !script.is_object()) {
    platform::log("demo chat: the customer-service script cannot be read");
    return false;
  }
  im::IMService::shared()->installPeerScript(script);
  return true;
}

void installDemoPosition() {
  CLLocationManager::setStandingLocation(
      CLLocation{CLLocationCoordinate2DMake(kDemoLatitude, kDemoLongitude), 10, 0});
  CLGeocoder::setPlaceName(kDemoAddress);
}

}  // namespace shell
