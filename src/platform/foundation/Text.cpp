/*
 * Measures, cuts, trims, parses and formats UTF-8 text, with lengths and positions counted in
 * UTF-16 units. The decoding loops rest on decodeAt(), which consumes at least one byte per call,
 * so they end on any input, and the helpers that re-encode text turn invalid bytes into U+FFFD.
 * ICU supplies the character breaks, the space category and case folding. For formatting,
 * formatArgs() reads each "%" pattern piece by piece into a Spec, takes arguments from an
 * ArgCursor and passes both to emitConversion(), which picks the emit function that appends to the
 * output. The functions share no mutable state.
 */
#include "platform/foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

namespace platform::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One decoded character: its code point (U+FFFD for an invalid sequence), how
// many bytes it took and whether those bytes were valid UTF-8.
struct Decoded {
  char32_t cp;
  std::size_t length;
  // Needed beside `cp`, because a U+FFFD properly encoded in the text decodes to the same code
  // point as a broken sequence.
  bool valid;
};

bool inRange(unsigned char b, unsigned char lo, unsigned char hi) {
  return b >= lo && b <= hi;
}

// Decodes the character at byte `i`. An invalid sequence is consumed as its
// maximal subpart (the longest prefix that could still have become valid),
// which is how ICU and browsers count replacement characters.
Decoded decodeAt(std::string_view s, std::size_t i) {
  // The caller guarantees i < s.size(); only the bytes after the first are checked against the
  // end.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  char32_t cp;
  // Starts at C2 because C0 and C1 could only begin overlong forms of ASCII.
  if (inRange(b0, 0xC2, 0xDF)) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (inRange(b0, 0xE0, 0xEF)) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (inRange(b0, 0xF0, 0xF4)) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    // Stray continuation bytes, C0, C1 and F5 to FF cannot start a character, so each is consumed
    // alone.
    return {kReplacement, 1, false};
  }
  std::size_t k = 1;
  for (; k <= need; ++k) {
    if (i + k >= s.size()) return {kReplacement, k, false};
    const auto b = static_cast<unsigned char>(s[i + k]);
    const bool ok = k == 1 ? inRange(b, lo, hi) : inRange(b, 0x80, 0xBF);
    // The failing byte is not consumed, since it may start the next character: E2 82 41 gives one
    // invalid sequence of length 2, then "A".
    if (!ok) return {kReplacement, k, false};
    // Each continuation byte adds six bits: for C3 A9, cp goes from 3 to (3 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, need + 1, true};
}

// An invalid sequence counts as one unit, the width of U+FFFD, so raw text measures the same as
// its repaired form.
std::size_t unitsOf(const Decoded& d) {
  return d.cp >= 0x10000 ? 2 : 1;
}

void appendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values past U+10FFFF have no UTF-8 form, so the output stays valid whatever
  // number comes in.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Appends the character decoded at `i`, repairing it when invalid.
void appendDecoded(std::string& out, std::string_view s, std::size_t i, const Decoded& d) {
  if (d.valid) {
    out.append(s.substr(i, d.length));
  } else {
    appendUtf8(out, kReplacement);
  }
}

std::string sanitized(std::string_view s) {
  std::string out;
  // Only a first guess at the size: a single invalid byte grows to the three bytes of U+FFFD.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    Decoded d = decodeAt(s, i);
    appendDecoded(out, s, i, d);
    i += d.length;
  }
  return out;
}

