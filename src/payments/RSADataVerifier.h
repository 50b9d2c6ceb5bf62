// RSADataVerifier: checks an RSA signature (PKCS#1 v1.5 over SHA-1) of the
// outside payment service with the public key it is given (the Base64 of an
// X.509 SubjectPublicKeyInfo, or that key already as PEM); no key is built
// in. The signature is plain Base64, not percent-escaped.
//
// verifyString() writes the key as PEM to "PayOrder-RSAPublicKey" in the
// documents folder (a public key: nothing secret is stored) and checks
// against that file. A key or signature that cannot be read verifies
// nothing.
//
// Ownership: a value made for one use. Thread: any, one verifier at a time
// (the key file is shared).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "payments/DataVerifier.h"
#include "platform/foundation/Crypto.h"

class RSADataVerifier : public DataVerifier {
 public:
  static constexpr const char* kAlgorithmName = "RSA";
  static constexpr const char* kKeyFileName = "PayOrder-RSAPublicKey";

  explicit RSADataVerifier(std::string publicKey) : publicKey_(std::move(publicKey)) {}
  static RSADataVerifier initWithPublicKey(std::string publicKey) {
    return RSADataVerifier(std::move(publicKey));
  }

  std::string algorithmName() const override { return kAlgorithmName; }
  bool verifyString(std::string_view text, std::string_view sign) const override;

  // The key as PEM: CR and LF dropped, body lines of 76 characters between
  // the public key markers, a line break after the end marker.
  static std::string formatPublicKey(std::string_view key);
  // Where verifyString() keeps the key.
  static std::filesystem::path keyFilePath();

 private:
  std::string publicKey_;
};

// Whether `sign` (Base64) is the signature of `text` by the PEM public key
// in `keyFile`.
bool rsaVerifyStringWithSign(std::string_view text, std::string_view sign,
                             const std::filesystem::path& keyFile);
// Whether `signature` is the signature of `data` by the PEM public key in
// `keyFile`; false when the file cannot be read.
bool rsaVerifyWithKeyFile(platform::crypto::ByteView data, platform::crypto::ByteView signature,
                          const std::filesystem::path& keyFile);
// The bytes of standard Base64 text; none for text that is not Base64.
std::optional<platform::crypto::Bytes> dataFromBase64String(std::string_view text);
