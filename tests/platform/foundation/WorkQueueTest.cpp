/*
 * Checks how a work queue orders, cancels, suspends and drops its jobs, and how many workers it
 * makes for them. Each test adds jobs paired with a WorkOperation, the handle through which a job
 * is cancelled, and reads the names of those that ran from a shared, locked list. Promises rather
 * than sleeps tell the test how far the workers have come. The jobs point at locals of the test,
 * so these must stay alive until the queue is idle or destroyed.
 */
#include "platform/foundation/WorkQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using platform::WorkOperation;
using platform::WorkQueue;

namespace {

constexpr auto kWorkWatchdog = std::chrono::seconds(10);  // only a hung test waits this long

// A job that holds its worker until the test lets it go.
struct Gate {
  // A promise can be set only once, so each Gate serves a single run of its job.
  std::promise<void> entered;
  std::promise<void> open;
  // Must stay below open, because members are initialised in declaration order and this one takes
  // its future from open.
  std::shared_future<void> opened = open.get_future().share();
  std::function<void()> job() {
    return [this] {
      entered.set_value();
      opened.wait();
    };
  }
};

// What ran, in order, from any worker.
struct Ran {
  std::mutex mutex;
  std::vector<std::string> names;
  std::function<void()> note(std::string name) {
    return [this, name] {
      std::lock_guard lock(mutex);
      names.push_back(name);
    };
  }
  std::vector<std::string> snapshot() {
    std::lock_guard lock(mutex);
    return names;
  }
};

}  // namespace

TEST(WorkQueue, RunsInOrderSkipsCancelledJobsUnlessTheyMustReport) {
  Ran ran;
  Gate gate;
  std::promise<void> last;
  {
    WorkQueue queue(1);
    // Holds the only worker, so the jobs added below are all still waiting when two of them are
    // cancelled.
    queue.add(std::make_shared<WorkOperation>(), gate.job());
    ASSERT_EQ(gate.entered.get_future().wait_for(kWorkWatchdog), std::future_status::ready);
    auto skipped = std::make_shared<WorkOperation>();
    auto reporting = std::make_shared<WorkOperation>();
    queue.add(std::make_shared<WorkOperation>(), ran.note("first"));
    queue.add(skipped, ran.note("skipped"));
    queue.add(reporting, ran.note("reports anyway"), true);
    queue.add(std::make_shared<WorkOperation>(), ran.note("last"));
    // With one worker taking jobs in order, this one running means those before it have finished
    // or been skipped.
    queue.add(std::make_shared<WorkOperation>(), [&] { last.set_value(); });
    skipped->cancel();
    reporting->cancel();
    gate.open.set_value();
    ASSERT_EQ(last.get_future().wait_for(kWorkWatchdog), std::future_status::ready);
  }
  EXPECT_EQ(ran.snapshot(), (std::vector<std::string>{"first", "reports anyway", "last"}));
}

TEST(WorkQueue, CancelAllAndSuspensionHoldBackWhatHasNotStarted) {
  Ran ran;
  auto dropped = std::make_shared<WorkOperation>();
  {
    WorkQueue queue(2);
    queue.setSuspendedForTesting(true);
    queue.add(dropped, ran.note("dropped"));
    queue.cancelAll();
    EXPECT_TRUE(dropped->isCancelled());

    std::promise<void> done;
    queue.add(std::make_shared<WorkOperation>(), ran.note("after resume"));
    queue.add(std::make_shared<WorkOperation>(), [&] { done.set_value(); });
    EXPECT_TRUE(ran.snapshot().empty()) << "nothing starts while suspended";
    queue.setSuspendedForTesting(false);
    ASSERT_EQ(done.get_future().wait_for(kWorkWatchdog), std::future_status::ready);
  }
  // With two workers, done may be set while the other job is still writing its name, so the list
  // is read only after the queue is destroyed.
  EXPECT_EQ(ran.snapshot(), std::vector<std::string>{"after resume"});
}

TEST(WorkQueue, DestructionDropsWaitingJobs) {
  Ran ran;
  auto waiting = std::make_shared<WorkOperation>();
  {
    WorkQueue queue(2);
    queue.setSuspendedForTesting(true);
    queue.add(waiting, ran.note("waiting"));
    // The flag that lets a cancelled job run does not save a waiting one from the queue's
    // destruction.
    queue.add(std::make_shared<WorkOperation>(), ran.note("must report"), true);
  }  // joins the workers
  EXPECT_TRUE(ran.snapshot().empty());
}

// Workers are made when a job finds none free: none for a queue without
// work, one for jobs that come one after another, and a second only when a
// job waits while the first is busy, never more than the limit.
TEST(WorkQueue, MakesWorkersAsJobsNeedThemUpToItsLimit) {
  WorkQueue queue(2);
  EXPECT_EQ(queue.workersForTesting(), 0u);
  queue.waitUntilIdle();

  Ran ran;
  for (const char* name : {"a", "b", "c"}) {
    queue.add(std::make_shared<WorkOperation>(), ran.note(name));
    // Waiting here leaves the worker free before the next add, which keeps the count at one.
    queue.waitUntilIdle();
  }
  EXPECT_EQ(ran.snapshot(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(queue.workersForTesting(), 1u) << "an idle worker takes the next job";

  // The first job runs only once the second has started beside it.
  Gate second;
  std::promise<void> firstDone;
  queue.add(std::make_shared<WorkOperation>(), [&] {
    // Blocks its worker until the other job runs, so with a single worker firstDone would never be
    // set and the watchdog would end the wait.
    second.entered.get_future().wait();
    firstDone.set_value();
  });
  queue.add(std::make_shared<WorkOperation>(), [&] { second.entered.set_value(); });
  ASSERT_EQ(firstDone.get_future().wait_for(kWorkWatchdog), std::future_status::ready);
  queue.waitUntilIdle();
  EXPECT_EQ(queue.workersForTesting(), 2u);

  Gate held[2];
  for (auto& gate : held) queue.add(std::make_shared<WorkOperation>(), gate.job());
  queue.add(std::make_shared<WorkOperation>(), ran.note("after the held ones"));
  for (auto& gate : held) {
    ASSERT_EQ(gate.entered.get_future().wait_for(kWorkWatchdog), std::future_status::ready);
  }
  EXPECT_EQ(queue.workersForTesting(), 2u) << "the third job waits for a worker";
  for (auto& gate : held) gate.open.set_value();
  // The queue was declared before ran and the gates and so is destroyed after them; no job may
  // still be using them by then.
  queue.waitUntilIdle();
  EXPECT_EQ(ran.snapshot().back(), "after the held ones");
}
