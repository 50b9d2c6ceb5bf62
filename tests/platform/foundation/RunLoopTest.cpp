#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSTimer.h"
#include "support/HighDescriptors.h"

using platform::RunLoop;

namespace {

struct Target : NSObject {};

}  // namespace

TEST(RunLoop, ManualClockFiresScheduledWorkInTimeOrder) {
  auto& loop = RunLoop::main();
  const double start = loop.now();
  std::vector<std::string> fired;
  loop.schedule(2.0, [&] { fired.push_back("b@" + std::to_string(int(loop.now() - start))); });
  loop.schedule(1.0, [&] {
    fired.push_back("a@" + std::to_string(int(loop.now() - start)));
    // Work scheduled from work runs at its own time, after earlier work.
    loop.schedule(0.5, [&] { fired.push_back("a2"); });
  });
  loop.schedule(2.0, [&] { fired.push_back("c"); });
  loop.schedule(5.0, [&] { fired.push_back("late"); });

  loop.advance(0.5);
  EXPECT_TRUE(fired.empty());
  loop.advance(2.0);
  EXPECT_EQ(fired, (std::vector<std::string>{"a@1", "a2", "b@2", "c"}));
  EXPECT_DOUBLE_EQ(loop.now() - start, 2.5);
  loop.advance(10);
  EXPECT_EQ(fired.back(), "late");
}

// Work with no delay runs at the next pass, also when the posted work that
// a pass runs first schedules it: a reply handled in one pass may leave its
// showing to the next.
TEST(RunLoop, WorkScheduledInAPassWaitsForTheNextOne) {
  auto& loop = RunLoop::main();
  std::vector<std::string> ran;
  loop.post([&] {
    ran.push_back("posted");
    loop.schedule(0, [&] { ran.push_back("scheduled by posted"); });
  });
  loop.schedule(0, [&] {
    ran.push_back("due");
    loop.schedule(0, [&] { ran.push_back("scheduled by due"); });
  });
  loop.runOnce(0);
  EXPECT_EQ(ran, (std::vector<std::string>{"posted", "due"}));
  loop.runOnce(0);
  EXPECT_EQ(ran,
            (std::vector<std::string>{"posted", "due", "scheduled by posted", "scheduled by due"}));
}

TEST(RunLoop, CancelAllRemovesOnlyTheTargetsDelayedCalls) {
  auto target = std::make_shared<Target>();
  auto other = std::make_shared<Target>();
  std::vector<std::string> fired;
  target->performAfterDelay(1, [&] { fired.push_back("target"); });
  target->performAfterDelay(2, [&] { fired.push_back("target2"); });
  other->performAfterDelay(1, [&] { fired.push_back("other"); });

  NSObject::cancelPreviousPerformRequests(target.get());
  RunLoop::main().advance(5);
  EXPECT_EQ(fired, std::vector<std::string>{"other"});
}

TEST(RunLoop, DelayedCallOnAGoneTargetIsSkipped) {
  auto target = std::make_shared<Target>();
  bool fired = false;
  target->performAfterDelay(1, [&] { fired = true; });
  target.reset();
  RunLoop::main().advance(2);
  EXPECT_FALSE(fired);
}

TEST(RunLoop, BlocksPostedFromOtherThreadsRunOnTheMainThread) {
  auto& loop = RunLoop::main();
  std::vector<int> order;
  std::vector<bool> onMain;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      loop.post([&, i] {
        order.push_back(i);
        onMain.push_back(loop.isMainThread());
      });
    }
  });
  worker.join();
  EXPECT_FALSE(loop.isIdle());
  ASSERT_TRUE(loop.runUntil([&] { return order.size() == 3; }, 5));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(loop.isIdle());
}

// A source's descriptor wakes the loop's wait from another thread, its own
// limit runs it with nothing ready, a host loop waiting elsewhere is woken
// through the wake handler, and a removed source is never asked again.
constexpr double kPollSourceWatchdog = 10;  // real seconds; only a hung test waits so long

