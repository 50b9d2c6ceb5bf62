#include "platform/foundation/WeakBind.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"

using platform::RunLoop;
using platform::weakBind;
using platform::weakBindOr;

namespace {

// Notes every call it hears, in order.
class Receiver : public NSObject {
 public:
  explicit Receiver(std::vector<std::string>& log) : log_(log) {}
  void ping() { log_.push_back("ping"); }
  void named(const std::string& name) { log_.push_back(name); }
  void pair(int bound, int given) {
    log_.push_back(std::to_string(bound) + "," + std::to_string(given));
  }
  bool busy() const { return true; }
  int width() const { return 320; }

 private:
  std::vector<std::string>& log_;
};

// Binds itself in its constructor, before any shared_ptr owns it.
class EarlyBinder : public NSObject {
 public:
  explicit EarlyBinder(int& calls) : calls_(calls) { early = weakBind(this, &EarlyBinder::hit); }
  void hit() { ++calls_; }
  std::function<void()> early;

 private:
  int& calls_;
};

}  // namespace

TEST(WeakBind, CallsReachTheReceiverWhileItLivesThroughLoopTimerAndNotifications) {
  std::vector<std::string> log;
  auto receiver = std::make_shared<Receiver>(log);
  auto& loop = RunLoop::main();
  auto& center = NSNotificationCenter::defaultCenter();

  loop.schedule(1, weakBind(receiver, &Receiver::ping));
  // Timers and notifications pass an argument the member does not take: dropped.
  NSTimer::scheduledTimerWithTimeInterval(2, false, weakBind(receiver, &Receiver::ping));
  auto observer = std::make_shared<NSObject>();
  center.addObserver(observer, "note", weakBind(receiver, &Receiver::ping));

  loop.advance(2.5);
  center.postNotificationName("note");
  EXPECT_EQ(log, (std::vector<std::string>{"ping", "ping", "ping"}));

  // Once the receiver is gone, each of the same roads does nothing.
  log.clear();
  loop.schedule(1, weakBind(receiver, &Receiver::ping));
  NSTimer::scheduledTimerWithTimeInterval(2, false, weakBind(receiver, &Receiver::ping));
  receiver.reset();
  loop.advance(2.5);
  center.postNotificationName("note");
  EXPECT_TRUE(log.empty());
}

TEST(WeakBind, ReceiverFormsBoundValuesAndArguments) {
  std::vector<std::string> log;
  auto receiver = std::make_shared<Receiver>(log);
  std::weak_ptr<Receiver> weak = receiver;
  Receiver& reference = *receiver;

  weakBind(receiver, &Receiver::named)("from shared_ptr");
  weakBind(weak, &Receiver::named)("from weak_ptr");
  weakBind(&reference, &Receiver::named)("from this");
  weakBind(reference, &Receiver::named)("from a reference");
  // Bound values come first, then the caller's arguments; surplus ones are dropped.
  weakBind(receiver, &Receiver::pair, 1)(2, "surplus", 3.5);
  weakBind(receiver, [](Receiver& r, const std::string& s) { r.named("lambda " + s); })("by ref");
  weakBind(receiver, [](const std::shared_ptr<Receiver>& r) { r->named("lambda by owner"); })();

  EXPECT_EQ(log, (std::vector<std::string>{"from shared_ptr", "from weak_ptr", "from this",
                                           "from a reference", "1,2", "lambda by ref",
                                           "lambda by owner"}));

  // Arguments that fit no leading part of the function make no call at all.
  using NeedsInt = decltype(weakBind(receiver, &Receiver::pair, 1));
  static_assert(std::is_invocable_v<NeedsInt, int>);
  static_assert(!std::is_invocable_v<NeedsInt>);
  static_assert(!std::is_invocable_v<NeedsInt, std::string>);
  static_assert(!std::is_constructible_v<std::function<void()>, NeedsInt>);
}

TEST(WeakBind, AnsweringCallbacksGiveTheirFallbackOnceTheReceiverIsGone) {
  std::vector<std::string> log;
  auto receiver = std::make_shared<Receiver>(log);
  // Without a fallback the callable answers nothing: it fits where no answer
  // is wanted, and is refused where one is.
  using Plain = decltype(weakBind(receiver, &Receiver::busy));
  static_assert(std::is_constructible_v<std::function<void()>, Plain>);
  static_assert(!std::is_constructible_v<std::function<bool()>, Plain>);

  std::function<bool()> busy = weakBindOr(false, receiver, &Receiver::busy);
  std::function<int()> width = weakBindOr(0, receiver, &Receiver::width);
  EXPECT_TRUE(busy());
  EXPECT_EQ(width(), 320);
  receiver.reset();
  EXPECT_FALSE(busy());
  EXPECT_EQ(width(), 0);
}

TEST(WeakBind, TheReceiverOutlivesACallThatDropsItsLastOwner) {
  std::vector<std::string> log;
  auto receiver = std::make_shared<Receiver>(log);
  std::weak_ptr<Receiver> watch = receiver;
  auto dropAndWrite = weakBind(receiver, [&](Receiver& r) {
    receiver.reset();  // the last owner outside the call
    r.named("still here");
  });
  dropAndWrite();
  EXPECT_EQ(log, std::vector<std::string>{"still here"});
  EXPECT_TRUE(watch.expired());
}

TEST(WeakBind, AnObjectNotYetSharedGivesACallbackThatNeverRuns) {
  int calls = 0;
  auto binder = std::make_shared<EarlyBinder>(calls);
  binder->early();
  weakBind(binder, &EarlyBinder::hit)();
  EXPECT_EQ(calls, 1);
}
