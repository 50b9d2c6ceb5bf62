/*
 * Pins down the text helpers, mostly as tables of input and wanted result. The strings are UTF-8
 * bytes, while lengths, ranges and caps count UTF-16 units, and invalid bytes count and come out
 * as U+FFFD. The cutting helpers come in two kinds: those that keep surrogate pairs whole, and
 * those that keep whole characters as a reader sees them. The rest covers trimming, reading
 * numbers and truth values out of loose text, replacing, printf-like formatting and search without
 * regard to case.
 */
#include "platform/foundation/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace text = platform::text;

namespace {

// "a中😀b": bytes a[0] 中[1,4) 😀[4,8) b[8]; UTF-16 units a0 中1 😀2-3 b4.
const std::string kMixed = "a\u4E2D\U0001F600b";
// What an invalid sequence turns into: one UTF-16 unit, but three bytes in UTF-8.
const std::string kFFFD = "\uFFFD";

}  // namespace

TEST(Text, Utf16LengthCountsSurrogatePairsAndOneUnitPerInvalidSequence) {
  struct Case {
    std::string text;
    std::size_t units;
  };
  // A sequence that starts well and is cut short counts once; bytes that could never form a
  // character count one by one. Literals are split after a hex escape where a letter such as "a"
  // follows, because the escape would otherwise take that letter as a further digit.
  const std::vector<Case> cases = {
      {"", 0},
      {"abc", 3},
      {"\u00E9", 1},
      {"\u4E2D\u6587", 2},
      {"\U0001F600", 2},
      {kMixed, 5},
      {"\xFF", 1},
      {"\xE2\x82", 1},  // a truncated sequence is one replacement
      {"\xE2\x82"
       "a",
       2},
      {"\xC0\xAF", 2},          // an overlong form: two bad bytes
      {"\xED\xA0\x80", 3},      // an encoded surrogate is not UTF-8
      {"\xF4\x90\x80\x80", 4},  // beyond U+10FFFF
      {"\xF0\x9F\x98", 1},      // half an emoji at the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::utf16Length(c.text), c.units) << testing::PrintToString(c.text);
  }
}

TEST(Text, Utf16CutsLeaveOutACharacterWhoseSurrogatePairStraddlesTheRange) {
  struct Case {
    std::string text;
    std::size_t location, length;
    std::string want;
  };
  // Stands for "to the end". Adding it to a location of 1 wraps round to 0, so the end of the
  // range must be limited to the text without a plain sum.
  const std::size_t kAll = std::numeric_limits<std::size_t>::max();
  const std::vector<Case> cases = {
      {kMixed, 0, 1, "a"},
      {kMixed, 0, 2, "a\u4E2D"},
      {kMixed, 0, 3, "a\u4E2D"},  // would end inside the emoji
      {kMixed, 0, 4, "a\u4E2D\U0001F600"},
      {kMixed, 2, 2, "\U0001F600"},
      {kMixed, 3, 2, "b"},  // would start inside the emoji
      {kMixed, 3, 1, ""},
      {kMixed, 1, kAll, "\u4E2D\U0001F600b"},
      {kMixed, 5, 3, ""},
      {kMixed, 99, 1, ""},
      {"a\xFF"
       "b",
       1, 1, kFFFD},  // invalid bytes come back repaired
      {"\xE2\x82", 0, 1, kFFFD},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::utf16Substring(c.text, c.location, c.length), c.want)
        << testing::PrintToString(c.text) << " @" << c.location << "+" << c.length;
  }
  // Three units end in the middle of the second emoji, so only the first one, two units, is kept.
  EXPECT_EQ(text::utf16Prefix("\U0001F600\U0001F600", 3), "\U0001F600");
  EXPECT_EQ(text::utf16Prefix("abc", 10), "abc");
  EXPECT_EQ(text::utf16Prefix("abc", 0), "");
}

TEST(Text, Utf16IndicesAndByteOffsetsMapBothWays) {
  struct Case {
    std::size_t from, to;
  };
  // Indices past the end give the length in bytes, 9.
  const std::vector<Case> indexToOffset = {
      {0, 0}, {1, 1}, {2, 4}, {3, 4} /* inside the pair: its start */, {4, 8}, {5, 9}, {99, 9}};
  for (const auto& c : indexToOffset) {
    EXPECT_EQ(text::utf16IndexToByteOffset(kMixed, c.from), c.to) << "index " << c.from;
  }
  // An offset inside a character gives that character's index: 2 and 3 lie in the second
  // character, 7 in the emoji. Index 3 never comes out, so the way there and back turns 3 into 2.
  const std::vector<Case> offsetToIndex = {{0, 0}, {1, 1}, {2, 1}, {3, 1},  {4, 2},
                                           {7, 2}, {8, 4}, {9, 5}, {100, 5}};
  for (const auto& c : offsetToIndex) {
    EXPECT_EQ(text::byteOffsetToUtf16Index(kMixed, c.from), c.to) << "offset " << c.from;
  }
  // An invalid byte is one unit wide, like its replacement character.
  EXPECT_EQ(text::utf16IndexToByteOffset("\xFF"
                                         "a",
                                         1),
            1u);
  // Offset 2 is just past the two bytes of the truncated sequence, which together are one unit.
  // Offsets refer to the bytes as given, not to the repaired text.
  EXPECT_EQ(text::byteOffsetToUtf16Index("\xE2\x82"
                                         "a",
                                         2),
            1u);
}