bool isSpace(char32_t c) {
  // Tab is a control character to Unicode, not a space separator, so it is named on its own. The
  // category also takes in the no-break space U+00A0 and the ideographic space U+3000.
  return c == '\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isNewline(char32_t c) {
  return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isSpaceOrNewline(char32_t c) {
  return isSpace(c) || isNewline(c);
}

std::string trimmed(std::string_view s, bool (*strip)(char32_t)) {
  // One forward pass finds both ends: begin == s.size() means nothing has been kept yet, and `end`
  // moves past each kept character. For "  a b " they finish at 2 and 5, so the inner space
  // survives. Invalid bytes count as content and are not stripped.
  std::size_t begin = s.size(), end = 0;
  for (std::size_t i = 0; i < s.size();) {
    Decoded d = decodeAt(s, i);
    if (!(d.valid && strip(d.cp))) {
      if (begin == s.size()) begin = i;
      end = i + d.length;
    }
    i += d.length;
  }
  // Reached with `end` still 0 when the text is empty or wholly strippable.
  if (begin >= end) return {};
  return sanitized(s.substr(begin, end - begin));
}

// Index of the first byte after leading white space and line breaks.
std::size_t skipLeadingSpace(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    Decoded d = decodeAt(s, i);
    if (!(d.valid && isSpaceOrNewline(d.cp))) break;
    i += d.length;
  }
  return i;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// --- UTF-16 measure ---------------------------------------------------------

std::size_t utf16Length(std::string_view utf8) {
  // For example "a😀b" is six bytes but four units, because a code point from U+10000 up takes a
  // surrogate pair.
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    Decoded d = decodeAt(utf8, i);
    units += unitsOf(d);
    i += d.length;
  }
  return units;
}

std::string utf16Prefix(std::string_view utf8, std::size_t units) {
  return utf16Substring(utf8, 0, units);
}

namespace {

// The last character boundary at or before UTF-16 index `units` of `text`;
// code points stand in for characters if the break rules cannot be loaded.
std::size_t characterBoundaryAtOrBefore(std::string_view utf8, std::size_t units) {
  // ICU replaces invalid sequences as decodeAt() does, which keeps its indexes in step with
  // utf16Length(); callers pass the result on to the byte helpers here.
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  const auto length = static_cast<std::size_t>(text.length());
  if (units >= length) return length;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // Going to a byte offset and back moves an index inside a surrogate pair down to the pair's
  // start.
  if (U_FAILURE(status) || !breaks)
    return byteOffsetToUtf16Index(utf8, utf16IndexToByteOffset(utf8, units));
  breaks->setText(text);
  // Walked from the start: asked for the boundary before an offset inside a
  // surrogate pair, the iterator would first move the offset to the pair's start.
  std::size_t last = 0;
  // For "e", a combining accent and "x" the boundaries are 0, 2 and 3, so units = 1 gives 0 and
  // units = 2 gives 2.
  for (int32_t at = breaks->first(); at != icu::BreakIterator::DONE; at = breaks->next()) {
    if (static_cast<std::size_t>(at) > units) break;
    last = static_cast<std::size_t>(at);
  }
  return last;
}

}  // namespace

std::size_t lastCharacterStart(std::string_view utf8) {
  // Keeps length - 1 below from wrapping around. That index lies inside the last character or at
  // its start, so the boundary at or before it is where the character begins.
  if (utf8.empty()) return 0;
  const std::size_t length = utf16Length(utf8);
  return utf16IndexToByteOffset(utf8, characterBoundaryAtOrBefore(utf8, length - 1));
}

std::string characterPrefix(std::string_view utf8, std::size_t units) {
  // Through the UTF-16 cut, so invalid bytes come out as U+FFFD like every
  // other decoding helper's.
  return utf16Prefix(utf8, characterBoundaryAtOrBefore(utf8, units));
}

std::optional<std::string> cutToCap(std::string_view utf8, std::size_t units) {
  // None tells the caller that the text fits as it stands. A cut result may be shorter than
  // `units`, even empty, when the cap falls inside a character made of several units.
  if (utf16Length(utf8) <= units) return std::nullopt;
  return characterPrefix(utf8, units);
}

std::string utf16Substring(std::string_view utf8, std::size_t location, std::size_t length) {
  // Saturates instead of wrapping, so a huge `length` means "to the end" from any location.
  const std::size_t end = length > std::numeric_limits<std::size_t>::max() - location
                              ? std::numeric_limits<std::size_t>::max()
                              : location + length;
  std::string out;
  std::size_t unit = 0;
  for (std::size_t i = 0; i < utf8.size() && unit < end;) {
    Decoded d = decodeAt(utf8, i);
    const std::size_t w = unitsOf(d);
    // A surrogate pair that straddles either edge is dropped whole: the first two units of "a😀b"
    // give just "a".
    if (unit >= location && unit + w <= end) appendDecoded(out, utf8, i, d);
    unit += w;
    i += d.length;
  }
  return out;
}

