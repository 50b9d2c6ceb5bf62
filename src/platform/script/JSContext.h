// JSContext: one script context of the platform's script engine (ES5; the
// engine underneath stays out of this header). The web view gives each
// bundled page one; code can make its own.
//
// What it does: evaluate a text, read a global, call a function (see
// JSValue), install a global object whose methods are native functions, and
// report script exceptions.
//
// Exceptions: a script exception that leaves an evaluation or a call goes to
// the exception handler; with none set, it becomes the context's current
// exception(). A native method that throws a C++ exception throws a script
// Error with its message instead; nothing but script exceptions crosses the
// engine. Native methods may call back into the context (re-entry).
//
// Failures that end a context, not the app: each context has a heap of its
// own, capped at heapLimit() bytes, so a page that exhausts it meets a
// script RangeError there alone. A fatal engine error (which would end the
// process by default) logs one line and closes the context: isValid() turns
// false, and everything it did and does after that gives undefined.
//
// Ownership: shared (make with create()); it owns the objects exported into
// it and everything the script made. Values and callers hold it weakly, so
// it ends with its last owner (a page, a screen). Thread: main only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/script/JSValue.h"

class JSContext : public NSObject {
 public:
  static constexpr std::size_t kDefaultHeapLimit = 32 * 1024 * 1024;

  using NativeMethod = std::function<JSValue(const std::vector<JSValue>& arguments)>;
  struct ExportedMethod {
    std::string name;
    NativeMethod method;
  };
  using ExceptionHandler = std::function<void(JSContext& context, const JSValue& exception)>;

  // Null only when the engine cannot start a heap at all.
  static std::shared_ptr<JSContext> create(std::size_t heapLimit = kDefaultHeapLimit);
  ~JSContext() override;

  // Runs `script` as global code: its completion value, or undefined after
  // an exception.
  JSValue evaluateScript(const std::string& script);
  // The global `name` (undefined when there is none).
  JSValue objectForKeyedSubscript(const std::string& name);

  // Sets the global `name` to an object whose methods call `methods`, and
  // keeps `owner` (what the methods work on) for as long as the context
  // lives. False when the context is closed or cannot take it.
  bool exportObject(const std::string& name, std::shared_ptr<void> owner,
                    std::vector<ExportedMethod> methods);

  void setExceptionHandler(ExceptionHandler handler) { exceptionHandler_ = std::move(handler); }
  const JSValue& exception() const { return exception_; }
  void setException(const JSValue& exception) { exception_ = exception; }

  bool isValid() const;
  // Raises the engine's fatal error inside the context, as an engine fault
  // would.
  void raiseFatalErrorForTesting();

  struct Engine;

 private:
  struct Key {};

 public:
  explicit JSContext(Key);

 private:
  friend class JSValue;
  void reportException();

  std::unique_ptr<Engine> engine_;
  ExceptionHandler exceptionHandler_;
  JSValue exception_;
};