TEST(Text, CharactersAreWhatAReaderSeesAsOne) {
  const std::string thumbWithTone = "\U0001F44D\U0001F3FD";
  const std::string flag = "\U0001F1E8\U0001F1F3";
  const std::string accented = "e\u0301";
  struct Case {
    std::string text;
    std::size_t lastStart;
  };
  // The results are byte offsets: the last of two Chinese characters starts at 3. The empty text
  // gives 0, the same as a single character.
  const std::vector<Case> cases = {
      {"", 0},
      {"a", 0},
      {"ab", 1},
      {"a\U0001F600", 1},
      {"a" + thumbWithTone, 1},
      {"a" + flag, 1},
      {"a" + accented, 1},
      {"\u4E2D\u6587", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::lastCharacterStart(c.text), c.lastStart) << c.text;
  }
  // A prefix never splits a character: the thumb with its tone is 4 units.
  EXPECT_EQ(text::characterPrefix("ab" + thumbWithTone + "c", 5), "ab");
  // Two letters and the four units of the toned thumb make exactly 6, so the limit itself is still
  // within.
  EXPECT_EQ(text::characterPrefix("ab" + thumbWithTone + "c", 6), "ab" + thumbWithTone);
  EXPECT_EQ(text::characterPrefix("abc", 99), "abc");
  EXPECT_EQ(text::characterPrefix("abc", 0), "");
}