std::size_t utf16IndexToByteOffset(std::string_view utf8, std::size_t index) {
  std::size_t unit = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    Decoded d = decodeAt(utf8, i);
    unit += unitsOf(d);
    // An index inside a pair gives the pair's first byte: in "a😀b" indexes 1 and 2 both give byte
    // 1, and 3 gives byte 5. An index at or past the end gives the size.
    if (index < unit) return i;
    i += d.length;
  }
  return utf8.size();
}

std::size_t byteOffsetToUtf16Index(std::string_view utf8, std::size_t offset) {
  std::size_t unit = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    Decoded d = decodeAt(utf8, i);
    // The reverse mapping also rounds down: in "a😀b" the byte offsets 1 to 4 all give index 1.
    // Offsets past the end give the full length.
    if (offset < i + d.length) return unit;
    unit += unitsOf(d);
    i += d.length;
  }
  return unit;
}

// --- white space ------------------------------------------------------------

std::string trimWhitespace(std::string_view utf8) {
  return trimmed(utf8, isSpace);
}

std::string trimWhitespaceAndNewlines(std::string_view utf8) {
  return trimmed(utf8, isSpaceOrNewline);
}

// --- reading values from text -----------------------------------------------

long long integerValue(std::string_view text) {
  // Reads a leading number and ignores what follows: "  -12px" gives -12, and text without digits
  // gives 0.
  std::size_t i = skipLeadingSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate as a negative number so LLONG_MIN fits.
  long long value = 0;
  bool clamped = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    // Tests before multiplying, as signed overflow is undefined. Division truncates toward zero,
    // which makes the limit exact: with value -922337203685477580, a digit 8 still fits and
    // reaches LLONG_MIN, while a 9 clamps.
    if (value < (LLONG_MIN + digit) / 10) {
      clamped = true;
      break;
    }
    value = value * 10 - digit;
  }
  if (clamped) return negative ? LLONG_MIN : LLONG_MAX;
  if (negative) return value;
  // LLONG_MIN has no positive counterpart, so "9223372036854775808" without a minus becomes
  // LLONG_MAX.
  return value == LLONG_MIN ? LLONG_MAX : -value;
}

double doubleValue(std::string_view text) {
  // The number's extent is scanned by hand and only that span goes to from_chars, which keeps
  // words such as "inf" and "nan" from being read as numbers. The sign is taken off first because
  // from_chars does not accept a plus.
  std::size_t i = skipLeadingSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t start = i;
  // Decimal exponent of the first significant digit, to tell overflow from
  // underflow when the value is out of range.
  long long magnitude = 0;
  bool seenSignificant = false, seenDigit = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    seenDigit = true;
    if (text[i] != '0') seenSignificant = true;
    if (seenSignificant) ++magnitude;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    for (; i < text.size() && isDigit(text[i]); ++i) {
      seenDigit = true;
      // Zeros between the point and the first significant digit lower the magnitude: "0.001" ends
      // at -2, "123.4" at 3.
      if (!seenSignificant) {
        if (text[i] != '0') {
          seenSignificant = true;
        } else {
          --magnitude;
        }
      }
    }
  }
  if (!seenDigit) return 0;
  std::size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    // An "e" belongs to the number only when digits follow it, so "2em" reads as 2.
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      end = j;
      magnitude += integerValue(text.substr(i + 1, j - i - 1));
    }
  }
  double value = 0;
  const char* first = text.data() + start;
  auto [ptr, ec] = std::from_chars(first, text.data() + end, value, std::chars_format::general);
  // from_chars leaves `value` untouched here and does not say which limit was passed. "1e400" has
  // magnitude 401 and becomes infinity; "1e-400" has -399 and becomes 0.
  if (ec == std::errc::result_out_of_range) {
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc()) {
    value = 0;
  }
  return negative ? -value : value;
}

