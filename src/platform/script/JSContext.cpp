#include "platform/script/JSContext.h"

#include <duktape.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"

// How the engine is driven safely from C++.
//
// The engine reports errors by longjmp, and its fatal handler must not
// return. So every use of the engine is a "step": a function run under
// duk_safe_call (which turns any error thrown inside into a result) and
// behind a setjmp of our own (which the fatal handler jumps back to after
// closing the context). A step's own frame holds only plain values, so a
// jump over it skips no destructor; it reads and writes C++ objects only
// through pointers. A native method runs in C++ between steps, and when a
// step inside it found the context closed, its trampoline jumps on to the
// step around the script's call once the method's C++ frame has ended.
//
// After a fatal error the engine's heap is in no state to be used or
// destroyed; since every block of it came from our allocator, the context
// frees the blocks itself.

namespace {

enum class Step { Done, Threw, Closed };

// A heap block: its size and its neighbours, ahead of what the engine gets.
struct alignas(16) Block {
  Block* prev;
  Block* next;
  std::size_t size;
};

constexpr int kMaxMethods = 32767;  // the engine keeps a function's index in 16 bits

}  // namespace

struct JSContext::Engine {
  duk_context* ctx = nullptr;
  std::size_t limit = 0;
  std::size_t used = 0;
  Block blocks{nullptr, nullptr, 0};  // the list's head
  std::jmp_buf* guard = nullptr;
  bool closed = false;
  std::uint32_t nextId = 1;
  std::vector<NativeMethod> methods;
  std::vector<std::shared_ptr<void>> owners;
  JSContext* owner = nullptr;

  // Runs `body` as one step. `nargs` values on top of the stack go in; one
  // value comes out on top when it is not Closed: the body's result, or
  // the error it threw.
  Step run(duk_safe_call_function body, void* data, duk_idx_t nargs);

  template <class Body>
  Step step(Body& body, duk_idx_t nargs = 0) {
    return run([](duk_context* c, void* d) -> duk_ret_t { return (*static_cast<Body*>(d))(c); },
               &body, nargs);
  }

  // In a step: keeps the object on top in the stash under a new id.
  std::uint32_t stashTop() {
    const std::uint32_t id = nextId++;
    duk_push_heap_stash(ctx);
    duk_dup(ctx, -2);
    duk_put_prop_index(ctx, -2, id);
    duk_pop(ctx);
    return id;
  }
  // In a step: pushes `value` (undefined for an object of another context).
  void push(const JSValue& value);
  // After a step that left one value on top: that value, then popped.
  JSValue takeTop(std::uint32_t id);
  // Runs `push`, which leaves one value on top, as one step and gives that
  // value (an object kept in the stash); when it threw, what `threw` gives
  // with the error on top; `ifClosed` once the context is closed.
  template <class Push, class Threw>
  JSValue valueOfStep(Push& push, Threw threw, JSValue ifClosed = JSValue()) {
    std::uint32_t id = 0;
    auto body = [this, &push, &id](duk_context* c) -> duk_ret_t {
      push(c);
      if (duk_check_type_mask(c, -1, DUK_TYPE_MASK_OBJECT | DUK_TYPE_MASK_LIGHTFUNC)) {
        id = stashTop();
      }
      return 1;
    };
    switch (step(body)) {
      case Step::Done:
        return takeTop(id);
      case Step::Threw:
        return threw();
      case Step::Closed:
        break;
    }
    return ifClosed;
  }
  // Moves the value on top into a JSValue (stashing an object).
  JSValue capture();

  void freeBlocks() {
    for (Block* b = blocks.next; b;) {
      Block* next = b->next;
      std::free(b);
      b = next;
    }
    blocks.next = nullptr;
    used = 0;
  }
};

struct JSValue::Ref {
  std::weak_ptr<JSContext> context;
  std::uint32_t id = 0;
  ~Ref();
};

