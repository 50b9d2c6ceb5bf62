// WeakBind: a callback bound to a weak reference of its receiver.
//
// Every block handed to the run loop, a timer, the notification centre, the
// HTTP client or the image component must not keep its receiver alive nor
// reach it once it has gone. Instead of writing
//
//   [weak = weakSelf<Screen>()](const NSNotification& n) {
//     if (auto self = weak.lock()) self->reload(n);
//   }
//
// write `platform::weakBind(this, &Screen::reload)`. The result, called with
// the caller's arguments, locks the receiver and runs the function on it (kept
// alive for the call), or does nothing once the receiver has gone.
//
//   weakBind(receiver, function, bound...)
//
// - receiver: `this` or a reference of an object already owned by a
//   shared_ptr (its weak_from_this() is taken), a shared_ptr, or a weak_ptr.
//   An object not yet shared (in its constructor) gives a callback that never
//   runs.
// - function: a member function, or a lambda whose first parameter is the
//   receiver (`T&`, or `const std::shared_ptr<T>&` when it needs the owner).
// - bound: values copied now and passed after the receiver, before the
//   caller's arguments.
// Arguments the function does not take are dropped from the end, as with
// std::bind: a handler that ignores the notification, the timer or the
// sender binds a member without that parameter.
//
// A callback that answers (a busy probe, a filter) must say what it answers
// once its receiver has gone: weakBindOr(fallback, receiver, function,
// bound...). What weakBind makes answers nothing (a function's result is
// dropped), so it cannot be handed where an answer is wanted: that does not
// compile.
//
// Ownership: the callable holds the receiver weakly (binding never takes a
// strong reference) and the bound values by value; it is copyable when they
// are. Thread: bind anywhere; call it on the thread that may use the receiver
// (the main thread for everything on the run loop).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform {

namespace weak_bind_detail {

// The receiver as the callable keeps it: weakly, and locked only at a call,
// so binding never makes a strong reference (whose release could run a
// destructor on the binding thread).
template <class T>
class WeakReceiver {
 public:
  using element_type = T;
  explicit WeakReceiver(std::weak_ptr<T> weak) : weak_(std::move(weak)) {}
  WeakReceiver(std::weak_ptr<const void> owner, T* object)
      : owner_(std::move(owner)), object_(object) {}

  std::shared_ptr<T> lock() const {
    if (!object_) return weak_.lock();
    auto owner = owner_.lock();
    if (!owner) return nullptr;
    // Shares ownership with the object's owner while pointing at exactly this
    // T, whatever base enable_shared_from_this sits in.
    return std::shared_ptr<T>(std::move(owner), object_);
  }

 private:
  std::weak_ptr<T> weak_;
  std::weak_ptr<const void> owner_;
  T* object_ = nullptr;
};

template <class T>
WeakReceiver<T> weakOf(const std::weak_ptr<T>& receiver) {
  return WeakReceiver<T>(receiver);
}
template <class T>
WeakReceiver<T> weakOf(const std::shared_ptr<T>& receiver) {
  return WeakReceiver<T>(receiver);
}
template <class T>
requires requires(T* p) {
  p->weak_from_this();
}
WeakReceiver<T> weakOf(T* receiver) {
  if (!receiver) return WeakReceiver<T>(std::weak_ptr<T>());
  return WeakReceiver<T>(receiver->weak_from_this(), receiver);
}
template <class T>
requires requires(T* p) {
  p->weak_from_this();
}
WeakReceiver<T> weakOf(T& receiver) {
  return weakOf(&receiver);
}

struct NoFallback {};

// How a call with `Args` reaches the function: with the receiver as a
// reference or as its shared_ptr, and with how many of the arguments.
template <class F, class T, class BoundTuple, class ArgsTuple>
struct Plan;

template <class F, class T, class... Bound, class... Args>
struct Plan<F, T, std::tuple<Bound...>, std::tuple<Args...>> {
  template <class Receiver, std::size_t... I>
  static constexpr bool fits(std::index_sequence<I...>) {
    return std::is_invocable_v<const F&, Receiver, const Bound&...,
                               std::tuple_element_t<I, std::tuple<Args...>>...>;
  }
  template <class Receiver, std::size_t N>
  static constexpr std::ptrdiff_t longest() {
    if constexpr (fits<Receiver>(std::make_index_sequence<N>{})) {
      return static_cast<std::ptrdiff_t>(N);
    } else if constexpr (N == 0) {
      return -1;
    } else {
      return longest<Receiver, N - 1>();
    }
  }

