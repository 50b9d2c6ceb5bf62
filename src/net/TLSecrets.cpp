/*
 * Supplies two secrets through keptSecret(), which tries the setting, then the keychain, then the
 * map for this run, and makes random text only when all three have none. New text goes to the
 * keychain, and into the map only when storing fails, so that later calls still get the same text.
 */
#include "net/TLSecrets.h"

#include <map>
#include <random>
#include <string_view>

#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

namespace {

constexpr std::string_view kService = "talvenor.request-secrets";

// Secrets made for this run when the keychain could not keep them.
std::map<std::string, std::string>& runOnlySecrets() {
  static std::map<std::string, std::string> secrets;
  return secrets;
}

std::string randomText(std::size_t length) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  // Both ends of the range are included, hence size() - 1: with 62 characters the last valid index
  // is 61.
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string text(length, ' ');
  for (char& c : text) c = kAlphabet[pick(source)];
  return text;
}

// The account names the secret in both keychain and map. The length counts only for newly made
// text; a configured or kept secret is returned at whatever length it has.
std::string keptSecret(const std::string& configured, const std::string& account,
                       std::size_t length) {
  if (!configured.empty()) return configured;
  if (auto kept = platform::Keychain::read(kService, account)) return *kept;
  auto& runOnly = runOnlySecrets();
  if (auto it = runOnly.find(account); it != runOnly.end()) return it->second;
  std::string made = randomText(length);
  if (!platform::Keychain::store(kService, account, made)) {
    platform::log("the keychain cannot keep a request secret; one is used for this run only");
    runOnly[account] = made;
  }
  return made;
}

}  // namespace

std::string TLSecrets::deviceKeyPhrase() {
  return keptSecret(platform::Settings::shared().deviceKeyPhrase(), "deviceKeyPhrase",
                    kKeyPhraseLength);
}

std::string TLSecrets::listDigestSalt() {
  return keptSecret(platform::Settings::shared().listDigestSalt(), "listDigestSalt", kSaltLength);
}

std::optional<std::string> TLSecrets::configurationError() {
  const std::string phrase = platform::Settings::shared().deviceKeyPhrase();
  // An empty setting passes, because keptSecret() then falls back to a kept or made phrase. A
  // 7-byte setting gets the message and an 8-byte one does not.
  if (!phrase.empty() && phrase.size() < kMinimumKeyPhraseBytes) {
    return std::string("The setting \"") + platform::Settings::kDeviceKeyPhrase +
           "\" is shorter than 8 bytes; the device identifier needs at least 8. Set a longer "
           "phrase, or remove the setting to use one kept for this installation.";
  }
  return std::nullopt;
}

void TLSecrets::resetForTesting() {
  runOnlySecrets().clear();
}