namespace {

JSContext::Engine& engineOf(duk_context* ctx) {
  duk_memory_functions functions;
  duk_get_memory_functions(ctx, &functions);
  return *static_cast<JSContext::Engine*>(functions.udata);
}

void* allocate(void* data, duk_size_t size) {
  auto& engine = *static_cast<JSContext::Engine*>(data);
  if (size > engine.limit - engine.used) return nullptr;
  auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
  if (!block) return nullptr;
  block->size = size;
  block->prev = &engine.blocks;
  block->next = engine.blocks.next;
  if (block->next) block->next->prev = block;
  engine.blocks.next = block;
  engine.used += size;
  return block + 1;
}

void release(void* data, void* pointer) {
  if (!pointer) return;
  auto& engine = *static_cast<JSContext::Engine*>(data);
  Block* block = static_cast<Block*>(pointer) - 1;
  block->prev->next = block->next;
  if (block->next) block->next->prev = block->prev;
  engine.used -= block->size;
  std::free(block);
}

void* reallocate(void* data, void* pointer, duk_size_t size) {
  if (!pointer) return allocate(data, size);
  if (size == 0) {
    release(data, pointer);
    return nullptr;
  }
  auto& engine = *static_cast<JSContext::Engine*>(data);
  Block* block = static_cast<Block*>(pointer) - 1;
  const std::size_t old = block->size;
  if (size > old && size - old > engine.limit - engine.used) return nullptr;
  Block* prev = block->prev;
  Block* next = block->next;
  auto* moved = static_cast<Block*>(std::realloc(block, sizeof(Block) + size));
  if (!moved) return nullptr;
  moved->size = size;
  prev->next = moved;
  if (next) next->prev = moved;
  engine.used = engine.used - old + size;
  return moved + 1;
}

[[noreturn]] void onFatal(void* data, const char* message) {
  auto& engine = *static_cast<JSContext::Engine*>(data);
  engine.closed = true;
  try {
    platform::log(std::string("JSContext: fatal engine error (") + (message ? message : "") +
                  "); the context is closed");
  } catch (...) {
  }
  if (engine.guard) std::longjmp(*engine.guard, 1);
  std::abort();  // every use of the engine is a guarded step
}

// The engine's texts are CESU-8: a character beyond the BMP that a script
// wrote as two \u escapes comes as two 3-byte halves. UTF-8 wants one
// 4-byte sequence; a half on its own becomes U+FFFD.
std::string utf8(const char* text, std::size_t length) {
  std::string out;
  out.reserve(length);
  auto half = [&](std::size_t i, unsigned lo, unsigned hi) -> unsigned {
    if (i + 3 > length) return 0;
    const auto b0 = static_cast<unsigned char>(text[i]);
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    if (b0 != 0xED || b1 < lo || b1 > hi || (b2 & 0xC0) != 0x80) return 0;
    return 0xD000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
  };
  for (std::size_t i = 0; i < length;) {
    if (const unsigned high = half(i, 0xA0, 0xAF)) {
      if (const unsigned low = half(i + 3, 0xB0, 0xBF)) {
        const unsigned cp = 0x10000u + ((high - 0xD800u) << 10) + (low - 0xDC00u);
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
        i += 6;
        continue;
      }
    }
    if (half(i, 0xA0, 0xBF)) {
      out += "\xEF\xBF\xBD";
      i += 3;
      continue;
    }
    out += text[i++];
  }
  return out;
}

// The text of the value on top (which must be a string).
std::string topText(duk_context* ctx) {
  duk_size_t length = 0;
  const char* text = duk_get_lstring(ctx, -1, &length);
  return text ? utf8(text, length) : std::string();
}

// Calls a native method for the trampoline. Everything C++ lives and ends
// in here; what goes back to the script is left on top of the stack.
Step runNative(JSContext::Engine& engine, int index) {
  duk_context* ctx = engine.ctx;
  std::vector<JSValue> arguments;
  std::string failure;
  try {
    const duk_idx_t count = duk_get_top(ctx);
    if (!duk_check_stack(ctx, 4)) throw std::runtime_error("the script's stack is full");
    for (duk_idx_t i = 0; i < count && !engine.closed; ++i) {
      duk_dup(ctx, i);
      arguments.push_back(engine.capture());
    }
    if (engine.closed) return Step::Closed;
    // A copy: the method may export more and so move the table.
    const JSContext::NativeMethod method = engine.methods.at(static_cast<std::size_t>(index));
    JSValue result = method(arguments);
    if (engine.closed) return Step::Closed;
    auto push = [&engine, &result](duk_context*) -> duk_ret_t {
      engine.push(result);
      return 1;
    };
    return engine.step(push);
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "native method failed";
  }
  if (engine.closed) return Step::Closed;
  const char* message = failure.c_str();
  auto error = [message](duk_context* c) -> duk_ret_t {
    duk_push_error_object(c, DUK_ERR_ERROR, "%s", message);
    return 1;
  };
  const Step made = engine.step(error);
  return made == Step::Closed ? Step::Closed : Step::Threw;
}

duk_ret_t trampoline(duk_context* ctx) {
  auto& engine = engineOf(ctx);
  const Step outcome = runNative(engine, duk_get_current_magic(ctx));
  if (outcome == Step::Closed) std::longjmp(*engine.guard, 1);
  if (outcome == Step::Threw) return duk_throw(ctx);
  return 1;
}

}  // namespace

