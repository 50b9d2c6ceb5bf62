#include "platform/foundation/OneShot.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using platform::OneShot;

using Finish = OneShot<void(const std::string&)>;

// A second call cannot be written by accident: the block cannot be copied
// into two places, and a call has to spell out that it uses the block up.
static_assert(!std::is_copy_constructible_v<Finish>);
static_assert(!std::is_copy_assignable_v<Finish>);
static_assert(std::is_nothrow_move_constructible_v<Finish>);
static_assert(!std::is_invocable_v<Finish&, const std::string&>);
static_assert(!std::is_invocable_v<const Finish&, const std::string&>);
static_assert(std::is_invocable_v<Finish&&, const std::string&>);
static_assert(!std::is_constructible_v<Finish, int>);
static_assert(!std::is_constructible_v<Finish, void (*)(int)>);

TEST(OneShot, RunsOnceAndEveryLaterCallDoesNothing) {
  std::vector<std::string> heard;
  Finish finish = [&](const std::string& text) { heard.push_back(text); };
  EXPECT_TRUE(finish);
  std::move(finish)("first");
  EXPECT_FALSE(finish);
  std::move(finish)("second");
  // Moving the used block elsewhere moves nothing that could run.
  Finish elsewhere = std::move(finish);
  std::move(elsewhere)("third");
  EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

TEST(OneShot, ACallFromInsideItselfDoesNothing) {
  int calls = 0;
  OneShot<void()> finish;
  finish = [&] {
    ++calls;
    std::move(finish)();  // already used up when the body runs
  };
  std::move(finish)();
  EXPECT_EQ(calls, 1);
}

TEST(OneShot, ReleasesWhatItHoldsWhenItRunsAndTakesMoveOnlyCallables) {
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  auto unique = std::make_unique<int>(5);
  int seen = 0;
  OneShot<void(int)> finish = [held = std::move(held), unique = std::move(unique), &seen](int add) {
    seen = *held + *unique + add;
  };
  EXPECT_FALSE(watch.expired());
  std::move(finish)(1);
  EXPECT_EQ(seen, 13);
  // The captures went with the call: a block that finished keeps nothing alive.
  EXPECT_TRUE(watch.expired());
}

TEST(OneShot, EmptyFromNullAndEmptyFunctions) {
  const std::vector<std::pair<std::string, OneShot<void()>>> cases = [] {
    std::vector<std::pair<std::string, OneShot<void()>>> list;
    list.emplace_back("default", OneShot<void()>());
    list.emplace_back("nullptr", OneShot<void()>(nullptr));
    list.emplace_back("empty std::function", OneShot<void()>(std::function<void()>()));
    list.emplace_back("null function pointer", OneShot<void()>(static_cast<void (*)()>(nullptr)));
    return list;
  }();
  for (const auto& [name, shot] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(shot);
  }
  OneShot<void()> empty;
  std::move(empty)();  // nothing to run, no crash
}
