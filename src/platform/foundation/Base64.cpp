// Base64 apart from the rest of the crypto functions: it needs no library,
// so the reply fuzzer can build it on its own.
#include <array>
#include <cstdint>

#include "platform/foundation/Crypto.h"

namespace platform::crypto {
namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> base64Values() {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i) {
    values[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<std::int8_t>(i);
  }
  return values;
}
constexpr auto kBase64Values = base64Values();

bool isBase64Space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string base64Encode(ByteView data, int lineLength, std::string_view lineSeparator) {
  std::string encoded;
  encoded.reserve((data.size() + 2) / 3 * 4);
  const std::uint8_t* in = data.data();
  std::size_t left = data.size();
  for (; left >= 3; in += 3, left -= 3) {
    const std::uint32_t group = (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) | in[2];
    for (int shift = 18; shift >= 0; shift -= 6)
      encoded.push_back(kBase64Alphabet[(group >> shift) & 63]);
  }
  if (left > 0) {
    const std::uint32_t group =
        (std::uint32_t{in[0]} << 16) | (left == 2 ? std::uint32_t{in[1]} << 8 : 0u);
    encoded.push_back(kBase64Alphabet[(group >> 18) & 63]);
    encoded.push_back(kBase64Alphabet[(group >> 12) & 63]);
    encoded.push_back(left == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=');
    encoded.push_back('=');
  }
  if (lineLength <= 0 || encoded.size() <= static_cast<std::size_t>(lineLength)) return encoded;

  const auto line = static_cast<std::size_t>(lineLength);
  std::string wrapped;
  wrapped.reserve(encoded.size() + encoded.size() / line * lineSeparator.size());
  for (std::size_t start = 0; start < encoded.size(); start += line) {
    if (start > 0) wrapped.append(lineSeparator);
    wrapped.append(encoded, start, line);
  }
  return wrapped;
}

std::optional<Bytes> base64Decode(std::string_view text) {
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int symbols = 0;  // data symbols in the current group of four
  int padding = 0;  // "=" seen so far; once any, only more "=" may follow
  for (char c : text) {
    if (isBase64Space(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int value = kBase64Values[static_cast<unsigned char>(c)];
    if (value < 0 || padding > 0) return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (++symbols == 4) {
      out.push_back(static_cast<std::uint8_t>(group >> 16));
      out.push_back(static_cast<std::uint8_t>(group >> 8));
      out.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      symbols = 0;
    }
  }
  // A last group of one symbol holds under a byte: no encoder makes it.
  if (symbols == 1) return std::nullopt;
  // Padding, if present, must fill exactly the last group.
  if (padding > 0 && (symbols == 0 || padding != 4 - symbols)) return std::nullopt;
  if (symbols == 2) {
    out.push_back(static_cast<std::uint8_t>(group >> 4));
  } else if (symbols == 3) {
    out.push_back(static_cast<std::uint8_t>(group >> 10));
    out.push_back(static_cast<std::uint8_t>(group >> 2));
  }
  return out;
}

}  // namespace platform::crypto
