// DESS: the single-DES cipher of the device identifier: ECB mode, PKCS#7
// padding, the first 8 bytes of the key (a shorter key is padded with zero
// bytes). Enciphering gives Base64 text; deciphering takes it back.
//
// Diagnostics go to the log as the phone's cipher wrapper wrote them
// ("Disjoint choices for key size." for a key that is not 8 bytes long …);
// no line ever shows a key or a text.
//
// Deciphering removes the padding and gives none when it is malformed, so a
// wrong key or damaged input never passes for a plain text.
//
// Class functions only. Thread: any.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Crypto.h"

class DESS {
 public:
  using Bytes = platform::crypto::Bytes;
  using ByteView = platform::crypto::ByteView;

  // A single-DES key.
  static constexpr std::size_t kKeyBytes = 8;

  enum class Operation { Encrypt = 0, Decrypt = 1 };
  // Option bits, as the phone's cipher took them.
  static constexpr unsigned kPKCS7Padding = 0x1;
  static constexpr unsigned kECBMode = 0x2;

  // The cipher's status codes.
  static constexpr int kSuccess = 0;
  static constexpr int kParamError = -4300;
  static constexpr int kBufferTooSmall = -4301;
  static constexpr int kMemoryFailure = -4302;
  static constexpr int kAlignmentError = -4303;
  static constexpr int kDecodeError = -4304;
  static constexpr int kUnimplemented = -4305;

  // The Base64 text (as bytes) of the encipherment of `data` (text or bytes).
  static Bytes doEncryptWithData(ByteView data, ByteView key);
  static std::string doEncryptWithString(std::string_view text, std::string_view key);
  // The plain bytes of a Base64 cipher text; none when the Base64, the
  // block length or the padding is wrong.
  static std::optional<Bytes> doDecryptWithData(ByteView base64, ByteView key);
  static std::optional<std::string> doDecryptWithString(std::string_view base64,
                                                        std::string_view key);

  // The core: an absent input or key is logged and taken as empty; an empty
  // input enciphers to one block of padding. `status` (when given) receives
  // the cipher's status; the result is none unless it is kSuccess.
  static std::optional<Bytes> doCipher(const std::optional<ByteView>& input,
                                       const std::optional<ByteView>& key, Operation operation,
                                       std::optional<unsigned> options, int* status = nullptr);
  // Text in, text out: enciphering gives Base64 text, deciphering takes
  // Base64 text and gives the plain text. A failure gives its name ("PARAM
  // ERROR", "BUFFER TOO SMALL", "MEMORY FAILURE", "ALIGNMENT", "DECODE
  // ERROR", "UNIMPLEMENTED").
  static std::string doCipherWithAction(std::string_view text, std::string_view key,
                                        Operation operation);
  static std::string statusName(int status);
};
