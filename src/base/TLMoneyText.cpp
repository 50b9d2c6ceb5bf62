#include "base/TLMoneyText.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

namespace talvenor {

namespace {

using platform::Decimal;

// The text of a number or numeric text as it stands; none for anything else.
std::optional<Decimal> plainDecimal(const nlohmann::json& value) {
  if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float()) {
    return Decimal::parse(platform::json::description(value));
  }
  if (value.is_string()) return Decimal::parse(value.get<std::string>());
  return std::nullopt;
}

// `amount` (in units at `unitScale` decimals of a fen: 0 for fen, 2 for yuan)
// as whole fen within the bounds, or none.
std::optional<Decimal> wholeFen(const std::optional<Decimal>& amount, int unitScale) {
  if (!amount || amount->signum() < 0) return std::nullopt;
  std::optional<Decimal> fen = amount;
  // A value in yuan is fen two places further right.
  if (unitScale != 0) {
    if (amount->scale() < unitScale) {
      fen = amount->rounded(unitScale, platform::DecimalRounding::Down);
      if (!fen) return std::nullopt;
    }
    fen = Decimal::fromUnits(fen->units(), fen->scale() - unitScale);
  }
  // Dropping the decimals must lose nothing: a fraction of a fen is no money.
  const auto whole = fen->rounded(0, platform::DecimalRounding::Down);
  if (!whole || *whole != *fen) return std::nullopt;
  if (whole->units() > kMoneyCeilingFen) return std::nullopt;
  return whole;
}

}  // namespace

std::optional<Decimal> readFen(const nlohmann::json& value) {
  return wholeFen(plainDecimal(value), 0);
}

std::optional<Decimal> readFenText(std::string_view text) {
  return wholeFen(Decimal::parse(text), 0);
}

std::optional<Decimal> readYuanText(std::string_view text) {
  return wholeFen(Decimal::parse(text), 2);
}

std::string yuanText(const Decimal& fen) {
  const auto yuan = yuanFromFen(fen, 2);
  return yuan ? yuan->toString() : std::string(kUnreadableMoneyText);
}

std::string yuanTextOr(const std::optional<Decimal>& fen, std::string_view unreadable) {
  return fen ? yuanText(*fen) : std::string(unreadable);
}

std::string signedYuanTextOr(const std::optional<Decimal>& fen, std::string_view sign) {
  return fen ? std::string(sign) + yuanText(*fen) : std::string(kUnreadableMoneyText);
}

bool payableFen(const std::optional<Decimal>& fen) {
  return fen && fen->signum() > 0;
}

std::optional<Decimal> typedWholeYuan(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const auto fen = readYuanText(text);
  if (!payableFen(fen)) return std::nullopt;
  return fen;
}

std::optional<Decimal> fenAmount(const nlohmann::json& money) {
  return plainDecimal(money);
}

std::optional<Decimal> yuanFromFen(const Decimal& fen, int decimals) {
  decimals = std::clamp(decimals, 0, Decimal::kMaxScale - 2);
  // Yuan are fen two places further right; keep room for them in the scale.
  std::optional<Decimal> units = fen;
  if (units->scale() > Decimal::kMaxScale - 2) {
    units = units->rounded(Decimal::kMaxScale - 2, platform::DecimalRounding::HalfUp);
    if (!units) return std::nullopt;
  }
  const Decimal yuan = Decimal::fromUnits(units->units(), units->scale() + 2);
  return yuan.rounded(decimals, platform::DecimalRounding::HalfUp);
}

}  // namespace talvenor
