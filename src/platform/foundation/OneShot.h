// OneShot: a callback that runs at most once.
//
// A finish block, an exchange's completion, a call's cancel: callbacks that
// end something must not run twice, so they are this type instead of
// std::function. It is move-only, so it cannot be copied into two places that
// could each call it, and it is called only as an rvalue,
// `std::move(finish)(reply, error)`, which says at the call that it is used
// up. Calling empties it before the callable runs: a second call, also one
// made from inside the first, does nothing. It is made from any callable,
// move-only ones included; an empty std::function or a null pointer makes an
// empty one-shot.
//
// Only callbacks that return nothing: a caller cannot count on an answer from
// a callback that may already have run.
//
// Ownership: a value, owning its callable. Thread: any, but one thread at a
// time (it is not synchronised).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

template <class Signature>
class OneShot;

template <class... Args>
class OneShot<void(Args...)> {
 public:
  OneShot() = default;
  OneShot(std::nullptr_t) {}  // a null block, as for std::function
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, OneShot> &&
           std::is_invocable_v<std::decay_t<F>&, Args...>) OneShot(F&& f) {
    using Stored = std::decay_t<F>;
    if constexpr (std::is_pointer_v<Stored> || std::is_member_pointer_v<Stored> ||
                  IsStdFunction<Stored>::value) {
      if (!f) return;
    }
    callable_ = std::make_unique<Holder<Stored>>(std::forward<F>(f));
  }

  OneShot(OneShot&&) noexcept = default;
  OneShot& operator=(OneShot&&) noexcept = default;
  OneShot(const OneShot&) = delete;
  OneShot& operator=(const OneShot&) = delete;
  ~OneShot() = default;

  // Whether it can still run.
  explicit operator bool() const { return callable_ != nullptr; }

  // Runs the callable, once; afterwards (and when empty) a call does nothing.
  void operator()(Args... args) && {
    auto callable = std::move(callable_);
    if (callable) callable->call(std::forward<Args>(args)...);
  }

 private:
  template <class T>
  struct IsStdFunction : std::false_type {};
  template <class S>
  struct IsStdFunction<std::function<S>> : std::true_type {};

  struct Callable {
    virtual ~Callable() = default;
    virtual void call(Args... args) = 0;
  };
  template <class F>
  struct Holder final : Callable {
    explicit Holder(F&& callable) : f(std::move(callable)) {}
    explicit Holder(const F& callable) : f(callable) {}
    void call(Args... args) override { std::invoke(f, std::forward<Args>(args)...); }
    F f;
  };

  std::unique_ptr<Callable> callable_;
};

}  // namespace platform
