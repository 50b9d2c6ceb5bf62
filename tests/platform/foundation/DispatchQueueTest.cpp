// Dispatch queues: a serial queue's order, results and released captures
// back on the main loop, the global queue running jobs side by side, and an
// ended queue dropping what waits.
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/WorkQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"

namespace dispatch_queue_test {

using platform::DispatchQueue;
using platform::RunLoop;

constexpr auto kWatchdog = std::chrono::seconds(10);  // only a hung test waits this long

// Notes the thread on which the last copy of a capture goes.
struct ReleaseProbe {
  explicit ReleaseProbe(std::shared_ptr<std::promise<std::thread::id>> released)
      : released_(std::move(released)) {}
  // Runs on whichever thread drops the last shared_ptr to the probe, and that thread's id is what
  // the test reads.
  ~ReleaseProbe() { released_->set_value(std::this_thread::get_id()); }
  std::shared_ptr<std::promise<std::thread::id>> released_;
};

// Hands out a probe to be captured by a job and later tells where it was destroyed. The promise is
// shared with the probe, so it stays valid whichever of the two goes first.
struct Released {
  std::shared_ptr<std::promise<std::thread::id>> promise =
      std::make_shared<std::promise<std::thread::id>>();
  // Has to stay below `promise`: members are initialised in order of declaration, and this one
  // calls into it.
  std::future<std::thread::id> thread = promise->get_future();
  // Call it once per object. A second probe would set the same promise again, and the exception
  // would come out of a destructor and end the program.
  std::shared_ptr<ReleaseProbe> probe() { return std::make_shared<ReleaseProbe>(promise); }
  // Released by now on this thread (never waits: the release may be due here).
  bool releasedHere() {
    // get() uses up the future, so this may be asked only once after the release has happened.
    return thread.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
           thread.get() == std::this_thread::get_id();
  }
};

TEST(DispatchQueue, ASerialQueueRunsInOrderOneAtATimeAndAnswersOnTheMainLoop) {
  auto queue = DispatchQueue::serial("messageQueue");
  EXPECT_EQ(queue->label(), "messageQueue");
  const auto mainThread = std::this_thread::get_id();

  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  // Needs no lock, because only the answers write to it and they run on the main thread, where the
  // test reads it.
  std::vector<int> answers;
  bool answeredOnMain = true;
  for (int i = 0; i < 20; ++i) {
    queue->async(
        [&, i] {
          // A count above one means that two jobs were inside at once. The yield below gives
          // another thread a chance to step in and be caught.
          if (++running > 1) overlapped = true;
          std::this_thread::yield();
          --running;
          return i * i;
        },
        [&](int square) {
          answeredOnMain &= std::this_thread::get_id() == mainThread;
          answers.push_back(square);
        });
  }
  // Waits for the jobs alone. Their answers stay queued until the main loop runs, so the vector is
  // still empty on the next line.
  queue->waitUntilIdle();
  EXPECT_TRUE(answers.empty()) << "results wait for the main loop";
  // An ASSERT, since the loop below indexes twenty answers and would read past the end if some
  // were missing.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return answers.size() == 20; }, 10));
  EXPECT_FALSE(overlapped);
  EXPECT_TRUE(answeredOnMain);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(answers[static_cast<std::size_t>(i)], i * i);
}

TEST(DispatchQueue, AJobWithAResultReleasesWhatItHoldsOnTheMainThread) {
  auto queue = DispatchQueue::serial("release");
  Released byWork, byDone;
  bool done = false;
  // Each probe is moved into one closure and kept nowhere else, so it dies with the last copy of
  // that closure.
  queue->async([probe = byWork.probe()] { return probe != nullptr; },
               [probe = byDone.probe(), &done](bool) { done = probe != nullptr; });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 10));
  // releasedHere() does not wait, so both closures must already be gone when runUntil() returns.
  EXPECT_TRUE(byWork.releasedHere());
  EXPECT_TRUE(byDone.releasedHere());

  // A job without a result (void work) answers with nothing.
  int calls = 0;
  queue->async([] {}, [&] { ++calls; });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return calls == 1; }, 10));
}

