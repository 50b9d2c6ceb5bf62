#include "payments/RSADataSigner.h"

#include <filesystem>
#include <utility>

#include "net/TLURICode.h"
#include "payments/PemText.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

namespace {

constexpr std::string_view kBeginMarker = "-----BEGIN PRIVATE KEY-----";
constexpr std::string_view kEndMarker = "-----END PRIVATE KEY-----";
constexpr std::size_t kLineLength = 79;

OrderKeyPreparer& orderKeyPreparer() {
  static OrderKeyPreparer preparer;
  return preparer;
}

}  // namespace

RSADataSigner::RSADataSigner(std::string privateKey) : privateKey_(privateKey) {
  platform::crypto::wipe(privateKey);
}

RSADataSigner::~RSADataSigner() {
  platform::crypto::wipe(privateKey_);
}

std::string RSADataSigner::formatPrivateKey(std::string_view key) {
  return payments::pemText(key, kBeginMarker, kEndMarker, kLineLength);
}

std::string RSADataSigner::urlEncodedString(std::string_view text) {
  return TLURICode::escapeURIComponent(text).value_or(std::string());
}

std::optional<std::string> RSADataSigner::signString(std::string_view text) const {
  // A PEM file is used as it is; the service's one-line key is wrapped first.
  std::string pem = privateKey_.find("-----BEGIN") != std::string::npos
                        ? privateKey_
                        : formatPrivateKey(privateKey_);
  std::optional<platform::crypto::Bytes> signature;
  if (!privateKey_.empty() && platform::crypto::isValidRsaPrivateKey(pem)) {
    signature = platform::crypto::rsaSha1Sign(pem, text);
  } else {
    platform::log(kKeyErrorLogLine);
  }
  platform::crypto::wipe(pem);
  if (!signature) return std::nullopt;
  return urlEncodedString(platform::crypto::base64Encode(*signature));
}

RSADataSigner createOrderSigner() {
  const std::string file = platform::Settings::shared().paymentPrivateKeyFile();
  std::string key;
  if (!file.empty() && !platform::readFile(file, key)) key.clear();
  return RSADataSigner(std::move(key));
}

void setOrderKeyPreparer(OrderKeyPreparer preparer) {
  orderKeyPreparer() = std::move(preparer);
}

void whenOrderKeyReady(std::function<void()> ready) {
  if (const auto& preparer = orderKeyPreparer()) return preparer(std::move(ready));
  ready();
}
