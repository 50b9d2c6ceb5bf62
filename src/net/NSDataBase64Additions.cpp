#include "net/NSDataBase64Additions.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The whole bytes of a group of `count` sextets (2, 3 or 4).
void flushGroup(const int (&group)[4], int count, std::string& out) {
  const std::uint32_t bits =
      (static_cast<std::uint32_t>(group[0]) << 18) | (static_cast<std::uint32_t>(group[1]) << 12) |
      (static_cast<std::uint32_t>(group[2]) << 6) | static_cast<std::uint32_t>(group[3]);
  out += static_cast<char>((bits >> 16) & 0xFF);
  if (count >= 3) out += static_cast<char>((bits >> 8) & 0xFF);
  if (count >= 4) out += static_cast<char>(bits & 0xFF);
}

}  // namespace

std::string initWithBase64EncodedString(std::optional<std::string_view> text) {
  std::string out;
  if (!text) return out;
  int group[4] = {0, 0, 0, 0};
  int count = 0;
  for (char c : *text) {
    if (c == '=') break;
    const int value = sextet(c);
    if (value < 0) continue;
    group[count++] = value;
    if (count == 4) {
      flushGroup(group, 4, out);
      count = 0;
      group[0] = group[1] = group[2] = group[3] = 0;
    }
  }
  // Whether padded or not, two or three characters still carry one or two bytes.
  if (count >= 2) flushGroup(group, count, out);
  return out;
}

std::string dataWithBase64EncodedString(std::optional<std::string_view> text) {
  return initWithBase64EncodedString(text);
}

std::string base64Encoding(std::string_view bytes) {
  return base64EncodingWithLineLength(bytes, 0);
}

std::string base64EncodingWithLineLength(std::string_view bytes, std::size_t lineLength) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4 + (lineLength ? bytes.size() / lineLength + 1 : 0));
  std::size_t lineUsed = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    std::uint32_t bits = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
    if (n > 1) bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
    if (n > 2) bits |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 2]));
    out += kAlphabet[(bits >> 18) & 0x3F];
    out += kAlphabet[(bits >> 12) & 0x3F];
    out += n > 1 ? kAlphabet[(bits >> 6) & 0x3F] : '=';
    out += n > 2 ? kAlphabet[bits & 0x3F] : '=';
    lineUsed += 4;
    if (lineLength > 0 && lineUsed >= lineLength) {
      out += '\n';
      lineUsed = 0;
    }
  }
  return out;
}