// After spaces, a sign and zeros, one character decides: "007", "yes" and "-1" are true, "0.5" and
// "no" are false.
bool boolValue(std::string_view text) {
  std::size_t i = skipLeadingSpace(text);
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  const char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// --- byte-level helpers -----------------------------------------------------

std::string lowercase(std::string_view text) {
  std::string out(text);
  // Changes ASCII letters only. Bytes of multi-byte characters are all 0x80 or above, so UTF-8
  // stays intact and the locale plays no part.
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool containsCaseInsensitive(std::string_view text, std::string_view part) {
  // An empty search would otherwise be found at index 0 in any text.
  if (part.empty()) return false;
  // Folding may change lengths (ß folds to ss), so both sides are folded
  // whole before the search; invalid bytes become U+FFFD on both sides.
  const auto fold = [](std::string_view utf8) {
    auto folded = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return folded;
  };
  // Both sides fold to the same form, so "STRASSE" contains "straße".
  return fold(text).indexOf(fold(part)) >= 0;
}

std::string uppercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string replaceAll(std::string_view text, std::string_view target,
                       std::string_view replacement) {
  // An empty target would match at `from` without moving it, and the loop would not end.
  if (target.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find(target, from);
    if (at == std::string_view::npos) break;
    out.append(text.substr(from, at - from));
    out.append(replacement);
    // Continues after the match, so a replacement is not searched again: "aaa" with "aa" replaced
    // by "b" gives "ba".
    from = at + target.size();
  }
  out.append(text.substr(from));
  return out;
}

// --- formatting -------------------------------------------------------------

namespace {

struct Spec {
  bool left = false, plus = false, space = false, zero = false, alt = false;
  std::size_t width = 0;
  // None and 0 differ: "%f" prints six decimals, "%.0f" prints none.
  std::optional<std::size_t> precision;
  bool wide = false;  // a 64-bit length modifier
  char conversion = 0;
};

// Large enough for any sane layout, small enough that a hostile pattern
// ("%999999999d") cannot make us allocate gigabytes.
constexpr std::size_t kMaxWidth = 4096;

std::size_t readNumber(std::string_view fmt, std::size_t& i) {
  std::size_t n = 0;
  while (i < fmt.size() && isDigit(fmt[i])) {
    // Clamped at each digit, so the product cannot overflow however many digits follow; all of
    // them are still consumed. No digits gives 0.
    n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(fmt[i] - '0'), kMaxWidth);
    ++i;
  }
  return n;
}

std::string describe(const FormatArg& a) {
  switch (a.kind()) {
    case FormatArg::Kind::Signed:
      return std::to_string(a.asSigned());
    case FormatArg::Kind::Unsigned:
      return std::to_string(a.asUnsigned());
    case FormatArg::Kind::Real:
      // Goes through the JSON description, so a double prints here just as a JSON number holding
      // it does.
      return json::description(nlohmann::json(a.asReal()));
    case FormatArg::Kind::Text:
      return std::string(a.asText());
    case FormatArg::Kind::Character:
      return std::string(1, static_cast<char>(a.asSigned()));
    case FormatArg::Kind::Json:
      return json::description(a.asJson());
  }
  return {};
}

long long toSigned(const FormatArg& a) {
  switch (a.kind()) {
    case FormatArg::Kind::Signed:
    case FormatArg::Kind::Character:
      return a.asSigned();
    case FormatArg::Kind::Unsigned:
      // Clamps rather than wrapping to a negative number. emitConversion() handles such large
      // values before they get here for "%d".
      return a.asUnsigned() > static_cast<unsigned long long>(LLONG_MAX)
                 ? LLONG_MAX
                 : static_cast<long long>(a.asUnsigned());
    case FormatArg::Kind::Real:
      return json::integerValue(nlohmann::json(a.asReal()));
    case FormatArg::Kind::Text:
      return integerValue(a.asText());
    case FormatArg::Kind::Json:
      return json::integerValue(a.asJson());
  }
  return 0;
}

double toReal(const FormatArg& a) {
  switch (a.kind()) {
    case FormatArg::Kind::Signed:
    case FormatArg::Kind::Character:
      return static_cast<double>(a.asSigned());
    case FormatArg::Kind::Unsigned:
      return static_cast<double>(a.asUnsigned());
    case FormatArg::Kind::Real:
      return a.asReal();
    case FormatArg::Kind::Text:
      return doubleValue(a.asText());
    case FormatArg::Kind::Json:
      return json::doubleValue(a.asJson());
  }
  return 0;
}

void pad(std::string& out, std::size_t n, char c) {
  out.append(n, c);
}

// Lays out a number: sign or prefix, then digits, padded to width.
void emitNumber(std::string& out, const Spec& spec, std::string_view sign, std::string_view digits,
                bool zeroPadAllowed) {
  const std::size_t length = sign.size() + digits.size();
  const std::size_t fill = spec.width > length ? spec.width - length : 0;
  // Left alignment wins over the zero flag, as zeros on the right would change the number.
  if (spec.left) {
    out.append(sign);
    out.append(digits);
    pad(out, fill, ' ');
  } else if (spec.zero && zeroPadAllowed) {
    // Zeros go between sign and digits: -42 at width 6 gives "-00042".
    out.append(sign);
    pad(out, fill, '0');
    out.append(digits);
  } else {
    pad(out, fill, ' ');
    out.append(sign);
    out.append(digits);
  }
}

void emitText(std::string& out, const Spec& spec, std::string_view text) {
  // Precision and width both count UTF-16 units: "%-5.3s" with "hello" gives "hel" and two spaces.
  // Without a precision the bytes pass through unrepaired.
  std::string cut = spec.precision ? utf16Prefix(text, *spec.precision) : std::string(text);
  const std::size_t length = utf16Length(cut);
  const std::size_t fill = spec.width > length ? spec.width - length : 0;
  if (!spec.left) pad(out, fill, ' ');
  out.append(cut);
  if (spec.left) pad(out, fill, ' ');
}

std::string digitsOf(unsigned long long v, int base, bool upper) {
  char buf[72];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, base);
  // to_chars writes no terminator, so `end` marks the length. The longest result in the bases used
  // here is 22 octal digits.
  std::string s(buf, end);
  if (upper) s = uppercase(s);
  return s;
}

void emitSigned(std::string& out, const Spec& spec, long long v) {
  const bool negative = v < 0;
  // Negated as unsigned, because -LLONG_MIN does not fit a long long.
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  std::string digits = digitsOf(magnitude, 10, false);
  if (spec.precision) {
    if (*spec.precision == 0 && magnitude == 0) digits.clear();
    // Precision is a minimum count of digits and, as in C, switches the zero flag off: "%05.3d"
    // with 7 gives "  007".
    if (digits.size() < *spec.precision) digits.insert(0, *spec.precision - digits.size(), '0');
  }
  const char* sign = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
  emitNumber(out, spec, sign, digits, !spec.precision);
}

void emitUnsigned(std::string& out, const Spec& spec, const FormatArg& a) {
  unsigned long long v;
  if (a.kind() == FormatArg::Kind::Unsigned) {
    v = a.asUnsigned();
  } else {
    const long long s = toSigned(a);
    v = static_cast<unsigned long long>(s);
    // A negative number without a length modifier prints as 32 bits: -1 gives ffffffff for "%x"
    // and sixteen f's for "%lx".
    if (s < 0 && !spec.wide) v &= 0xFFFFFFFFULL;
  }
  const int base = spec.conversion == 'o' ? 8 : (spec.conversion == 'u' ? 10 : 16);
  std::string digits = digitsOf(v, base, spec.conversion == 'X');
  if (spec.precision) {
    if (*spec.precision == 0 && v == 0) digits.clear();
    if (digits.size() < *spec.precision) digits.insert(0, *spec.precision - digits.size(), '0');
  }
  // A view of a literal, not a std::string: GCC 12 at -O3 warns falsely on
  // the small-string copy here.
  std::string_view prefix;
  // Zero gets no prefix. The hex prefix travels in the sign's place, so padding falls after it:
  // "%#06x" with 255 gives "0x00ff". Octal gets a leading digit instead, 8 becoming "010".
  if (spec.alt && v != 0) {
    if (base == 16) prefix = spec.conversion == 'X' ? "0X" : "0x";
    if (base == 8 && (digits.empty() || digits[0] != '0')) digits.insert(0, 1, '0');
  }
  emitNumber(out, spec, prefix, digits, !spec.precision);
}

void emitReal(std::string& out, const Spec& spec, double v) {
  const char c = spec.conversion;
  const int precision = static_cast<int>(std::min<std::size_t>(spec.precision.value_or(6), 1000));
  const auto style = (c == 'e' || c == 'E')   ? std::chars_format::scientific
                     : (c == 'g' || c == 'G') ? std::chars_format::general
                                              : std::chars_format::fixed;
  // Room for the longest fixed form: 309 digits before the point, the point and at most 1000
  // decimals.
  std::string buf(1400, '\0');
  auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v), style, precision);
  std::string digits = ec == std::errc() ? std::string(buf.data(), end) : std::string("0");
  if (c == 'E' || c == 'G' || c == 'F') digits = uppercase(digits);
  // The digits come from the absolute value, so the sign is added here; signbit also catches -0.0,
  // and NaN gets no minus.
  const char* sign = std::signbit(v) && !std::isnan(v) ? "-"
                     : spec.plus                       ? "+"
                     : spec.space                      ? " "
                                                       : "";
  // Infinity and NaN are padded with spaces, as zeros in front of a word would make no sense.
  emitNumber(out, spec, sign, digits, std::isfinite(v));
}