Step JSContext::Engine::run(duk_safe_call_function body, void* data, duk_idx_t nargs) {
  if (closed) return Step::Closed;
  std::jmp_buf buffer;
  std::jmp_buf* const outer = guard;
  guard = &buffer;
  if (setjmp(buffer) != 0) {
    guard = outer;
    return Step::Closed;
  }
  const duk_int_t rc = duk_safe_call(ctx, body, data, nargs, 1);
  guard = outer;
  return rc == DUK_EXEC_SUCCESS ? Step::Done : Step::Threw;
}

void JSContext::Engine::push(const JSValue& value) {
  switch (value.kind_) {
    case JSValue::Kind::Undefined:
      duk_push_undefined(ctx);
      break;
    case JSValue::Kind::Null:
      duk_push_null(ctx);
      break;
    case JSValue::Kind::Boolean:
      duk_push_boolean(ctx, value.boolean_);
      break;
    case JSValue::Kind::Number:
      duk_push_number(ctx, value.number_);
      break;
    case JSValue::Kind::String:
      duk_push_lstring(ctx, value.text_.data(), value.text_.size());
      break;
    case JSValue::Kind::Object: {
      bool mine = false;
      {
        // Ended before the engine is called: a jump never skips it.
        const auto context = value.context_.lock();
        mine = value.ref_ && context.get() == owner;
      }
      if (!mine) {
        duk_push_undefined(ctx);
        break;
      }
      duk_push_heap_stash(ctx);
      duk_get_prop_index(ctx, -1, value.ref_->id);
      duk_remove(ctx, -2);
      break;
    }
  }
}

JSValue JSContext::Engine::takeTop(std::uint32_t id) {
  JSValue value;
  value.context_ = owner->weakSelf<JSContext>();
  switch (duk_get_type(ctx, -1)) {
    case DUK_TYPE_NULL:
      value.kind_ = JSValue::Kind::Null;
      break;
    case DUK_TYPE_BOOLEAN:
      value.kind_ = JSValue::Kind::Boolean;
      value.boolean_ = duk_get_boolean(ctx, -1);
      break;
    case DUK_TYPE_NUMBER:
      value.kind_ = JSValue::Kind::Number;
      value.number_ = duk_get_number(ctx, -1);
      break;
    case DUK_TYPE_STRING:
      value.kind_ = JSValue::Kind::String;
      value.text_ = topText(ctx);
      break;
    case DUK_TYPE_OBJECT:
    case DUK_TYPE_LIGHTFUNC:
      if (id != 0) {
        value.kind_ = JSValue::Kind::Object;
        value.array_ = duk_is_array(ctx, -1);
        value.function_ = duk_is_function(ctx, -1);
        value.ref_ = std::make_shared<JSValue::Ref>();
        value.ref_->context = value.context_;
        value.ref_->id = id;
      }
      break;
    default:
      break;
  }
  duk_pop(ctx);
  return value;
}

JSValue JSContext::Engine::capture() {
  std::uint32_t id = 0;
  auto keep = [this, &id](duk_context* c) -> duk_ret_t {
    if (duk_check_type_mask(c, -1, DUK_TYPE_MASK_OBJECT | DUK_TYPE_MASK_LIGHTFUNC)) id = stashTop();
    return 1;
  };
  if (step(keep, 1) == Step::Closed) return JSValue();
  return takeTop(id);
}

