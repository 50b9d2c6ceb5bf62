// RSADataSigner: signs the outside payment service's order text with the
// deployment's RSA private key (RSA PKCS#1 v1.5 over SHA-1), giving the
// signature as one line of Base64, percent-escaped for the order string.
//
// The key comes from the file named by the paymentPrivateKeyFile setting: a
// PEM private key, or the service's one-line Base64 PKCS#8, which
// formatPrivateKey() wraps as PEM. No key is built into the app. The key
// text is held only while the signer lives and wiped when it goes; the PEM
// made from it is wiped after each signing. Neither the key, the order text
// nor the signature is ever logged; an empty or unusable key gives no
// signature and the line "rsa_private read error : private key is NULL".
//
// Ownership: a value made for one payment (createOrderSigner()) and dropped
// after it. Thread: any.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "payments/DataSigner.h"

class RSADataSigner : public DataSigner {
 public:
  static constexpr const char* kKeyErrorLogLine = "rsa_private read error : private key is NULL";
  static constexpr const char* kAlgorithmName = "RSA";

  explicit RSADataSigner(std::string privateKey);
  ~RSADataSigner() override;
  RSADataSigner(const RSADataSigner&) = delete;
  RSADataSigner& operator=(const RSADataSigner&) = delete;

  std::string algorithmName() const override { return kAlgorithmName; }
  // The escaped Base64 signature of exactly `text`; none when signing fails.
  std::optional<std::string> signString(std::string_view text) const override;

  // One-line Base64 PKCS#8 as PEM: CR and LF dropped, body lines of 79
  // characters between the unencrypted PKCS#8 markers.
  static std::string formatPrivateKey(std::string_view key);
  // Every character but letters, digits and "-._~" escaped as %XX.
  static std::string urlEncodedString(std::string_view text);

 private:
  std::string privateKey_;
};

// A signer with the key of the paymentPrivateKeyFile setting (none when the
// setting is empty or the file cannot be read: its signatures then fail).
RSADataSigner createOrderSigner();

// A session whose signing key is made only when the first order needs it
// (the demo session) installs a preparer, which runs the payment's next step
// on the main thread once the key file is written, or once it is known that
// it cannot be (the settings then name no key). Without a preparer the step
// runs at once. Thread: main.
using OrderKeyPreparer = std::function<void(std::function<void()> ready)>;
void setOrderKeyPreparer(OrderKeyPreparer preparer);
void whenOrderKeyReady(std::function<void()> ready);
