#include "platform/script/JSValue.h"

// What needs the engine (objects, calls, conversions through the script's
// rules) is in JSContext.cpp, beside the engine's steps.

JSValue::JSValue(bool value) : kind_(Kind::Boolean), boolean_(value) {}

JSValue::JSValue(double value) : kind_(Kind::Number), number_(value) {}

JSValue::JSValue(int value) : kind_(Kind::Number), number_(value) {}

JSValue::JSValue(std::string value) : kind_(Kind::String), text_(std::move(value)) {}

JSValue::JSValue(const char* value) : JSValue(std::string(value ? value : "")) {}

JSValue JSValue::null() {
  JSValue value;
  value.kind_ = Kind::Null;
  return value;
}
