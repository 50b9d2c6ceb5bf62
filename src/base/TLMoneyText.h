// TLMoneyText: the one reading of an amount the server sends, and its text in
// yuan. Money arrives as fen (prices, order totals, coupons, balances, wallet
// bills) or as yuan (bath-card bills), as a number or a numeric text. Either is read exactly
// into whole fen, never through binary floating point, and an amount the
// server cannot mean is unreadable: negative, not a plain number (text,
// null, NaN, infinite, an exponent), a fraction below a fen, or above
// kMoneyCeilingFen. An unreadable amount is never shown as money nor acted
// on; callers show nothing or "--" and refuse to send.
//
// Free functions, no state. Thread: any.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/Decimal.h"

namespace talvenor {

// No amount on campus comes near a million yuan; anything above is a
// server's mistake or an attack, not money.
inline constexpr std::int64_t kMoneyCeilingFen = 100'000'000;

// What a row shows where its amount is unreadable.
inline constexpr const char* kUnreadableMoneyText = "--";

// A reply value in fen as whole fen (scale 0), or none when unreadable.
std::optional<platform::Decimal> readFen(const nlohmann::json& value);
std::optional<platform::Decimal> readFenText(std::string_view text);

// A reply text in yuan as whole fen (scale 0), or none when unreadable.
std::optional<platform::Decimal> readYuanText(std::string_view text);

// Whole fen as yuan with two decimals: 1250 gives "12.50".
std::string yuanText(const platform::Decimal& fen);
// The same for an amount that may be unreadable: "--" then.
std::string yuanTextOr(const std::optional<platform::Decimal>& fen,
                       std::string_view unreadable = kUnreadableMoneyText);

// A row's money: `sign` and the yuan text ("￥12.50"), or "--" alone where
// the amount is unreadable, so no sign stands before what is no money.
std::string signedYuanTextOr(const std::optional<platform::Decimal>& fen,
                             std::string_view sign = "￥");

// True when `fen` is readable and above zero: what an order, a top-up or a
// payment must be before it is sent or the password is asked.
bool payableFen(const std::optional<platform::Decimal>& fen);

// An amount the student typed in whole yuan ("30") as the fen a top-up or
// recharge sends (3000); none unless it is plain digits (spaces around
// allowed) of an amount above zero within the ceiling.
std::optional<platform::Decimal> typedWholeYuan(std::string_view text);

// What a screen says when it refuses to send an amount that is unreadable or
// not above zero.
inline constexpr const char* kUnpayableAmountText = "订单金额有误，请稍后再试";

// A reply value in fen as an exact decimal: integers as they are, reals by
// their shortest text, numeric texts as written; anything else is none.
// Kept for the coupon overlay, which shows a tenth of a yuan and applies
// bounds of its own, naming in its log line which one an amount failed.
std::optional<platform::Decimal> fenAmount(const nlohmann::json& money);

// Fen as yuan with `decimals` decimals (0 to 16), a half rounded away from
// zero. None only when the value cannot be held at that scale.
std::optional<platform::Decimal> yuanFromFen(const platform::Decimal& fen, int decimals);

}  // namespace talvenor
