// platform::Decimal: an exact decimal number for money, a whole number of
// units at a decimal scale (1234 at scale 2 is 12.34). Amounts arrive as
// text and must compare, subtract and round without the binary
// floating-point errors of the phone's single-precision formatting.
//
// Reading never throws: text that is not a plain decimal number (optional
// sign, digits, at most one point, surrounding blanks allowed; at most 18
// digits) reads as nothing. Arithmetic that would overflow answers nothing.
// Multiplying by a whole number (a price by a quantity) keeps the scale.
//
// A value type. Thread: any.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class DecimalRounding {
  Up,      // towards positive infinity
  Down,    // towards negative infinity
  HalfUp,  // to the nearest, a half away from zero
};

class Decimal {
 public:
  static constexpr int kMaxScale = 18;

  constexpr Decimal() = default;
  // `units` at `scale` (clamped to 0..kMaxScale): fromUnits(1250, 2) is 12.50.
  static Decimal fromUnits(std::int64_t units, int scale);
  static std::optional<Decimal> parse(std::string_view text);

  std::int64_t units() const { return units_; }
  int scale() const { return scale_; }

  // Exact; nothing when the result does not fit.
  std::optional<Decimal> adding(const Decimal& other) const;
  std::optional<Decimal> subtracting(const Decimal& other) const;
  // The value `factor` times, at the same scale: 9.90 × 3 is 29.70.
  std::optional<Decimal> multiplying(std::int64_t factor) const;
  // The value at `scale`; rounding applies only when digits are dropped.
  std::optional<Decimal> rounded(int scale, DecimalRounding rounding) const;

  int signum() const { return units_ > 0 ? 1 : (units_ < 0 ? -1 : 0); }
  // Compares values, whatever their scales: 12.50 equals 12.5.
  std::strong_ordering operator<=>(const Decimal& other) const;
  bool operator==(const Decimal& other) const { return (*this <=> other) == 0; }

  // Plain digits with exactly scale() decimals: "-12.50", "0.00", "7".
  std::string toString() const;

 private:
  constexpr Decimal(std::int64_t units, int scale) : units_(units), scale_(scale) {}

  std::int64_t units_ = 0;
  int scale_ = 0;
};

}  // namespace platform