TEST(RunLoop, APollSourceRunsWhenItsDescriptorIsReadyOrItsWaitRunsOut) {
  auto& loop = RunLoop::main();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  auto drainPipe = [&] {
    char bytes[16];
    [[maybe_unused]] auto n = ::read(fds[0], bytes, sizeof bytes);
  };
  double limit = -1;
  int dispatches = 0;
  // What each dispatch was handed of its descriptor: the loop's own poll
  // result, so the source need not poll again.
  std::vector<short> seen;
  const int token = loop.addPollSource({
      .prepare =
          [&](std::vector<pollfd>& watched) {
            watched.push_back({fds[0], POLLIN, 0});
            return limit;
          },
      .dispatch =
          [&](std::span<const pollfd> polled) {
            ++dispatches;
            ASSERT_EQ(polled.size(), 1u);
            EXPECT_EQ(polled[0].fd, fds[0]);
            seen.push_back(polled[0].revents);
            if (polled[0].revents & POLLIN) drainPipe();
          },
  });
  loop.runOnce(0);
  EXPECT_EQ(dispatches, 0);

  std::thread writer([&] { [[maybe_unused]] auto n = ::write(fds[1], "x", 1); });
  EXPECT_TRUE(loop.runUntil([&] { return dispatches == 1; }, kPollSourceWatchdog));
  writer.join();

  limit = 0;
  loop.runOnce(0);
  EXPECT_EQ(dispatches, 2);
  limit = -1;

  std::promise<void> woken;
  std::atomic<bool> once{false};
  loop.setWakeHandler([&] {
    if (!once.exchange(true)) woken.set_value();
  });
  [[maybe_unused]] auto n = ::write(fds[1], "y", 1);
  loop.beginExternalWait();
  EXPECT_EQ(woken.get_future().wait_for(std::chrono::duration<double>(kPollSourceWatchdog)),
            std::future_status::ready);
  loop.endExternalWait();
  loop.setWakeHandler(nullptr);
  loop.runOnce(0);
  EXPECT_EQ(dispatches, 3);

  loop.removePollSource(token);
  n = ::write(fds[1], "z", 1);
  loop.runOnce(0);
  EXPECT_EQ(dispatches, 3);
  EXPECT_EQ(seen, (std::vector<short>{POLLIN, 0, POLLIN}));
  ::close(fds[0]);
  ::close(fds[1]);
}

// The window's loop ends while its helper still watches the descriptors
// with no time limit: the helper is woken and joined, the wake handler is
// not called for the cancelled wait, and the next wait has a helper again.
TEST(RunLoop, StopsItsExternalWaitHelperWhileAWaitIsOutstanding) {
  auto& loop = RunLoop::main();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const int token = loop.addPollSource({
      .prepare =
          [&](std::vector<pollfd>& watched) {
            watched.push_back({fds[0], POLLIN, 0});
            return -1.0;
          },
      .dispatch = [](std::span<const pollfd>) {},
  });
  std::atomic<int> wakes{0};
  std::promise<void> woken;
  loop.setWakeHandler([&] {
    if (wakes++ == 0) woken.set_value();
  });

  // A join that hangs ends the program with a message instead of the
  // suite's time-out.
  std::promise<void> stopped;
  std::thread watchdog([done = stopped.get_future()] {
    if (done.wait_for(std::chrono::duration<double>(kPollSourceWatchdog)) !=
        std::future_status::ready) {
      ADD_FAILURE() << "the helper was not joined";
      std::abort();
    }
  });
  loop.beginExternalWait();
  loop.stopExternalWaitHelper();
  stopped.set_value();
  watchdog.join();
  EXPECT_EQ(wakes, 0);
  loop.stopExternalWaitHelper();  // none running: nothing to do

  [[maybe_unused]] auto n = ::write(fds[1], "x", 1);
  loop.beginExternalWait();
  EXPECT_EQ(woken.get_future().wait_for(std::chrono::duration<double>(kPollSourceWatchdog)),
            std::future_status::ready);
  loop.endExternalWait();
  loop.stopExternalWaitHelper();
  EXPECT_EQ(wakes, 1);

  loop.setWakeHandler(nullptr);
  loop.removePollSource(token);
  ::close(fds[0]);
  ::close(fds[1]);
}

// The wait is one poll() over every source's descriptors, whatever their
// numbers: a descriptor past select()'s 1024 wakes it like any other.
TEST(RunLoop, APollSourceWatchesADescriptorNumberedPastTheSelectLimit) {
  test_support::HighDescriptors high;
  if (!high.available()) GTEST_SKIP() << "the hard limit of open files is too low";
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_GE(fds[0], test_support::HighDescriptors::kAboveSelectLimit);
  auto& loop = RunLoop::main();
  std::vector<pollfd> seen;
  const int token = loop.addPollSource({
      .prepare =
          [&](std::vector<pollfd>& watched) {
            watched.push_back({fds[0], POLLIN, 0});
            return -1.0;
          },
      .dispatch =
          [&](std::span<const pollfd> polled) {
            seen.insert(seen.end(), polled.begin(), polled.end());
            char byte;
            [[maybe_unused]] auto n = ::read(fds[0], &byte, 1);
          },
  });
  std::thread writer([&] { [[maybe_unused]] auto n = ::write(fds[1], "x", 1); });
  EXPECT_TRUE(loop.runUntil([&] { return !seen.empty(); }, kPollSourceWatchdog));
  writer.join();
  loop.removePollSource(token);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].fd, fds[0]);
  EXPECT_TRUE(seen[0].revents & POLLIN);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(RunLoop, QuiescentOnlyWhenIdleAndNoProbeIsBusy) {
  auto& loop = RunLoop::main();
  bool exchangeInFlight = true;
  loop.addBusyProbe([&] { return exchangeInFlight; });
  EXPECT_TRUE(loop.isIdle());
  EXPECT_FALSE(loop.isQuiescent());
  exchangeInFlight = false;
  EXPECT_TRUE(loop.isQuiescent());
  loop.schedule(0, [] {});
  EXPECT_FALSE(loop.isQuiescent());
}

