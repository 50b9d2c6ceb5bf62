/*
 * Checks an exact decimal number held as a 64-bit count of units and a scale, so that 1250 units
 * at scale 2 are 12.50. Text goes in through parse() and comes back through toString(), which lets
 * most tables state values and results as text, while fromUnits() reaches the ends of the integer
 * range. Parsing, adding, subtracting, rounding and multiplying return an optional, which is empty
 * when the text is unreadable or the result does not fit.
 */
#include "platform/foundation/Decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using platform::Decimal;
using platform::DecimalRounding;

namespace {

Decimal dec(const std::string& text) {
  // gtest's ASSERT macros cannot be used in a function that returns a value, so a bad text is
  // recorded with EXPECT and the test goes on with a default Decimal.
  auto value = Decimal::parse(text);
  EXPECT_TRUE(value.has_value()) << text;
  return value.value_or(Decimal());
}

}  // namespace

TEST(Decimal, ParsesPlainDecimalTextExactly) {
  struct Case {
    std::string text;
    std::int64_t units;
    int scale;
    std::string shown;
  };
  // The scale is the number of digits written after the point, so 12.50 and 12.5 keep different
  // units and print differently. Leading zeros do not count towards the length: the last text has
  // 21 digits, but only 18 that matter.
  const std::vector<Case> cases = {
      {"12.50", 1250, 2, "12.50"},
      {"12.5", 125, 1, "12.5"},
      {"-0.05", -5, 2, "-0.05"},
      {" +7 ", 7, 0, "7"},
      {".5", 5, 1, "0.5"},
      {"5.", 5, 0, "5"},
      {"0.000", 0, 3, "0.000"},
      {"1234567.89", 123456789, 2, "1234567.89"},
      {"000123456789012345678", 123456789012345678, 0, "123456789012345678"},
  };
  for (const auto& c : cases) {
    const auto value = Decimal::parse(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(value->units(), c.units) << c.text;
    EXPECT_EQ(value->scale(), c.scale) << c.text;
    EXPECT_EQ(value->toString(), c.shown) << c.text;
  }
}

TEST(Decimal, UnreadableTextReadsAsNothing) {
  // The last two texts carry 19 digits. The first of them would fit in 64 bits and is refused all
  // the same.
  for (const std::string text : {"", " ", "-", ".", "+.", "abc", "12abc", "1.2.3", "1e5", "1,5",
                                 "--1", "nan", "1234567890123456789", "0.1234567890123456789"}) {
    EXPECT_FALSE(Decimal::parse(text)) << text;
  }
}

TEST(Decimal, ComparesValuesAcrossScales) {
  struct Case {
    std::string left;
    std::string right;
    int order;
  };
  // Equality goes by value, not by units and scale, so 12.50 equals 12.5 and a negative zero
  // equals 0. In the last two cases a common scale of 18 would need 36 digits, far more than 64
  // bits hold, yet the order must still come out right.
  const std::vector<Case> cases = {
      {"12.50", "12.5", 0},
      {"9.99", "10", -1},
      {"10.001", "10", 1},
      {"-1", "0.01", -1},
      {"-2.5", "-2.49", -1},
      {"0", "-0.00", 0},
      {"0.1", "0.09999", 1},
      // One side too large to rescale to the other's scale.
      {"123456789012345678", "0.000000000000000001", 1},
      {"-123456789012345678", "-0.000000000000000001", -1},
  };
  for (const auto& c : cases) {
    const auto order = dec(c.left) <=> dec(c.right);
    // An ordering can be compared only with literal zero, so it is turned into -1, 0 or 1 to match
    // the table.
    const int got = order < 0 ? -1 : (order > 0 ? 1 : 0);
    EXPECT_EQ(got, c.order) << c.left << " vs " << c.right;
  }
}

TEST(Decimal, SubtractsAndAddsExactly) {
  // The result takes the larger of the two scales: 2000 less 550 units at scale 2 is 1450, shown
  // as 14.50.
  EXPECT_EQ(dec("20.00").subtracting(dec("5.5"))->toString(), "14.50");
  EXPECT_EQ(dec("0.1").adding(dec("0.2"))->toString(), "0.3");
  EXPECT_EQ(dec("10.00").subtracting(dec("12.00"))->toString(), "-2.00");
  EXPECT_EQ(dec("10.005").subtracting(dec("0"))->toString(), "10.005");
  const auto big = Decimal::fromUnits(INT64_MAX, 0);
  EXPECT_FALSE(big.adding(Decimal::fromUnits(1, 0)));
  EXPECT_FALSE(Decimal::fromUnits(INT64_MIN, 0).subtracting(Decimal::fromUnits(1, 0)));
  // Aligning 1 at scale 0 with a value at scale 18 overflows.
  EXPECT_FALSE(Decimal::fromUnits(100, 0).adding(Decimal::fromUnits(1, 18)));
}

TEST(Decimal, RoundsOnlyWhenDigitsAreDropped) {
  struct Case {
    std::string value;
    int scale;
    DecimalRounding rounding;
    std::string shown;
  };
  // Up goes towards positive infinity and Down towards negative infinity, so -10.009 goes up to
  // -10.00 and -10.001 down to -10.01. HalfUp moves a tie away from zero: 12.55 gives 12.6 and
  // -12.55 gives -12.6. A larger scale only appends zeros, as 7 becomes 7.00.
  const std::vector<Case> cases = {
      {"10.005", 2, DecimalRounding::Up, "10.01"},
      {"10.001", 2, DecimalRounding::Up, "10.01"},
      {"-10.009", 2, DecimalRounding::Up, "-10.00"},
      {"10.000", 2, DecimalRounding::Up, "10.00"},
      {"10.009", 2, DecimalRounding::Down, "10.00"},
      {"-10.001", 2, DecimalRounding::Down, "-10.01"},
      {"12.50", 1, DecimalRounding::HalfUp, "12.5"},
      {"12.55", 1, DecimalRounding::HalfUp, "12.6"},
      {"12.549", 1, DecimalRounding::HalfUp, "12.5"},
      {"-12.55", 1, DecimalRounding::HalfUp, "-12.6"},
      {"7", 2, DecimalRounding::Up, "7.00"},
      {"0.5", 0, DecimalRounding::HalfUp, "1"},
  };
  for (const auto& c : cases) {
    const auto result = dec(c.value).rounded(c.scale, c.rounding);
    ASSERT_TRUE(result) << c.value;
    EXPECT_EQ(result->toString(), c.shown) << c.value << " at " << c.scale;
  }
  // Money in fen shown in yuan with one decimal.
  EXPECT_EQ(Decimal::fromUnits(1250, 2).rounded(1, DecimalRounding::HalfUp)->toString(), "12.5");
  // This value has no positive counterpart in 64 bits, so printing it cannot rely on plain
  // negation.
  EXPECT_EQ(Decimal::fromUnits(INT64_MIN, 0).toString(), "-9223372036854775808");
  // Going from scale 0 to 2 multiplies the units by 100, which overflows although no digit is
  // dropped.
  EXPECT_FALSE(Decimal::fromUnits(INT64_MAX, 0).rounded(2, DecimalRounding::Up));
}

TEST(Decimal, MultipliesByAWholeNumberExactlyAtItsScale) {
  struct Case {
    std::string value;
    std::int64_t factor;
    std::string shown;
  };
  // Only the units are multiplied and the scale stays: -5 times -3 at scale 2 is 0.15, and 19.99
  // times 0 is still shown with two places, as 0.00.
  const std::vector<Case> cases = {
      {"990", 2, "1980"},          {"9.90", 3, "29.70"},  {"0.1", 3, "0.3"},
      {"12.5", -2, "-25.0"},       {"-0.05", -3, "0.15"}, {"19.99", 0, "0.00"},
      {"0.000001", 7, "0.000007"},
  };
  for (const auto& c : cases) {
    const auto product = dec(c.value).multiplying(c.factor);
    ASSERT_TRUE(product) << c.value << " x " << c.factor;
    EXPECT_EQ(product->toString(), c.shown) << c.value << " x " << c.factor;
  }
  // Nothing when the units do not fit, whatever the sign.
  EXPECT_FALSE(Decimal::fromUnits(INT64_MAX / 2 + 1, 2).multiplying(2));
  // The product would be one more than INT64_MAX.
  EXPECT_FALSE(Decimal::fromUnits(INT64_MIN, 0).multiplying(-1));
  EXPECT_FALSE(Decimal::fromUnits(-3, 0).multiplying(INT64_MAX / 2));
  // The lowest value is itself in range, so an overflow check must not turn it away.
  EXPECT_EQ(Decimal::fromUnits(INT64_MIN, 0).multiplying(1)->units(), INT64_MIN);
}