  static constexpr std::ptrdiff_t byReference = longest<T&, sizeof...(Args)>();
  static constexpr std::ptrdiff_t byOwner = longest<const std::shared_ptr<T>&, sizeof...(Args)>();
  static constexpr bool viaOwner = byReference < 0 && byOwner >= 0;
  // Negative when no leading part of the arguments fits: no such call.
  static constexpr std::ptrdiff_t count = viaOwner ? byOwner : byReference;
  using Receiver = std::conditional_t<viaOwner, const std::shared_ptr<T>&, T&>;

  template <std::size_t... I>
  static auto resultOf(std::index_sequence<I...>)
      -> std::invoke_result_t<const F&, Receiver, const Bound&...,
                              std::tuple_element_t<I, std::tuple<Args...>>...>;
};

template <class Fallback, class T, class F, class... Bound>
class WeakBound {
 public:
  WeakBound(Fallback fallback, WeakReceiver<T> receiver, F function, Bound... bound)
      : fallback_(std::move(fallback)),
        receiver_(std::move(receiver)),
        function_(std::move(function)),
        bound_(std::move(bound)...) {}

  template <class... Args>
  requires(Plan<F, T, std::tuple<Bound...>, std::tuple<Args&&...>>::count >= 0) auto operator()(
      Args&&... args) const {
    using P = Plan<F, T, std::tuple<Bound...>, std::tuple<Args&&...>>;
    using R = decltype(P::resultOf(std::make_index_sequence<static_cast<std::size_t>(P::count)>{}));
    constexpr bool answers = !std::is_void_v<R> && !std::is_same_v<Fallback, NoFallback>;
    auto owner = receiver_.lock();
    auto arguments = std::forward_as_tuple(std::forward<Args>(args)...);
    constexpr auto used = std::make_index_sequence<static_cast<std::size_t>(P::count)>{};
    if constexpr (answers) {
      if (!owner) return static_cast<R>(fallback_);
      return static_cast<R>(call<P>(owner, arguments, used, std::index_sequence_for<Bound...>{}));
    } else {
      if (owner) call<P>(owner, arguments, used, std::index_sequence_for<Bound...>{});
    }
  }

 private:
  template <class P, class Tuple, std::size_t... I, std::size_t... B>
  decltype(auto) call(const std::shared_ptr<T>& owner, Tuple& arguments, std::index_sequence<I...>,
                      std::index_sequence<B...>) const {
    if constexpr (P::viaOwner) {
      return std::invoke(function_, owner, std::get<B>(bound_)...,
                         std::get<I>(std::move(arguments))...);
    } else {
      return std::invoke(function_, *owner, std::get<B>(bound_)...,
                         std::get<I>(std::move(arguments))...);
    }
  }

  [[no_unique_address]] Fallback fallback_;
  WeakReceiver<T> receiver_;
  F function_;
  std::tuple<Bound...> bound_;
};

template <class Receiver>
using ReceiverType = typename decltype(weakOf(std::declval<Receiver>()))::element_type;

}  // namespace weak_bind_detail

// A callback that runs `function` on the receiver while it lives; see above.
template <class Receiver, class F, class... Bound>
auto weakBind(Receiver&& receiver, F function, Bound... bound) {
  using T = weak_bind_detail::ReceiverType<Receiver>;
  return weak_bind_detail::WeakBound<weak_bind_detail::NoFallback, T, F, Bound...>(
      {}, weak_bind_detail::weakOf(std::forward<Receiver>(receiver)), std::move(function),
      std::move(bound)...);
}

// The same for a callback that answers: `fallback` is the answer once the
// receiver has gone.
template <class Fallback, class Receiver, class F, class... Bound>
auto weakBindOr(Fallback fallback, Receiver&& receiver, F function, Bound... bound) {
  using T = weak_bind_detail::ReceiverType<Receiver>;
  return weak_bind_detail::WeakBound<Fallback, T, F, Bound...>(
      std::move(fallback), weak_bind_detail::weakOf(std::forward<Receiver>(receiver)),
      std::move(function), std::move(bound)...);
}

}  // namespace platform
