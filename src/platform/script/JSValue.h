// JSValue: one value of a script context (JSContext), as the phone's script
// engine hands them out: undefined, null, a boolean, a number (always a
// double), a text, or an object (arrays and functions included) that stays
// in its context for as long as a JSValue refers to it.
//
// Values made here from C++ (a number, a text) belong to no context until
// they are passed into one. Objects come to C++ as JSON (toJSON) and go
// into a context from JSON (valueWithJSON).
//
// Ownership: a value type; an object value holds its context weakly, so a
// value kept after its context has gone reads as undefined and calls
// nothing. Thread: main, like its context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class JSContext;

class JSValue {
 public:
  enum class Kind { Undefined, Null, Boolean, Number, String, Object };

  JSValue() = default;
  JSValue(bool value);         // NOLINT(google-explicit-constructor)
  JSValue(double value);       // NOLINT(google-explicit-constructor)
  JSValue(int value);          // NOLINT(google-explicit-constructor)
  JSValue(std::string value);  // NOLINT(google-explicit-constructor)
  JSValue(const char* value);  // NOLINT(google-explicit-constructor)
  static JSValue null();
  // `value` inside `context`: objects and arrays become script objects there
  // (null when the context cannot take them any more).
  static JSValue valueWithJSON(const nlohmann::json& value, JSContext& context);

  Kind kind() const { return kind_; }
  bool isUndefined() const { return kind_ == Kind::Undefined; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isString() const { return kind_ == Kind::String; }

  std::string toString() const;
  // As JSON.stringify reads it: objects and arrays as JSON, numbers that are
  // whole as integers (so "%@" prints 20, not 20.0), undefined, functions and
  // what JSON cannot hold (a cycle) as null.
  nlohmann::json toJSON() const;

  // Calls this value as a function with `this` undefined. A value that is no
  // function, or a script exception, is reported to the context's exception
  // handler and gives undefined; so does a value of no context.
  JSValue callWithArguments(const std::vector<JSValue>& arguments) const;

  // The context this value lives in; null for values made in C++ and after
  // the context has gone.
  std::shared_ptr<JSContext> context() const { return context_.lock(); }

 private:
  friend class JSContext;
  struct Ref;

  Kind kind_ = Kind::Undefined;
  bool boolean_ = false;
  bool array_ = false;
  bool function_ = false;
  double number_ = 0;
  std::string text_;
  std::weak_ptr<JSContext> context_;
  std::shared_ptr<Ref> ref_;
};