void emitCharacter(std::string& out, const Spec& spec, const FormatArg& a) {
  std::string text;
  if (a.kind() == FormatArg::Kind::Character) {
    text.push_back(static_cast<char>(a.asSigned()));
  } else if (a.kind() == FormatArg::Kind::Text ||
             (a.kind() == FormatArg::Kind::Json && json::isString(a.asJson()))) {
    const std::string whole = describe(a);
    // Two units are enough for any first code point, and the repair on the way guarantees that the
    // decode below meets valid bytes.
    text = utf16Substring(whole, 0, 2);
    // Keep only the first character, whether it took one unit or two.
    if (!text.empty()) {
      Decoded d = decodeAt(text, 0);
      text.resize(d.length);
    }
  } else {
    const long long cp = toSigned(a);
    // A number is taken as a code point: 233 gives "é", and anything outside Unicode gives U+FFFD.
    appendUtf8(text, cp < 0 || cp > 0x10FFFF ? kReplacement : static_cast<char32_t>(cp));
  }
  Spec plain = spec;
  // A precision would cut the character away at 0, so only the width applies.
  plain.precision.reset();
  emitText(out, plain, text);
}

// The arguments in order, or by a "%N$" position.
class ArgCursor {
 public:
  explicit ArgCursor(std::span<const FormatArg> args) : args_(args) {}
  const FormatArg* take(std::optional<std::size_t> position = std::nullopt) {
    // A positional take leaves the running index alone: "%2$@ %@" prints the second argument, then
    // the first.
    const std::size_t index = position ? *position : next_++;
    return index < args_.size() ? &args_[index] : nullptr;
  }

