/*
 * Reads JSON values leniently: a value of another type is converted where that makes sense and
 * otherwise yields zero, false or an empty string, so callers need not check types first. The
 * number and truth readers switch on the stored type and leave strings to the text helpers.
 * Look-ups answer null for a missing key, which those readers accept in turn, so calls can be
 * chained. Parsing and dumping report failure through their result instead of throwing the
 * library's exceptions.
 */
#include "platform/foundation/JSONValue.h"

#include <charconv>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/foundation/Text.h"

namespace platform::json {
namespace {

// Casting a double outside the range of long long is undefined, so NaN becomes 0 and values too
// large, infinities included, stop at the nearest limit. The lower test is strict because -2^63
// itself fits.
long long truncated(double v) {
  if (std::isnan(v)) return 0;
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  constexpr double kLimit = 9223372036854775808.0;
  if (v >= kLimit) return LLONG_MAX;
  if (v < -kLimit) return LLONG_MIN;
  return static_cast<long long>(v);
}

// Without a format or precision, to_chars writes the fewest digits that read back as the same
// double: 0.1 gives "0.1".
std::string shortestReal(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Two hex digits a byte, with a space after every four bytes: the bytes 1 to 5 give "<01020304
// 05>".
std::string bytesDescription(const Value::binary_t& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "<";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % 4 == 0) out.push_back(' ');
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0x0F]);
  }
  out.push_back('>');
  return out;
}

}  // namespace

bool isString(const Value& v) {
  return v.is_string();
}
bool isDictionary(const Value& v) {
  return v.is_object();
}
bool isNull(const Value& v) {
  return v.is_null();
}

// The pointer leads into `object`, so it is good only while that object lives and keeps the entry.
// A key holding null answers a pointer to that null, unlike a missing key.
const Value* find(const Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Value& objectForKey(const Value& object, std::string_view key) {
  // One lasting null serves every miss, so the returned reference never dangles for a missing key.
  // Callers can't tell a miss from a stored null.
  static const Value kNull;
  const Value* found = find(object, key);
  return found ? *found : kNull;
}

long long integerValue(const Value& v) {
  switch (v.type()) {
    case Value::value_t::number_integer:
      return v.get<std::int64_t>();
    case Value::value_t::number_unsigned: {
      const auto u = v.get<std::uint64_t>();
      // The parser stores non-negative integers as unsigned, so ordinary counts come this way;
      // those above LLONG_MAX stop there instead of turning negative.
      return u > static_cast<std::uint64_t>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(u);
    }
    case Value::value_t::number_float:
      return truncated(v.get<double>());
    case Value::value_t::boolean:
      return v.get<bool>() ? 1 : 0;
    case Value::value_t::string:
      return text::integerValue(v.get_ref<const std::string&>());
    default:
      return 0;
  }
}

double doubleValue(const Value& v) {
  switch (v.type()) {
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float:
      // Integers beyond 2^53 may lose their last digits here.
      return v.get<double>();
    case Value::value_t::boolean:
      return v.get<bool>() ? 1 : 0;
    case Value::value_t::string:
      return text::doubleValue(v.get_ref<const std::string&>());
    default:
      return 0;
  }
}

bool boolValue(const Value& v) {
  switch (v.type()) {
    case Value::value_t::number_integer:
      return v.get<std::int64_t>() != 0;
    case Value::value_t::number_unsigned:
      return v.get<std::uint64_t>() != 0;
    case Value::value_t::number_float:
      // Compared before any truncation, so 0.5 is true although integerValue reads it as 0.
      return v.get<double>() != 0;
    case Value::value_t::boolean:
      return v.get<bool>();
    case Value::value_t::string:
      return text::boolValue(v.get_ref<const std::string&>());
    default:
      return false;
  }
}

// Strings come back bare, without quotes or escapes; only arrays and objects are written as JSON.
std::string description(const Value& v) {
  switch (v.type()) {
    case Value::value_t::string:
      return v.get<std::string>();
    case Value::value_t::number_integer:
      return std::to_string(v.get<std::int64_t>());
    case Value::value_t::number_unsigned:
      return std::to_string(v.get<std::uint64_t>());
    case Value::value_t::number_float:
      return shortestReal(v.get<double>());
    case Value::value_t::boolean:
      return v.get<bool>() ? "1" : "0";
    case Value::value_t::null:
      return "<null>";
    case Value::value_t::binary:
      return bytesDescription(v.get_binary());
    case Value::value_t::array:
    case Value::value_t::object:
      return dump(v);
    case Value::value_t::discarded:
      return {};
  }
  return {};
}

std::string stringValue(const Value& v) {
  // Null, containers and binary data give an empty string here, where description would print
  // "<null>" or their contents.
  if (v.is_string() || v.is_number() || v.is_boolean()) return description(v);
  return {};
}

std::string textOrEmpty(const Value& v) {
  return v.is_string() ? v.get<std::string>() : std::string();
}

std::string dump(const Value& v) {
  try {
    // Compact, on one line, with non-ASCII characters kept. Invalid UTF-8 is replaced by U+FFFD,
    // where the library's default handler would throw.
    return v.dump(-1, ' ', false, Value::error_handler_t::replace);
  } catch (const Value::exception&) {
    return {};
  }
}

Value parse(std::string_view text) {
  // Malformed text gives a discarded value, which is not null: isNull answers false for it, while
  // the readers above treat it as zero, false or empty.
  return Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

// Builds a copy and leaves `v` unchanged. Array items after a null move up, so [1,null,2] becomes
// [1,2]; a container left empty stays, and a null passed in directly comes back as null.
Value withoutNulls(const Value& v) {
  if (v.is_object()) {
    Value kept = Value::object();
    for (const auto& [key, item] : v.items()) {
      if (!item.is_null()) kept[key] = withoutNulls(item);
    }
    return kept;
  }
  if (v.is_array()) {
    Value kept = Value::array();
    for (const auto& item : v) {
      if (!item.is_null()) kept.push_back(withoutNulls(item));
    }
    return kept;
  }
  return v;
}

}  // namespace platform::json
