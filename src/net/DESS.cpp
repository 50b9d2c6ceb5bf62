/*
 * Puts status codes, log lines and Base64 around the platform's DES functions. Every form ends in
 * doCipher(): enciphering runs it first and encodes its bytes, deciphering decodes the Base64
 * first and hands it the bytes. The data and string forms differ only in their containers, while
 * doCipherWithAction() also turns a failed status into its name.
 */
#include "net/DESS.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace crypto = platform::crypto;

namespace {
constexpr std::size_t kBlock = 8;
}

std::optional<DESS::Bytes> DESS::doCipher(const std::optional<ByteView>& input,
                                          const std::optional<ByteView>& key, Operation operation,
                                          std::optional<unsigned> options, int* status) {
  // These checks only log. None of them returns, so the cipher still runs and its own outcome sets
  // the status.
  if (!input) platform::log("PlainText object cannot be nil.");
  if (!key) platform::log("Symmetric key object cannot be nil.");
  if (!options) platform::log("CCOptions * pkcs7 cannot be NULL.");
  if (!key || key->size() != kKeyBytes) platform::log("Disjoint choices for key size.");
  if (!input || input->empty()) platform::log("Empty plaintext passed in.");

  const ByteView in = input ? *input : ByteView(std::string_view());
  const ByteView k = key ? *key : ByteView(std::string_view());
  // Read only when enciphering; deciphering takes the same path with or without the flag, so
  // callers there pass kECBMode alone. Absent options count as no padding.
  const bool padding = options && (*options & kPKCS7Padding) != 0;

  int result = kSuccess;
  std::optional<Bytes> out;
  if (operation == Operation::Encrypt) {
    if (padding) {
      out = crypto::desEcbEncrypt(in, k);
    } else if (in.size() % kBlock != 0) {
      // Without padding only whole blocks can be enciphered: 12 bytes leave 12 % 8 = 4 and fail,
      // 16 bytes pass.
      result = kAlignmentError;
    } else {
      // ECB blocks stand alone: the padded form less its padding block.
      Bytes padded = crypto::desEcbEncrypt(in, k);
      // For 16 bytes in, the padded form is 24 bytes long and is cut back to 16; for empty input 8
      // bytes are cut to 0, which is still a result and not a failure.
      padded.resize(in.size());
      out = std::move(padded);
    }
  } else {
    out = crypto::desEcbDecrypt(in, k);
    // The length tells the two causes apart: 12 bytes give the alignment error, 16 bytes that will
    // not decipher give the decode error.
    if (!out) result = in.size() % kBlock != 0 ? kAlignmentError : kDecodeError;
  }
  if (result != kSuccess) {
    platform::log(platform::text::format("Problem with encipherment ccStatus == %d", result));
    out.reset();
  }
  // Written on success as well, so the caller's variable need not be set beforehand.
  if (status) *status = result;
  return out;
}

DESS::Bytes DESS::doEncryptWithData(ByteView data, ByteView key) {
  // With padding set no length is refused: an empty text becomes one 8-byte block, which is 12
  // Base64 characters.
  auto cipher = doCipher(data, key, Operation::Encrypt, kPKCS7Padding | kECBMode);
  const std::string text = crypto::base64Encode(cipher ? *cipher : Bytes{});
  return Bytes(text.begin(), text.end());
}

std::string DESS::doEncryptWithString(std::string_view text, std::string_view key) {
  const Bytes base64 = doEncryptWithData(text, key);
  return std::string(base64.begin(), base64.end());
}

std::optional<DESS::Bytes> DESS::doDecryptWithData(ByteView base64, ByteView key) {
  auto cipher = crypto::base64Decode(
      std::string_view(reinterpret_cast<const char*>(base64.data()), base64.size()));
  // Bad Base64 ends here, before doCipher(), so it leaves no log line.
  if (!cipher) return std::nullopt;
  return doCipher(ByteView(*cipher), key, Operation::Decrypt, kECBMode);
}

std::optional<std::string> DESS::doDecryptWithString(std::string_view base64,
                                                     std::string_view key) {
  auto plain = doDecryptWithData(base64, key);
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

std::string DESS::doCipherWithAction(std::string_view text, std::string_view key,
                                     Operation operation) {
  int status = kSuccess;
  if (operation == Operation::Encrypt) {
    auto cipher =
        doCipher(ByteView(text), ByteView(key), operation, kPKCS7Padding | kECBMode, &status);
    if (!cipher) return statusName(status);
    return crypto::base64Encode(*cipher);
  }
  auto bytes = crypto::base64Decode(text);
  // doCipher() has not run yet and status still says success, so the code is named directly.
  if (!bytes) return statusName(kDecodeError);
  auto plain = doCipher(ByteView(*bytes), ByteView(key), operation, kECBMode, &status);
  if (!plain) return statusName(status);
  return std::string(plain->begin(), plain->end());
}

std::string DESS::statusName(int status) {
  switch (status) {
    case kParamError:
      return "PARAM ERROR";
    case kBufferTooSmall:
      return "BUFFER TOO SMALL";
    case kMemoryFailure:
      return "MEMORY FAILURE";
    case kAlignmentError:
      return "ALIGNMENT";
    case kDecodeError:
      return "DECODE ERROR";
    case kUnimplemented:
      return "UNIMPLEMENTED";
    // kSuccess lands here too, as does any code not listed above.
    default:
      return "";
  }
}
