// JSON values read the way the app's code reads them.
//
// Server replies are loosely typed: a field may come as a number one day and
// as text the next, or be JSON null, or be missing. These helpers answer a
// sensible value for every shape and never throw, the way the phone's
// integerValue / boolValue / "%@" did for the app's code.
//
// Free functions, no state. Thread: any.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace platform::json {

using Value = nlohmann::json;

bool isString(const Value& v);
bool isDictionary(const Value& v);
// JSON null, which a reply sends on purpose (unlike an absent key).
bool isNull(const Value& v);

// The value under `key`; nullptr when `object` is not an object or lacks the
// key. A key present with JSON null gives a pointer to that null.
const Value* find(const Value& object, std::string_view key);
// The value under `key`, or a null value when absent (for callers that do not
// care about the difference).
const Value& objectForKey(const Value& object, std::string_view key);

// A number truncated toward zero (and clamped); text read like
// text::integerValue ("12abc" is 12); true/false are 1/0; anything else 0.
long long integerValue(const Value& v);
double doubleValue(const Value& v);
// A non-zero number; text read like text::boolValue ("YES", "true", "1").
bool boolValue(const Value& v);

// The text "%@" shows for a value: text as is, integers in decimal, reals in
// their shortest form ("1.5", "0.1", "3" for 3.0, "1e+20"), booleans "1"/"0",
// null "<null>", arrays and objects as compact JSON, bytes as "<0102 0304>".
std::string description(const Value& v);
// Text for showing a field: text as is, numbers and booleans as description()
// gives them, anything else (null, absent, arrays, objects) empty.
std::string stringValue(const Value& v);
// The text when the value is text, else empty.
std::string textOrEmpty(const Value& v);

// The value with every null dropped, at every depth: an object loses those
// entries, a list those elements (the rest keep their order). The defaults
// store refuses null, so values from outside are stored through this.
Value withoutNulls(const Value& v);

// Compact UTF-8 JSON; invalid UTF-8 inside texts becomes U+FFFD.
std::string dump(const Value& v);
// The parsed value, or a discarded value (is_discarded()) when `text` is not
// JSON. Never throws.
Value parse(std::string_view text);

}  // namespace platform::json
