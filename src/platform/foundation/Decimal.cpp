/*
 * Keeps each number as a 64-bit count of units and a scale from 0 to kMaxScale, and works in whole
 * numbers throughout. Adding, subtracting and comparing first raise both operands to the larger
 * scale, which only multiplies and so loses no digit. Parsing stays in range by limiting the
 * digits, the arithmetic by checked operations that answer nothing on overflow. Digits are dropped
 * only in rounding to a smaller scale.
 */
#include "platform/foundation/Decimal.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// Entry n is 10 to the power n. The last, for a scale difference of kMaxScale, is the largest
// power of ten that fits in 64 signed bits.
constexpr std::int64_t kPowers[] = {1,
                                    10,
                                    100,
                                    1000,
                                    10000,
                                    100000,
                                    1000000,
                                    10000000,
                                    100000000,
                                    1000000000,
                                    10000000000,
                                    100000000000,
                                    1000000000000,
                                    10000000000000,
                                    100000000000000,
                                    1000000000000000,
                                    10000000000000000,
                                    100000000000000000,
                                    1000000000000000000};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// `units` raised to `toScale` (not below its scale); nothing on overflow.
std::optional<std::int64_t> rescaled(std::int64_t units, int fromScale, int toScale) {
  std::int64_t result = 0;
  // The difference indexes the table, so both scales must lie in 0 to kMaxScale. Equal scales
  // multiply by 1, which cannot overflow.
  if (__builtin_mul_overflow(units, kPowers[toScale - fromScale], &result)) return std::nullopt;
  return result;
}

}  // namespace

Decimal Decimal::fromUnits(std::int64_t units, int scale) {
  return Decimal(units, std::clamp(scale, 0, kMaxScale));
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::int64_t units = 0;
  int digits = 0;
  int scale = 0;
  bool point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      // Leading zeros don't count towards the limit: "000.05" has one digit, 5, and a scale of 2.
      // Eighteen counted digits stay below 10^18, so the unchecked multiplication and the later
      // negation can't overflow.
      if (digits > 0 || c != '0') ++digits;
      if (digits > kMaxScale) return std::nullopt;
      units = units * 10 + (c - '0');
      if (point) {
        // Zeros after the point escape the digit count but still raise the scale, so the scale
        // needs its own limit.
        if (scale == kMaxScale) return std::nullopt;
        ++scale;
      }
    } else {
      return std::nullopt;
    }
  }
  // A lone sign or point is no number.
  const bool anyDigit = std::any_of(text.begin(), text.end(), [](char c) { return c != '.'; });
  if (!anyDigit) return std::nullopt;
  return Decimal(negative ? -units : units, scale);
}

std::optional<Decimal> Decimal::adding(const Decimal& other) const {
  const int scale = std::max(scale_, other.scale_);
  // For 1.5 + 0.25 the common scale is 2: 15 becomes 150, 25 stays, and the sum 175 reads 1.75.
  auto left = rescaled(units_, scale_, scale);
  auto right = rescaled(other.units_, other.scale_, scale);
  std::int64_t sum = 0;
  if (!left || !right || __builtin_add_overflow(*left, *right, &sum)) return std::nullopt;
  return Decimal(sum, scale);
}

std::optional<Decimal> Decimal::subtracting(const Decimal& other) const {
  const int scale = std::max(scale_, other.scale_);
  auto left = rescaled(units_, scale_, scale);
  auto right = rescaled(other.units_, other.scale_, scale);
  std::int64_t difference = 0;
  if (!left || !right || __builtin_sub_overflow(*left, *right, &difference)) return std::nullopt;
  return Decimal(difference, scale);
}

std::optional<Decimal> Decimal::multiplying(std::int64_t factor) const {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(units_, factor, &product)) return std::nullopt;
  return Decimal(product, scale_);
}

std::optional<Decimal> Decimal::rounded(int scale, DecimalRounding rounding) const {
  scale = std::clamp(scale, 0, kMaxScale);
  if (scale >= scale_) {
    auto units = rescaled(units_, scale_, scale);
    if (!units) return std::nullopt;
    return Decimal(*units, scale);
  }
  // Here scale is below scale_, so the divisor is at least 10. For 12.345 to scale 2 it is 10,
  // giving quotient 1234 and remainder 5.
  const std::int64_t divisor = kPowers[scale_ - scale];
  std::int64_t quotient = units_ / divisor;  // truncated towards zero
  const std::int64_t remainder = units_ % divisor;
  if (remainder != 0) {
    switch (rounding) {
      case DecimalRounding::Up:
        // The remainder has the sign of the value, and truncation has already moved a negative one
        // up: -12.341 gives -12.34 here and -12.35 with Down.
        if (remainder > 0) ++quotient;
        break;
      case DecimalRounding::Down:
        if (remainder < 0) --quotient;
        break;
      case DecimalRounding::HalfUp:
        // |remainder| >= divisor / 2, written without overflow.
        if (std::llabs(remainder) >= divisor - std::llabs(remainder)) {
          // Steps away from zero on either side: 12.345 becomes 12.35 and -12.345 becomes -12.35.
          quotient += remainder > 0 ? 1 : -1;
        }
        break;
    }
  }
  return Decimal(quotient, scale);
}

std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
  // Differing signs settle the order without rescaling, and the overflow case below relies on the
  // signs being equal.
  if (signum() != other.signum()) return signum() <=> other.signum();
  const int scale = std::max(scale_, other.scale_);
  auto left = rescaled(units_, scale_, scale);
  auto right = rescaled(other.units_, other.scale_, scale);
  if (left && right) return *left <=> *right;
  // Same sign and one side too large to rescale: that side has more
  // integer digits, so it lies further from zero.
  const bool leftLarger = !left;
  // Only the side with the smaller scale is multiplied by more than 1, so at most one fails.
  // Further from zero means greater for positive values but less for negative ones.
  const int sign = signum();
  return (leftLarger ? sign : -sign) <=> 0;
}

std::string Decimal::toString() const {
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in the signed
  // type.
  const std::uint64_t magnitude =
      units_ < 0 ? 0 - static_cast<std::uint64_t>(units_) : static_cast<std::uint64_t>(units_);
  std::string digits = std::to_string(magnitude);
  if (scale_ > 0) {
    const auto scale = static_cast<std::size_t>(scale_);
    // Pads until one digit stands before the point: 5 at scale 2 becomes "005", then "0.05".
    if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
    digits.insert(digits.size() - scale, 1, '.');
  }
  return units_ < 0 ? "-" + digits : digits;
}

}  // namespace platform
