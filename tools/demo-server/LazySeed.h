// demo::LazySeed<State>: a subsystem's state, made (and its seed file read)
// at its first use rather than when the server starts. A run that never
// reaches a subsystem (a one-shot look at the home page, most tests) then
// never parses that subsystem's seed, and a start-up spends no processor
// time beside the app's own on it.
//
// Ownership: a member of its subsystem, owning the state once made. Thread:
// any; the first users race through std::call_once, after which the state
// guards itself as before.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace demo {

template <class State>
class LazySeed {
 public:
  explicit LazySeed(std::function<std::unique_ptr<State>()> make) : make_(std::move(make)) {}
  LazySeed(const LazySeed&) = delete;
  LazySeed& operator=(const LazySeed&) = delete;

  State* operator->() const { return &get(); }
  State& operator*() const { return get(); }

 private:
  State& get() const {
    std::call_once(once_, [this] {
      state_ = make_();
      make_ = nullptr;
    });
    return *state_;
  }

  mutable std::once_flag once_;
  mutable std::function<std::unique_ptr<State>()> make_;
  mutable std::unique_ptr<State> state_;
};

}  // namespace demo
