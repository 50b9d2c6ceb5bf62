/*
 * Walks UTF-8 text one code point at a time and gives up at the first one that is malformed or out
 * of range.
 */
#include "ui/NSStringValid.h"

#include <cstddef>
#include <optional>

namespace {

// Decodes one code point at `i` and moves past it; none on invalid UTF-8.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  if (length == 0 || i + length > text.size()) return std::nullopt;
  // The mask keeps the lead byte's payload bits: for three bytes 0x7F >> 3 is 0x0F, so E4 B8 80
  // gives 0x4, then 0x138, then 0x4E00, the lowest accepted value.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return cp;
}

}  // namespace

bool isChinese(std::string_view text) {
  if (text.empty()) return false;
  std::size_t i = 0;
  while (i < text.size()) {
    auto cp = nextCodePoint(text, i);
    if (!cp || *cp < 0x4E00 || *cp > 0x9FA5) return false;
  }
  return true;
}