 private:
  std::span<const FormatArg> args_;
  std::size_t next_ = 0;
};

// "N$" at `i`, moving past it; none (and `i` unmoved) when there is none.
std::optional<std::size_t> readPosition(std::string_view fmt, std::size_t& i) {
  // A leading 0 is a flag, not a position. This also keeps n at 1 or more, so n - 1 cannot wrap.
  if (i >= fmt.size() || fmt[i] < '1' || fmt[i] > '9') return std::nullopt;
  std::size_t j = i;
  const std::size_t n = readNumber(fmt, j);
  // Digits without "$" are a width; `i` has not moved, so readFlags() and readWidthAndPrecision()
  // see them again.
  if (j >= fmt.size() || fmt[j] != '$') return std::nullopt;
  i = j + 1;
  return n - 1;
}

void readFlags(std::string_view fmt, std::size_t& i, Spec& spec) {
  for (; i < fmt.size(); ++i) {
    const char f = fmt[i];
    if (f == '-') {
      spec.left = true;
    } else if (f == '+') {
      spec.plus = true;
    } else if (f == ' ') {
      spec.space = true;
    } else if (f == '0') {
      spec.zero = true;
    } else if (f == '#') {
      spec.alt = true;
    } else if (f != '\'') {
      return;
    }
  }
}

