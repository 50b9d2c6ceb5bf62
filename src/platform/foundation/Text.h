// Text helpers: UTF-8 text measured and cut the way the app counts it.
//
// The app was designed against UTF-16 strings: lengths, ranges and limits are
// counted in UTF-16 units (a character outside the Basic Multilingual Plane,
// such as most emoji, counts 2). These helpers keep text in UTF-8 and convert
// counts. They also read numbers and truth values out of text as the phone
// does, and format with printf-style patterns in a type-safe way.
//
// Invalid UTF-8 never crashes anything here: each maximal invalid subsequence
// counts as one replacement character (U+FFFD, one UTF-16 unit), and the
// functions that decode (UTF-16 cuts, trimming) return it as U+FFFD, so their
// results are always valid UTF-8. Byte-level helpers (prefix, suffix, case,
// split, replace) leave the bytes as they are.
//
// Free functions, no state. Thread: any.
#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace platform::text {

// --- UTF-16 measure ---------------------------------------------------------

std::size_t utf16Length(std::string_view utf8);

// The first `units` UTF-16 units. A character whose two units straddle a range
// boundary is left out, so the result never holds half a surrogate pair and
// never exceeds the limit.
std::string utf16Prefix(std::string_view utf8, std::size_t units);
// The characters in [location, location + length) counted in UTF-16 units,
// clamped to the text. Straddling characters are left out, as above.
std::string utf16Substring(std::string_view utf8, std::size_t location, std::size_t length);

// The byte offset where the character holding UTF-16 index `index` starts
// (an index in the middle of a surrogate pair gives its character's start);
// utf8.size() for an index at or past the end.
std::size_t utf16IndexToByteOffset(std::string_view utf8, std::size_t index);
// The UTF-16 index of the character holding byte `offset` (an offset inside a
// multi-byte sequence gives its character's index); utf16Length for an
// offset at or past the end.
std::size_t byteOffsetToUtf16Index(std::string_view utf8, std::size_t offset);

// --- user-perceived characters (grapheme clusters) ---------------------------

// The byte offset where the last character starts: an emoji with its skin
// tone, a flag or a letter with its combining marks is one character. 0 for
// an empty text.
std::size_t lastCharacterStart(std::string_view utf8);
// The longest run of whole characters from the start that fits in `units`
// UTF-16 units.
std::string characterPrefix(std::string_view utf8, std::size_t units);

// --- length caps --------------------------------------------------------------

// The one cut behind every length cap of the app (a title, a description, a
// form's field): a text longer than `units` UTF-16 units (the unit the
// server's limits count) becomes its longest run of whole characters within
// them, so a cap never leaves a thumb without its skin tone, half a flag or
// of a ZWJ family, or a letter without its accent. Nothing when the text
// fits as it is.
std::optional<std::string> cutToCap(std::string_view utf8, std::size_t units);

// --- white space ------------------------------------------------------------

// Trims Unicode space separators (incl. U+00A0, U+3000) and tab.
std::string trimWhitespace(std::string_view utf8);
// Trims those and line breaks (U+000A–U+000D, U+0085, U+2028, U+2029).
std::string trimWhitespaceAndNewlines(std::string_view utf8);

// --- reading values from text -----------------------------------------------

// Leading white space, an optional sign, then decimal digits up to the first
// non-digit; 0 when there are none. Clamped to the long long range.
long long integerValue(std::string_view text);
// Like integerValue, with a fraction (".5" is fine) and an exponent ("1e3").
// Too large gives ±infinity, too small 0.
double doubleValue(std::string_view text);
// After leading white space, an optional sign and zeros: true when the next
// character is Y, y, T, t or a digit 1–9.
bool boolValue(std::string_view text);

// --- byte-level helpers -----------------------------------------------------

// ASCII letters only; other bytes are kept.
std::string lowercase(std::string_view text);
std::string uppercase(std::string_view text);

// --- Unicode comparison ------------------------------------------------------

// Whether `text` holds `part` when both are compared without regard to letter
// case, by Unicode full case folding ("LIBRARY" holds "lib", "STRASSE" holds
// "straße", "ΣΟΦΊΑ" holds "σοφ"). Nothing is trimmed: spaces count. An empty
// `part` is held by nothing, as on the phone.
bool containsCaseInsensitive(std::string_view text, std::string_view part);
// Replaces every occurrence, left to right; an empty target changes nothing.
std::string replaceAll(std::string_view text, std::string_view target,
                       std::string_view replacement);

// --- formatting -------------------------------------------------------------

// One argument of format(), captured by reference for the length of the call.
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Real, Text, Character, Json };

  template <class T>
  requires std::integral<T> &&(!std::same_as<T, bool>)&&(!std::same_as<T, char>)
      FormatArg(T v) {  // NOLINT(google-explicit-constructor)
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      signed_ = v;
    } else {
      kind_ = Kind::Unsigned;
      unsigned_ = v;
    }
  }
  template <class T>
  requires std::is_enum_v<T> FormatArg(T v)
      : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}                          // NOLINT
  FormatArg(bool v) : kind_(Kind::Signed), signed_(v ? 1 : 0) {}                         // NOLINT
  FormatArg(char c) : kind_(Kind::Character), signed_(static_cast<unsigned char>(c)) {}  // NOLINT
  FormatArg(double v) : kind_(Kind::Real), real_(v) {}                                   // NOLINT
  FormatArg(float v) : kind_(Kind::Real), real_(v) {}                                    // NOLINT
  FormatArg(long double v) : kind_(Kind::Real), real_(static_cast<double>(v)) {}         // NOLINT
  FormatArg(const char* s) : kind_(Kind::Text), text_(s ? s : "(null)") {}               // NOLINT
  FormatArg(std::string_view s) : kind_(Kind::Text), text_(s) {}                         // NOLINT
  FormatArg(const std::string& s) : kind_(Kind::Text), text_(s) {}                       // NOLINT
  FormatArg(const nlohmann::json& j) : kind_(Kind::Json), json_(&j) {}                   // NOLINT

  Kind kind() const { return kind_; }
  long long asSigned() const { return signed_; }
  unsigned long long asUnsigned() const { return unsigned_; }
  double asReal() const { return real_; }
  std::string_view asText() const { return text_; }
  const nlohmann::json& asJson() const { return *json_; }

 private:
  Kind kind_;
  long long signed_ = 0;
  unsigned long long unsigned_ = 0;
  double real_ = 0;
  std::string_view text_;
  const nlohmann::json* json_ = nullptr;
};

std::string formatArgs(std::string_view fmt, std::span<const FormatArg> args);

// printf-style formatting that cannot go wrong on argument types.
//
// Conversions: %@ (any value, as the phone prints it: text as is, numbers in
// their shortest form, JSON through platform::json::description), %d %i %u
// %x %X %o %c, %f %F %e %E %g %G, %s, %%, with flags (- + space 0 #), width,
// precision, `*`, positional arguments (%1$@) and length modifiers (hh h l ll
// q z t j L), which are accepted and, but for %u %x %o, ignored. An argument
// of another kind is converted (a real for %d is truncated, a text for %d is
// read with integerValue, anything for %s or %@ is described); %u %x %o show a
// negative value as a 32-bit pattern, or 64-bit with l, ll, q, z, t or j. A
// missing argument prints nothing; an unknown conversion is copied as is.
// Widths and string precisions count UTF-16 units.
template <class... Args>
std::string format(std::string_view fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return formatArgs(fmt, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return formatArgs(fmt, list);
  }
}

}  // namespace platform::text