JSValue::Ref::~Ref() {
  auto owner = context.lock();
  if (!owner || !owner->engine_ || owner->engine_->closed) return;
  auto& engine = *owner->engine_;
  const std::uint32_t key = id;
  auto drop = [&engine, key](duk_context* c) -> duk_ret_t {
    duk_push_heap_stash(c);
    duk_del_prop_index(c, -1, key);
    (void)engine;
    return 0;
  };
  if (engine.step(drop) != Step::Closed) duk_pop(engine.ctx);
}

// --- the context -------------------------------------------------------------

JSContext::JSContext(Key) : engine_(std::make_unique<Engine>()) {}

std::shared_ptr<JSContext> JSContext::create(std::size_t heapLimit) {
  auto context = std::make_shared<JSContext>(Key{});
  auto& engine = *context->engine_;
  engine.owner = context.get();
  engine.limit = heapLimit;
  engine.ctx = duk_create_heap(allocate, reallocate, release, &engine, onFatal);
  if (!engine.ctx) {
    engine.freeBlocks();
    platform::log("JSContext: the script engine could not start");
    return nullptr;
  }
  return context;
}

JSContext::~JSContext() {
  auto& engine = *engine_;
  if (engine.ctx && !engine.closed) {
    std::jmp_buf buffer;
    engine.guard = &buffer;
    if (setjmp(buffer) == 0) duk_destroy_heap(engine.ctx);
    engine.guard = nullptr;
  }
  engine.freeBlocks();
  engine.ctx = nullptr;
  engine.closed = true;
}

bool JSContext::isValid() const {
  return !engine_->closed;
}

void JSContext::reportException() {
  // The error the step left on top.
  JSValue error = engine_->capture();
  if (engine_->closed) return;
  if (exceptionHandler_) {
    try {
      auto handler = exceptionHandler_;  // it may replace itself
      handler(*this, error);
    } catch (const std::exception& e) {
      platform::log(std::string("JSContext: the exception handler failed: ") + e.what());
    }
  } else {
    exception_ = error;
  }
}

JSValue JSContext::evaluateScript(const std::string& script) {
  const auto self = sharedSelf<JSContext>();
  const char* source = script.data();
  const std::size_t length = script.size();
  auto evaluate = [source, length](duk_context* c) {
    duk_eval_raw(c, source, length,
                 DUK_COMPILE_EVAL | DUK_COMPILE_NOSOURCE | DUK_COMPILE_NOFILENAME);
  };
  return engine_->valueOfStep(evaluate, [this] {
    reportException();
    return JSValue();
  });
}

JSValue JSContext::objectForKeyedSubscript(const std::string& name) {
  const auto self = sharedSelf<JSContext>();
  const std::string* key = &name;
  auto read = [key](duk_context* c) { duk_get_global_lstring(c, key->data(), key->size()); };
  return engine_->valueOfStep(read, [this] {
    reportException();
    return JSValue();
  });
}

bool JSContext::exportObject(const std::string& name, std::shared_ptr<void> owner,
                             std::vector<ExportedMethod> methods) {
  const auto self = sharedSelf<JSContext>();
  auto& engine = *engine_;
  if (engine.closed) return false;
  if (engine.methods.size() + methods.size() > static_cast<std::size_t>(kMaxMethods)) {
    platform::log("JSContext: too many native methods for " + name);
    return false;
  }
  const std::size_t first = engine.methods.size();
  const std::vector<ExportedMethod>* list = &methods;
  const std::string* key = &name;
  auto install = [first, list, key](duk_context* c) -> duk_ret_t {
    duk_push_object(c);
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string& method = (*list)[i].name;
      duk_push_c_function(c, trampoline, DUK_VARARGS);
      duk_set_magic(c, -1, static_cast<duk_int_t>(first + i));
      duk_put_prop_lstring(c, -2, method.data(), method.size());
    }
    duk_put_global_lstring(c, key->data(), key->size());
    return 0;
  };
  // The methods are in place before the script can reach them.
  for (auto& m : methods) engine.methods.push_back(m.method);
  engine.owners.push_back(std::move(owner));
  const Step done = engine.step(install);
  if (done == Step::Closed) return false;
  duk_pop(engine.ctx);
  if (done == Step::Threw) {
    platform::log("JSContext: could not export " + name);
    return false;
  }
  return true;
}