// The width and the precision, given or taken from the arguments by "*": a
// negative width aligns left, a negative precision counts as none.
void readWidthAndPrecision(std::string_view fmt, std::size_t& i, Spec& spec, ArgCursor& args) {
  if (i < fmt.size() && fmt[i] == '*') {
    ++i;
    // Stars draw from the running arguments before the value does: "%*d" with 5 and 42 gives "
    // 42". A missing argument counts as 0.
    const FormatArg* a = args.take();
    const long long w = a ? toSigned(*a) : 0;
    if (w < 0) spec.left = true;
    const unsigned long long magnitude =
        w < 0 ? 0ULL - static_cast<unsigned long long>(w) : static_cast<unsigned long long>(w);
    spec.width = static_cast<std::size_t>(std::min<unsigned long long>(magnitude, kMaxWidth));
  } else {
    spec.width = readNumber(fmt, i);
  }
  if (i >= fmt.size() || fmt[i] != '.') return;
  ++i;
  if (i < fmt.size() && fmt[i] == '*') {
    ++i;
    const FormatArg* a = args.take();
    const long long p = a ? toSigned(*a) : 0;
    if (p >= 0) spec.precision = std::min<std::size_t>(static_cast<std::size_t>(p), kMaxWidth);
  } else {
    // A bare "." reads as precision 0, since readNumber() gives 0 without digits.
    spec.precision = readNumber(fmt, i);
  }
}

// The length modifiers only say whether the number is wide.
void readLength(std::string_view fmt, std::size_t& i, Spec& spec) {
  for (; i < fmt.size(); ++i) {
    const char m = fmt[i];
    // Only emitUnsigned() uses `wide`, to choose between 32 and 64 bits for a negative number; "h"
    // narrows nothing.
    if (m == 'l' || m == 'q' || m == 'z' || m == 't' || m == 'j') {
      spec.wide = true;
    } else if (m != 'h' && m != 'L') {
      return;
    }
  }
}

bool isConversion(char c) {
  // Keep in step with the switch in emitConversion(): a letter added only here would print as text
  // through its default case.
  return std::string_view("diuxXofFeEgGcs@").find(c) != std::string_view::npos;
}

void emitConversion(std::string& out, const Spec& spec, const FormatArg& a) {
  switch (spec.conversion) {
    case 'd':
    case 'i':
      // Values that do not fit a signed number keep their digits instead of being clamped:
      // ULLONG_MAX prints as 18446744073709551615.
      if (a.kind() == FormatArg::Kind::Unsigned &&
          a.asUnsigned() > static_cast<unsigned long long>(LLONG_MAX)) {
        Spec asUnsigned = spec;
        asUnsigned.conversion = 'u';
        emitUnsigned(out, asUnsigned, a);
      } else {
        emitSigned(out, spec, toSigned(a));
      }
      break;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      emitUnsigned(out, spec, a);
      break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      emitReal(out, spec, toReal(a));
      break;
    case 'c':
      emitCharacter(out, spec, a);
      break;
    default:
      emitText(out, spec, describe(a));
      break;
  }
}

}  // namespace

std::string formatArgs(std::string_view fmt, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(fmt.size() + 16 * args.size());
  ArgCursor cursor(args);
  std::size_t i = 0;
  while (i < fmt.size()) {
    const std::size_t percent = fmt.find('%', i);
    if (percent == std::string_view::npos) {
      out.append(fmt.substr(i));
      break;
    }
    out.append(fmt.substr(i, percent - i));
    i = percent + 1;
    if (i < fmt.size() && fmt[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }

    Spec spec;
    // The readers run in the order the parts stand in a pattern; each moves `i` past its own part
    // and leaves it in place when that part is absent.
    const auto position = readPosition(fmt, i);
    readFlags(fmt, i, spec);
    readWidthAndPrecision(fmt, i, spec, cursor);
    readLength(fmt, i, spec);
    // A pattern cut off by the end of the text is shown as written, so "50%" stays "50%".
    if (i >= fmt.size()) {
      out.append(fmt.substr(percent));
      break;
    }
    spec.conversion = fmt[i++];
    if (!isConversion(spec.conversion)) {
      // Not a conversion we know: show the pattern rather than guess.
      out.append(fmt.substr(percent, i - percent));
      continue;
    }
    // A conversion without an argument prints nothing: "%d %d" with only 1 gives "1 ".
    if (const FormatArg* a = cursor.take(position)) emitConversion(out, spec, *a);
  }
  return out;
}

}  // namespace platform::text
