#include "net/NSDataBase64Additions.h"

#include <algorithm>

#include "platform/foundation/Crypto.h"

namespace {

bool isAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

std::string initWithBase64EncodedString(std::optional<std::string_view> text) {
  if (!text) return {};
  // The extension's tolerance: anything outside the alphabet is skipped and
  // the first "=" ends the text; the platform decodes what is left.
  std::string symbols;
  symbols.reserve(text->size());
  for (char c : text->substr(0, text->find('='))) {
    if (isAlphabet(c)) symbols += c;
  }
  // A lone last character carries under a byte: dropped.
  if (symbols.size() % 4 == 1) symbols.pop_back();
  const auto bytes = platform::crypto::base64Decode(symbols);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string dataWithBase64EncodedString(std::optional<std::string_view> text) {
  return initWithBase64EncodedString(text);
}

std::string base64Encoding(std::string_view bytes) {
  return base64EncodingWithLineLength(bytes, 0);
}

std::string base64EncodingWithLineLength(std::string_view bytes, std::size_t lineLength) {
  const std::string encoded = platform::crypto::base64Encode(bytes);
  if (lineLength == 0) return encoded;
  // A break follows the four-character group that reaches the length, so a
  // line holds the length rounded up to whole groups, and a text that fills
  // its last line ends with a break.
  const std::size_t line = (lineLength + 3) / 4 * 4;
  std::string out;
  out.reserve(encoded.size() + encoded.size() / line + 1);
  for (std::size_t start = 0; start < encoded.size(); start += line) {
    out.append(encoded, start, line);
    if (start + line <= encoded.size()) out += '\n';
  }
  return out;
}