void JSContext::raiseFatalErrorForTesting() {
  const auto self = sharedSelf<JSContext>();
  auto fatal = [](duk_context* c) -> duk_ret_t { return duk_fatal(c, "raised for testing"); };
  if (engine_->step(fatal) != Step::Closed) duk_pop(engine_->ctx);
}

// --- values that need their context --------------------------------------------

JSValue JSValue::valueWithJSON(const nlohmann::json& value, JSContext& context) {
  if (value.is_null()) return null();
  if (value.is_boolean()) return JSValue(value.get<bool>());
  if (value.is_number()) return JSValue(value.get<double>());
  if (value.is_string()) return JSValue(value.get<std::string>());
  const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const auto self = context.sharedSelf<JSContext>();
  auto& engine = *context.engine_;
  const std::string* source = &text;
  auto decode = [source](duk_context* c) {
    duk_push_lstring(c, source->data(), source->size());
    duk_json_decode(c, -1);
  };
  return engine.valueOfStep(
      decode,
      [&engine] {
        duk_pop(engine.ctx);
        return null();
      },
      null());
}

std::string JSValue::toString() const {
  if (kind_ != Kind::Object) {
    switch (kind_) {
      case Kind::Undefined:
        return "undefined";
      case Kind::Null:
        return "null";
      case Kind::Boolean:
        return boolean_ ? "true" : "false";
      case Kind::Number:
        if (std::isnan(number_)) return "NaN";
        if (std::isinf(number_)) return number_ > 0 ? "Infinity" : "-Infinity";
        return toJSON().dump();
      default:
        return text_;
    }
  }
  const auto context = context_.lock();
  if (!context || !ref_) return "undefined";
  auto& engine = *context->engine_;
  const JSValue* self = this;
  auto text = [&engine, self](duk_context* c) -> duk_ret_t {
    engine.push(*self);
    duk_safe_to_lstring(c, -1, nullptr);
    return 1;
  };
  if (engine.step(text) == Step::Closed) return "undefined";
  std::string out = duk_is_string(engine.ctx, -1) ? topText(engine.ctx) : std::string();
  duk_pop(engine.ctx);
  return out;
}

nlohmann::json JSValue::toJSON() const {
  switch (kind_) {
    case Kind::Undefined:
    case Kind::Null:
      return nullptr;
    case Kind::Boolean:
      return boolean_;
    case Kind::Number:
      if (!std::isfinite(number_)) return nullptr;
      if (number_ == std::trunc(number_) && std::fabs(number_) < 9007199254740992.0) {
        return static_cast<std::int64_t>(number_);
      }
      return number_;
    case Kind::String:
      return text_;
    case Kind::Object:
      break;
  }
  const auto context = context_.lock();
  if (!context || !ref_) return nullptr;
  auto& engine = *context->engine_;
  const JSValue* self = this;
  auto encode = [&engine, self](duk_context* c) -> duk_ret_t {
    engine.push(*self);
    duk_json_encode(c, -1);
    return 1;
  };
  const Step done = engine.step(encode);
  if (done == Step::Closed) return nullptr;
  std::string text = duk_is_string(engine.ctx, -1) ? topText(engine.ctx) : std::string();
  duk_pop(engine.ctx);
  if (done == Step::Threw || text.empty()) return nullptr;
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  return parsed.is_discarded() ? nlohmann::json(nullptr) : parsed;
}

JSValue JSValue::callWithArguments(const std::vector<JSValue>& arguments) const {
  const auto context = context_.lock();
  if (!context) return JSValue();
  auto& engine = *context->engine_;
  const JSValue* function = this;
  const std::vector<JSValue>* list = &arguments;
  auto call = [&engine, function, list](duk_context* c) {
    duk_require_stack(c, static_cast<duk_idx_t>(list->size()) + 2);
    engine.push(*function);
    for (const JSValue& argument : *list) engine.push(argument);
    duk_call(c, static_cast<duk_idx_t>(list->size()));
  };
  return engine.valueOfStep(call, [&context] {
    context->reportException();
    return JSValue();
  });
}
