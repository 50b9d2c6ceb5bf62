/*
 * Percent-escapes and unescapes text for URLs and cache keys, and does the same for HTML entities.
 * Both percent escapers run one routine and differ only in a 256-entry table of bytes to keep,
 * built at compile time. Decoding is lenient: a sequence that cannot be read is copied through as
 * it stands, and only the finished URL text is tested for UTF-8. HTML decoding is a single pass
 * that remembers where the last unclosed "&" stands.
 */
#include "net/TLURICode.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "net/TLReplyParsing.h"
#include "platform/foundation/Markup.h"

namespace {

// Plain ASCII ranges, because std::isalnum follows the locale and cannot run at compile time.
// Bytes from 128 up match no range, whether char is signed or not.
constexpr bool isAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

using KeptBytes = std::array<bool, 256>;

// The bytes a letter, a digit or one of `marks` is: kept as they are.
constexpr KeptBytes keptBytes(std::string_view marks) {
  KeptBytes keep{};
  for (int c = 0; c < 256; ++c) keep[static_cast<std::size_t>(c)] = isAlnum(static_cast<char>(c));
  for (char c : marks) keep[static_cast<unsigned char>(c)] = true;
  return keep;
}

constexpr KeptBytes kURIComponentKept = keptBytes("-._~");
constexpr KeptBytes kCacheKeyKept = keptBytes("-._[]");

std::string percentEscape(std::string_view text, const KeptBytes& keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Measured first and written into a block of that size: a JSON text
  // escapes to some twice its length.
  std::size_t size = 0;
  // This count and the loop below must test the same table, or the writes would miss the end of
  // the block. "a b" measures 1 + 3 + 1 = 5 and becomes "a%20b".
  for (unsigned char c : text) size += keep[c] ? 1 : 3;
  std::string out(size, '\0');
  char* at = out.data();
  for (unsigned char c : text) {
    if (keep[c]) {
      *at++ = static_cast<char>(c);
    } else {
      *at++ = '%';
      *at++ = kHex[c >> 4];
      *at++ = kHex[c & 0x0F];
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string numericEntity(std::string_view digits) {
  // "&#;" arrives here with no digits and gives a blank, as does a code not listed below. The
  // length limit also keeps value from overflowing.
  if (digits.empty() || digits.size() > 3) return " ";
  int value = 0;
  for (char d : digits) value = value * 10 + (d - '0');
  switch (value) {
    case 146:
      return "'";
    case 147:
    case 148:
      return "\"";
    case 151:
      return "-";
    case 133:
      return "...";
    case 123:
      return "{";
    case 125:
      return "}";
    default:
      return " ";
  }
}

// The replacement for a closed entity (`entity` runs from "&" through ";"),
// or none when it is not one the decoder knows.
std::optional<std::string> decodeEntity(std::string_view entity) {
  if (entity == "&amp;") return "&";
  if (entity == "&lt;") return "<";
  if (entity == "&gt;") return ">";
  if (entity == "&nbsp;") return " ";
  if (entity == "&quot;") return "\"";
  if (entity.size() >= 3 && entity[1] == '#') {
    // Drops "&#" in front and ";" behind: "&#146;" has size 6, so 3 characters from index 2 leave
    // "146".
    std::string_view digits = entity.substr(2, entity.size() - 3);
    for (char d : digits) {
      if (d < '0' || d > '9') return std::nullopt;
    }
    return numericEntity(digits);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> TLURICode::escapeURIComponent(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return percentEscape(*text, kURIComponentKept);
}

std::string TLURICode::escapeCacheKey(std::string_view text) {
  return percentEscape(text, kCacheKeyKept);
}

std::optional<std::string> TLURICode::unescapeURIComponent(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  std::string out;
  out.reserve(text->size());
  for (std::size_t i = 0; i < text->size(); ++i) {
    const char c = (*text)[i];
    // Two characters must follow the "%", so a trailing "%4" stays as text, and so does "%zz".
    if (c == '%' && i + 2 < text->size()) {
      const int hi = hexValue((*text)[i + 1]);
      const int lo = hexValue((*text)[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += c;
  }
  // Tested at the end because one character may span several escapes: "%C3%A9" is valid only once
  // both bytes are out.
  if (!isValidUTF8(out)) return std::nullopt;
  return out;
}

std::optional<std::string> TLURICode::escapeHTML(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return platform::markup::escape(*text, platform::markup::Dialect::HTML);
}

std::optional<std::string> TLURICode::unescapeHTML(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  // Once five characters have followed the "&", the next one closes nothing.
  static constexpr std::size_t kMaxEntityBody = 5;
  std::string out;
  std::optional<std::size_t> open;  // where the open entity's "&" stands
  const std::string_view s = *text;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (open) {
      const std::size_t body = i - *open - 1;  // characters between "&" and this one
      if (c == '&') {
        // A second "&" gives up the first: "&a&lt;" copies "&a" out, starts anew and ends as
        // "&a<".
        out.append(s.substr(*open, i - *open));
        open = i;
      } else if (c == ';' && body < kMaxEntityBody) {
        std::string_view entity = s.substr(*open, i - *open + 1);
        if (auto decoded = decodeEntity(entity)) {
          out += *decoded;
        } else {
          out.append(entity);
        }
        open.reset();
      } else if (body >= kMaxEntityBody) {
        // Too long for an entity, so it goes out as text with the current character: "&middot;" is
        // given up at the "t".
        out.append(s.substr(*open, i - *open + 1));
        open.reset();
      }
      continue;
    }
    if (c == '&') {
      open = i;
    } else {
      out += c;
    }
  }
  if (open) out.append(s.substr(*open));
  return out;
}
