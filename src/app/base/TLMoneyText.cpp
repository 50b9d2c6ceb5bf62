/*
 * Reads a fen amount out of JSON as an exact decimal and turns it into yuan by moving the decimal
 * point, then rounding to the wanted decimals.
 */
#include "app/base/TLMoneyText.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

namespace talvenor {

std::optional<platform::Decimal> fenAmount(const nlohmann::json& money) {
  // A JSON boolean is not a number here and ends as none.
  if (money.is_number_integer() || money.is_number_unsigned() || money.is_number_float()) {
    return platform::Decimal::parse(platform::json::description(money));
  }
  if (money.is_string()) return platform::Decimal::parse(money.get<std::string>());
  return std::nullopt;
}

std::optional<platform::Decimal> yuanFromFen(const platform::Decimal& fen, int decimals) {
  using platform::Decimal;
  decimals = std::clamp(decimals, 0, Decimal::kMaxScale - 2);
  // Yuan are fen two places further right; keep room for them in the scale.
  std::optional<Decimal> units = fen;
  if (units->scale() > Decimal::kMaxScale - 2) {
    units = units->rounded(Decimal::kMaxScale - 2, platform::DecimalRounding::HalfUp);
    if (!units) return std::nullopt;
  }
  // The units stay and the scale grows by two: 1235 fen at scale 0 becomes 12.35 yuan, which one
  // decimal shows as 12.4.
  const Decimal yuan = Decimal::fromUnits(units->units(), units->scale() + 2);
  return yuan.rounded(decimals, platform::DecimalRounding::HalfUp);
}

}  // namespace talvenor