TEST(Text, ACapKeepsWholeCharactersWithinItsUnits) {
  const std::string thumb = "\U0001F44D";                                        // 2 units
  const std::string thumbWithTone = thumb + "\U0001F3FD";                        // 4 units
  const std::string flag = "\U0001F1E8\U0001F1F3";                               // 4 units
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";       // 8 units
  const std::string womanTechnologist = "\U0001F469\U0001F3FD\u200D\U0001F4BB";  // 7 units
  const std::string accented = "e\u0301";                                        // 2 units
  const std::string stacked = "a\u0301\u0323";                                   // 3 units
  const std::string keycap = "1\uFE0F\u20E3";                                    // 3 units
  const std::string england =
      "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";  // 14 units
  const std::string hangul = "\u1100\u1161\u11A8";  // 3 units, one syllable
  struct Case {
    const char* what;
    std::string text;
    std::size_t units;
    // None means the text fits and needs no cut. An empty string is a real cut: not even the first
    // character fitted.
    std::optional<std::string> cut;
  };
  // With 28 letters and a cap of 30, a plain thumb ends exactly on the limit, while the toned one
  // would reach 32 and is dropped whole rather than losing only its tone.
  const std::string a28(28, 'a');
  const std::vector<Case> cases = {
      {"fits", "abc", 3, std::nullopt},
      {"empty", "", 0, std::nullopt},
      {"a tone at the limit fits whole", a28 + thumb, 30, std::nullopt},
      {"a tone past the limit goes with its thumb", a28 + thumbWithTone, 30, a28},
      {"a tone just inside stays", "ab" + thumbWithTone + "c", 6, "ab" + thumbWithTone},
      {"half a flag is no flag", "ab" + flag, 5, "ab"},
      {"a ZWJ family goes whole", "x" + family, 8, "x"},
      {"a ZWJ family at the limit stays", "x" + family + "y", 9, "x" + family},
      {"a toned ZWJ sequence goes whole", womanTechnologist + "z", 6, ""},
      {"an accent stays with its letter", "caf" + accented + "s", 4, "caf"},
      {"two marks stay with their letter", stacked + "b", 2, ""},
      {"a keycap goes whole", "#" + keycap, 3, "#"},
      {"a tag flag goes whole", "I " + england, 15, "I "},
      {"a Hangul syllable of jamo goes whole", "\u4E2D" + hangul, 3, "\u4E2D"},
      {"Chinese counts one unit each", "\u6D17\u6D74\u5361", 2, "\u6D17\u6D74"},
      {"an invalid byte is one unit and comes out replaced",
       "ab\xFF"
       "cd",
       3, "ab\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::cutToCap(c.text, c.units), c.cut) << c.what;
    if (c.cut) {
      // Measured apart from the wanted text, so a wrong entry in the table that breaks the cap
      // shows up as well.
      EXPECT_LE(text::utf16Length(*c.cut), c.units) << c.what;
    }
  }
}

TEST(Text, TrimmingKnowsUnicodeSpacesAndKeepsNewlinesUnlessAsked) {
  struct Case {
    std::string text, whitespace, whitespaceAndNewlines;
  };
  const std::vector<Case> cases = {
      {"  a b  ", "a b", "a b"},
      {"\t\u3000a\u00A0", "a", "a"},
      {"\na\n", "\na\n", "a"},
      {"\u2028x\r\n", "\u2028x\r\n", "x"},
      {" \u0085 y", "\u0085 y", "y"},
      {"   ", "", ""},
      {"", "", ""},
      {"\u200Bz", "\u200Bz", "\u200Bz"},  // zero-width space is not white space
      {"\xFF a ", kFFFD + " a", kFFFD + " a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::trimWhitespace(c.text), c.whitespace) << testing::PrintToString(c.text);
    EXPECT_EQ(text::trimWhitespaceAndNewlines(c.text), c.whitespaceAndNewlines)
        << testing::PrintToString(c.text);
  }
}

TEST(Text, IntegerValueReadsLeadingDigitsLikeThePhone) {
  struct Case {
    const char* text;
    long long want;
  };
  // White space in front is skipped, newlines included, but a sign must touch its digits: "- 5"
  // gives 0. Reading stops at the first other character, so "0x1F" is 0. Values out of range stop
  // at the nearest limit instead of wrapping.
  const std::vector<Case> cases = {
      {"12abc", 12},
      {"  -7", -7},
      {"+5", 5},
      {"\u3000\n42", 42},
      {"1.9", 1},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"0x1F", 0},
      {"9223372036854775807", LLONG_MAX},
      {"-9223372036854775808", LLONG_MIN},
      {"99999999999999999999", LLONG_MAX},
      {"-99999999999999999999", LLONG_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(text::integerValue(c.text), c.want) << c.text;
}

TEST(Text, DoubleValueReadsFractionsAndExponents) {
  struct Case {
    const char* text;
    double want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // An exponent without digits is left out, so "1e+" is 1. Too large gives infinity and too small
  // gives 0, but "0e999" stays 0 because its digits are zero whatever the exponent.
  const std::vector<Case> cases = {
      {"1.5", 1.5}, {".5", 0.5},    {"1e3", 1000},  {"-2.5e-1", -0.25}, {"  3.25kg", 3.25},
      {"5.", 5},    {"1e", 1},      {"1e+", 1},     {"abc", 0},         {".", 0},
      {"", 0},      {"+.25", 0.25}, {"1e400", inf}, {"-1e400", -inf},   {"1e-400", 0},
      {"0e999", 0}, {"12,5", 12},
  };
  // Exact comparison works here because each wanted value has an exact binary form or is infinite.
  for (const auto& c : cases) EXPECT_EQ(text::doubleValue(c.text), c.want) << c.text;
}

TEST(Text, BoolValueLooksAtTheFirstSignificantCharacter) {
  struct Case {
    const char* text;
    bool want;
  };
  // White space, a sign and zeros in front are passed over: "007" is decided by the 7, while "00"
  // runs out and is false. After that a digit other than 0, or a Y or T in either case, means
  // true.
  const std::vector<Case> cases = {
      {"YES", true}, {"yes", true},    {"true", true}, {"T", true},   {"1", true},   {"2", true},
      {"007", true}, {"-1", true},     {"  y", true},  {"0", false},  {"00", false}, {"+0", false},
      {"NO", false}, {"false", false}, {"", false},    {"x1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(text::boolValue(c.text), c.want) << c.text;
}

TEST(Text, ByteLevelHelpers) {
  // Only ASCII letters change; the accented letter keeps its case in both directions.
  EXPECT_EQ(text::lowercase("\u00C4bC-1"), "\u00C4bc-1");
  EXPECT_EQ(text::uppercase("\u00E4bC-1"), "\u00E4BC-1");

  // Matches are taken from the left and do not overlap: the first two letters become "b" and the
  // third is left over.
  EXPECT_EQ(text::replaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(text::replaceAll("ab", "b", "bb"), "abb");  // no re-scanning of the replacement
  EXPECT_EQ(text::replaceAll("a.b.c", ".", ""), "abc");
  // An empty search text would match everywhere, so the text comes back unchanged.
  EXPECT_EQ(text::replaceAll("abc", "", "x"), "abc");
}

namespace {

enum Weekday { kMonday = 1 };

// Formats in its constructor, since argument lists of different types could not be kept in one
// vector. The wanted text comes first, then the pattern, then the arguments.
struct FormatCase {
  std::string pattern, got, want;
  template <class... Args>
  FormatCase(std::string w, std::string p, const Args&... args)
      : pattern(p), got(text::format(p, args...)), want(std::move(w)) {}
};

}  // namespace

TEST(Text, FormatIsPrintfLikeAndTypeSafe) {
  const nlohmann::json reply = {{"code", 0}};
  const nlohmann::json null;
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  // The argument's real type decides how it is read, the pattern how it is shown: "12abc" under %d
  // is 12, and ULLONG_MAX under %d prints in full. For -1 the length in the pattern matters: %u
  // gives the 32-bit value, %lu the 64-bit one. Widths count UTF-16 units, so "%5@" puts four
  // spaces before one Chinese character. A precision of 1 cannot hold an emoji and prints nothing
  // for it.
  const std::vector<FormatCase> cases = {
      // the everyday patterns
      {"list has 3 items", "%@ has %d items", "list", 3},
      {"5|-6|7|8", "%ld|%lld|%i|%u", 5L, -6LL, 7, 8u},
      {"3.14", "%.2f", 3.14159},
      {"  2.3", "%5.1f", 2.26},
      {"1.000000", "%f", 1},
      {"100%", "100%%"},
      {"abc def", "%s %s", std::string("abc"), std::string_view("def")},
      // flags, width and precision
      {"00042", "%05d", 42},
      {"42   |", "%-5d|", 42},
      {"+5| 5", "%+d|% d", 5, 5},
      {"-0042", "%05d", -42},
      {"007", "%.3d", 7},
      {"ff 0XFF 10", "%x %#X %o", 255, 255, 8},
      {"   42", "%*d", 5, 42},
      {"42   |", "%*d|", -5, 42},
      {"2.3", "%.*f", 1, 2.26},
      {"1.234568e+04", "%e", 12345.678},
      {"0.0001 1E-10", "%g %G", 0.0001, 1e-10},
      {"nan  -inf", "%f %5.1f", nan, -inf},
      // what printf would get wrong on mismatched types
      {"3", "%d", 3.9},
      {"12", "%d", "12abc"},
      {"1.500000", "%f", "1.5"},
      {"42", "%s", 42},
      {"1", "%d", true},
      {"1", "%d", kMonday},
      {"4294967295 18446744073709551615", "%u %lu", -1, -1},
      {"18446744073709551615", "%d", ULLONG_MAX},
      {"-9223372036854775808", "%lld", LLONG_MIN},
      // %@ prints values as the phone does
      {"1.5 3 0.1 1e+20", "%@ %@ %@ %@", 1.5, 3.0, 0.1, 1e20},
      {"1 (null)", "%@ %@", true, static_cast<const char*>(nullptr)},
      {"{\"code\":0} <null>", "%@ %@", reply, null},
      {"0", "%@", reply["code"]},
      // positions, characters and UTF-16 widths
      {"b a", "%2$@ %1$@", "a", "b"},
      {"A \u4E2D \u4E2D", "%c %c %c", 'A', 0x4E2D, "\u4E2D\u6587"},
      {"    \u4E2D|", "%5@|", "\u4E2D"},
      {"|\U0001F600", "|%.1@%.2@", "\U0001F600x", "\U0001F600x"},
      // broken patterns never read past the arguments
      {"", "%d"},
      {"1 ", "%d %d", 1},
      {"%y", "%y", 1},
      {"abc %", "abc %", 1},
      {"x", "x", 1, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << "pattern " << c.pattern;
}

TEST(Text, ContainsCaseInsensitiveFoldsUnicodeCaseAndKeepsSpaces) {
  struct Case {
    const char* text;
    const char* part;
    bool held;
  };
  // Folding may change the length: "ß" matches "SS", so comparing character by character would not
  // do. Spaces count as they stand, and an empty part is never held. An invalid byte matches
  // U+FFFD, as both sides are compared after repair.
  const Case cases[] = {
      {"Main LIBRARY", "lib", true},
      {"Library", "LIB", true},
      {"图书馆 Library", "书馆 l", true},
      {"STRASSE", "straße", true},
      {"ΣΟΦΊΑ", "σοφ", true},
      {"Ǆungla", "ǆ", true},
      {"ATM 取款机", "atm", true},
      {"ATM", "a m", false},
      {"Library", " ", false},
      {"Main Library", " ", true},
      {"Library", "", false},
      {"", "a", false},
      {"caf\xff", "\xef\xbf\xbd", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::text::containsCaseInsensitive(c.text, c.part), c.held)
        << c.text << " / " << c.part;
  }
}
