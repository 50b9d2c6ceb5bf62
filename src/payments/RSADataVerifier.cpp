#include "payments/RSADataVerifier.h"

#include <utility>

#include "payments/PemText.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PrivateFiles.h"

namespace {

constexpr std::string_view kBeginMarker = "-----BEGIN PUBLIC KEY-----";
constexpr std::string_view kEndMarker = "-----END PUBLIC KEY-----";
constexpr std::size_t kLineLength = 76;

}  // namespace

std::string RSADataVerifier::formatPublicKey(std::string_view key) {
  // A key given as PEM already is kept as it is.
  if (key.find("-----BEGIN") != std::string_view::npos) return std::string(key);
  return payments::pemText(key, kBeginMarker, kEndMarker, kLineLength) + '\n';
}

std::filesystem::path RSADataVerifier::keyFilePath() {
  return platform::AppFolders::documents() / kKeyFileName;
}

bool RSADataVerifier::verifyString(std::string_view text, std::string_view sign) const {
  const auto path = keyFilePath();
  if (!platform::PrivateFiles::writeAtomically(path, formatPublicKey(publicKey_))) return false;
  return rsaVerifyStringWithSign(text, sign, path);
}

bool rsaVerifyStringWithSign(std::string_view text, std::string_view sign,
                             const std::filesystem::path& keyFile) {
  const auto signature = dataFromBase64String(sign);
  if (!signature || signature->empty()) return false;
  return rsaVerifyWithKeyFile(text, *signature, keyFile);
}

bool rsaVerifyWithKeyFile(platform::crypto::ByteView data, platform::crypto::ByteView signature,
                          const std::filesystem::path& keyFile) {
  std::string pem;
  if (!platform::readFile(keyFile, pem)) return false;
  return platform::crypto::rsaSha1Verify(pem, data, signature);
}

std::optional<platform::crypto::Bytes> dataFromBase64String(std::string_view text) {
  return platform::crypto::base64Decode(text);
}
