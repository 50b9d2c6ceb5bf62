// TLMoneyText: amounts in fen as the server sends them (a number or a numeric
// text) read exactly and shown in yuan. The coupon overlay shows one decimal,
// order records two; both read fen the same way and round a half away from
// zero, never through binary floating point.
//
// Free functions, no state. Thread: any.
#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/Decimal.h"

namespace talvenor {

// A reply value in fen as an exact decimal: integers as they are, reals by
// their shortest text, numeric texts as written; anything else is none.
std::optional<platform::Decimal> fenAmount(const nlohmann::json& money);

// Fen as yuan with `decimals` decimals (0 to 16), a half rounded away from
// zero. None only when the value cannot be held at that scale.
std::optional<platform::Decimal> yuanFromFen(const platform::Decimal& fen, int decimals);

}  // namespace talvenor