TEST(DispatchQueue, EndingAQueueDropsWaitingJobsWithoutTheirAnswers) {
  Released dropped;
  bool answered = false, ran = false;
  {
    auto queue = DispatchQueue::serial("ending");
    // Suspended before the job is added, so the job is sure to be still waiting when the queue
    // ends with this block.
    queue->workQueueForTesting().setSuspendedForTesting(true);
    queue->async([&ran] { ran = true; }, [&answered, probe = dropped.probe()] { answered = true; });
  }
  // The main loop has not run since the queue ended, so ending it must itself release the answer's
  // captures, on this thread.
  EXPECT_TRUE(dropped.releasedHere());
  // The condition is never met, so the loop runs for its full 50 milliseconds, giving a stray
  // answer time to arrive before the checks.
  RunLoop::main().runUntil([] { return false; }, 0.05);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(answered);
}

TEST(DispatchQueue, AQueueKeepsTheMainLoopBusyUntilItsJobsAnswerHaveBeenPosted) {
  auto queue = DispatchQueue::serial("held");
  // The loop must be idle to begin with, or the busy state seen below could come from something
  // else.
  EXPECT_TRUE(RunLoop::main().isQuiescent());
  // Holding the job back makes the busy check certain. Otherwise the job might finish before the
  // loop is asked.
  queue->workQueueForTesting().setSuspendedForTesting(true);
  bool answered = false;
  queue->async([] { return 1; }, [&answered](int) { answered = true; });
  EXPECT_FALSE(RunLoop::main().isQuiescent()) << "a waiting job is work in flight";
  const auto reasons = RunLoop::main().busyReasons();
  EXPECT_NE(std::find(reasons.begin(), reasons.end(), "work on the queue held"), reasons.end());
  queue->workQueueForTesting().setSuspendedForTesting(false);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return answered; }, 10));
  // Waited for separately, as the answer may run a moment before the loop counts as quiescent.
  ASSERT_TRUE(RunLoop::main().runUntil([] { return RunLoop::main().isQuiescent(); }, 10));
  queue.reset();
  EXPECT_TRUE(RunLoop::main().isQuiescent());
}

TEST(DispatchQueue, TheGlobalQueueIsSharedAndRunsJobsSideBySide) {
  const auto global = DispatchQueue::global();
  EXPECT_EQ(DispatchQueue::global(), global);

  // The first job finishes only once the second has started.
  std::promise<void> secondStarted;
  // A shared future can be copied, so the first job holds its own and does not refer to this
  // local.
  auto started = secondStarted.get_future().share();
  std::atomic<bool> firstSawSecond{false};
  std::vector<std::string> order;
  // On a queue running one job at a time this would block the second job, and the wait would end
  // after ten seconds with false.
  global->async([started] { return started.wait_for(kWatchdog) == std::future_status::ready; },
                [&](bool sawSecond) {
                  firstSawSecond = sawSecond;
                  order.push_back("first");
                });
  global->async([&secondStarted] { secondStarted.set_value(); },
                [&] { order.push_back("second"); });
  // Fifteen seconds outlast the ten-second watchdog, so a first job that never saw the second
  // still answers, and the failure shows in the check below. The order of the two answers is left
  // open.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return order.size() == 2; }, 15));
  EXPECT_TRUE(firstSawSecond);

  // Ended with the other shared objects, it is made afresh.
  const DispatchQueue* before = global.get();
  platform::endSharedObjectForTesting<DispatchQueue>();
  // `global` still holds the old queue, so the new one cannot be given the same address and
  // comparing pointers is meaningful.
  EXPECT_NE(DispatchQueue::global().get(), before);
}

}  // namespace dispatch_queue_test