TEST(RunLoop, AScheduledStepKeepsTheLoopBusyUntilItRunsOrIsCancelled) {
  auto& loop = RunLoop::main();
  // A plain timer later on leaves the loop settled.
  loop.schedule(5, [] {});
  EXPECT_TRUE(loop.isQuiescent());

  int ran = 0;
  loop.scheduleStep(
      0.5, [&] { ++ran; }, nullptr, "a list about to ask for its rows");
  EXPECT_TRUE(loop.isIdle()) << "nothing is due yet";
  EXPECT_FALSE(loop.isQuiescent());
  EXPECT_FALSE(loop.isProbeBusy()) << "it waits on the clock, not on another thread";
  EXPECT_EQ(loop.busyReasons(),
            std::vector<std::string>{"a list about to ask for its rows in 0.5 s"});
  loop.advance(0.2);
  EXPECT_EQ(loop.busyReasons(),
            std::vector<std::string>{"a list about to ask for its rows in 0.3 s"});
  loop.advance(0.3);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(loop.isQuiescent()) << "run: settled, the plain timer still waiting";

  // Ended every other way a scheduled job ends: cancelled by id, by its
  // target (a list that goes away), skipped for a target that has gone.
  const auto id = loop.scheduleStep(
      1, [&] { ++ran; }, nullptr, "by id");
  EXPECT_TRUE(loop.cancel(id));
  EXPECT_TRUE(loop.isQuiescent());
  auto target = std::make_shared<Target>();
  target->performStepAfterDelay(1, "by target", [&] { ++ran; });
  target->performStepAfterDelay(2, "", [&] { ++ran; });
  EXPECT_EQ(loop.busyReasons(),
            (std::vector<std::string>{"by target in 1 s", "a step of work under way in 2 s"}));
  NSObject::cancelPreviousPerformRequests(target.get());
  EXPECT_TRUE(loop.isQuiescent());
  target->performStepAfterDelay(1, "gone", [&] { ++ran; });
  target.reset();
  EXPECT_FALSE(loop.isQuiescent()) << "still waiting its time";
  loop.advance(1);
  EXPECT_TRUE(loop.isQuiescent());
  EXPECT_EQ(ran, 1);
}

TEST(RunLoop, RunUntilGivesUpAtItsWatchdog) {
  EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.05));
}

TEST(RunLoop, EveryDispatchedPieceOfWorkIsOneEvent) {
  auto& loop = RunLoop::main();
  std::vector<std::string> trace;
  loop.addEventObserver([&] { trace.push_back("begin"); }, [&] { trace.push_back("end"); });
  loop.schedule(1, [&] { trace.push_back("timer"); });
  loop.post([&] { trace.push_back("posted"); });
  loop.advance(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "posted", "end", "begin", "timer", "end"}));
}

TEST(NSTimer, RepeatingTimerFiresEachIntervalUntilInvalidated) {
  auto& loop = RunLoop::main();
  int count = 0;
  auto timer = NSTimer::scheduledTimerWithTimeInterval(0.2, true, [&](NSTimer& t) {
    if (++count == 5) t.invalidate();
  });
  loop.advance(0.5);
  EXPECT_EQ(count, 2);
  loop.advance(10);
  EXPECT_EQ(count, 5);
  EXPECT_FALSE(timer->isValid());
}

TEST(NSTimer, OneShotFiresOnceAndTheLoopReleasesIt) {
  int count = 0;
  std::weak_ptr<NSTimer> weak;
  {
    auto timer = NSTimer::scheduledTimerWithTimeInterval(20, false, [&](NSTimer&) { ++count; });
    weak = timer;
  }
  EXPECT_FALSE(weak.expired()) << "a scheduled timer is kept by the run loop";
  RunLoop::main().advance(19.9);
  EXPECT_EQ(count, 0);
  RunLoop::main().advance(0.2);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(weak.expired());
}

TEST(NSTimer, InvalidatedTimerNeverFiresAndIsReleased) {
  int count = 0;
  std::weak_ptr<NSTimer> weak;
  {
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1, true, [&](NSTimer&) { ++count; });
    weak = timer;
    timer->invalidate();
  }
  RunLoop::main().advance(5);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(weak.expired());
}
