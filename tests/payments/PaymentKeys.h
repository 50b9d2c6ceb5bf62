// The payment tests' key pair for signed orders: made once for the program
// (with a second private key that does not match), written under the test
// home, and the settings that let the outside payment service's branch sign
// with it and the payment client check it.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "payments/OnlinePayManager.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"
#include "platform/services/OutsidePaymentClient.h"

namespace payments_test {

struct PaymentTestKeys {
  std::string privateFile, publicFile, otherPrivateFile;
};

inline const PaymentTestKeys& paymentTestKeys() {
  static const PaymentTestKeys made = [] {
    const auto dir = platform::AppFolders::tmp() / "payment-keys";
    std::filesystem::create_directories(dir);
    PaymentTestKeys k{(dir / "private.pem").string(), (dir / "public.pem").string(),
                      (dir / "other.pem").string()};
    const auto pair = platform::crypto::generateRsaKeyPair(2048);
    const auto other = platform::crypto::generateRsaKeyPair(2048);
    if (pair && other) {
      platform::writeFileAtomically(k.privateFile, pair->privateKeyPem);
      platform::writeFileAtomically(k.publicFile, pair->publicKeyPem);
      platform::writeFileAtomically(k.otherPrivateFile, other->privateKeyPem);
    }
    return k;
  }();
  return made;
}

// Settings for online payments that sign with `keyFile` and are checked with
// the pair's public key.
inline nlohmann::json onlinePaymentSettings(const std::string& keyFile) {
  return {{platform::Settings::kPaymentPartner, "2088000000000001"},
          {platform::Settings::kPaymentPrivateKeyFile, keyFile},
          {platform::Settings::kPayNotifyServerURL, "https://notify.example.edu"},
          {OnlinePayManager::kShowURLSetting, "https://m.pay.example.com"},
          {OutsidePaymentClient::kPublicKeyFileSetting, paymentTestKeys().publicFile}};
}

}  // namespace payments_test
