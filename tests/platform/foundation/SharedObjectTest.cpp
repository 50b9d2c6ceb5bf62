/*
 * Checks the life of objects made on demand and shared through a slot: made at the first get(),
 * kept by the slot, and let go by endSharedObjects() stage by stage. The test objects write their
 * name to one static list when destroyed, so the order of that list is the order of the ends. An
 * object the test still holds outlives its slot's end and writes nothing, which lets a test look
 * at its state afterwards. The last test races making against ending on two threads.
 */
#include "platform/foundation/SharedObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "support/Watchdog.h"

namespace {

using platform::SharedObject;
using platform::SharedObjectStage;

// Every object notes its own end here, by name.
std::vector<std::string>& ends() {
  static std::vector<std::string> list;
  return list;
}

// The name is noted by the destructor, so it shows when the last holder lets go, not when the slot
// does. The two counters are raised by the notification and the delayed call of the test that
// needs them.
struct Noted : NSObject {
  explicit Noted(std::string n) : name(std::move(n)) {}
  ~Noted() override { ends().push_back(name); }
  std::string name;
  int heard = 0;
  int delayed = 0;
};

// Distinct types, so each has its own slot.
template <int N>
struct Object : Noted {
  Object() : Noted("object" + std::to_string(N)) {}
};

template <int N>
std::shared_ptr<Object<N>> shared(SharedObjectStage stage) {
  // One static slot per N, built at the first call. The stage counts only then; a later call with
  // another stage gets the same slot and leaves its stage as it was.
  static SharedObject<Object<N>> slot({.stage = stage});
  return slot.get();
}

class SharedObjectTest : public testing::Test {
 protected:
  // The list outlives a test, so names noted earlier in the same process are dropped before the
  // body runs.
  void SetUp() override { ends().clear(); }
};

TEST_F(SharedObjectTest, MadeOnFirstUseAndKeptUntilTheEnd) {
  static SharedObject<Object<1>> slot;
  EXPECT_FALSE(slot.existing()) << "nothing is made before the first ask";
  const auto first = slot.get();
  ASSERT_TRUE(first);
  EXPECT_EQ(slot.get(), first);
  EXPECT_EQ(slot.existing(), first);

  platform::endSharedObjects();
  EXPECT_FALSE(slot.existing());
  const auto second = slot.get();
  // first is still held here, so the new object cannot land at the old address and the comparison
  // means something.
  EXPECT_NE(second, first) << "the next ask after the end makes a new object";
}

TEST_F(SharedObjectTest, ATestCanEndOneObjectAndLeaveTheOthers) {
  const auto kept = shared<9>(SharedObjectStage::Manager);
  const auto ended = shared<10>(SharedObjectStage::Manager);
  platform::endSharedObjectForTesting<Object<10>>();
  platform::endSharedObjectForTesting<Object<11>>();  // never asked for: nothing to end
  EXPECT_EQ(shared<9>(SharedObjectStage::Manager), kept);
  EXPECT_NE(shared<10>(SharedObjectStage::Manager), ended);
}

TEST_F(SharedObjectTest, EndsStageByStageAndTheNewestFirstWithinAStage) {
  // Made in a jumbled order on purpose.
  shared<2>(SharedObjectStage::Service);
  shared<3>(SharedObjectStage::Manager);
  shared<4>(SharedObjectStage::Application);
  shared<5>(SharedObjectStage::Manager);
  shared<6>(SharedObjectStage::Service);
  platform::endSharedObjects();
  // The returned pointers were dropped at once, so each object dies as its slot lets go.
  // Application ends first (4), then Manager with the newer 5 before 3, then Service with 6 before
  // 2.
  EXPECT_EQ(ends(),
            (std::vector<std::string>{"object4", "object5", "object3", "object6", "object2"}));
}

TEST_F(SharedObjectTest, AnEndedObjectThatIsStillHeldHearsNoMoreNotificationsNorDelayedCalls) {
  static SharedObject<Object<7>> slot;
  const auto kept = slot.get();
  std::weak_ptr<Object<7>> weak = kept;
  NSNotificationCenter::defaultCenter().addObserver(
      weak, "poke", platform::weakBind(weak, [](Noted& self) { ++self.heard; }));
  // Due after one second; the clock is moved two seconds on below, so a call that was not
  // cancelled would show in the counter.
  kept->performAfterDelay(1, platform::weakBind(weak, [](Noted& self) { ++self.delayed; }));

  platform::endSharedObjects();
  NSNotificationCenter::defaultCenter().postNotificationName("poke");
  platform::RunLoop::main().advance(2);
  EXPECT_EQ(kept->heard, 0);
  EXPECT_EQ(kept->delayed, 0);
  EXPECT_TRUE(ends().empty()) << "the holder keeps it alive";
}

// Asks for the early object while it ends, after that one has ended.
struct AsksOnItsWay : Noted {
  AsksOnItsWay() : Noted("late") {}
  // Runs while the Service stage is ending, when the Application stage is already done, so this
  // makes a second object in an emptied slot.
  ~AsksOnItsWay() override { shared<8>(SharedObjectStage::Application); }
};

TEST_F(SharedObjectTest, AnObjectAskedForWhileTheOthersEndIsMadeAgainAndEndedInTheSameCall) {
  static SharedObject<AsksOnItsWay> late({.stage = SharedObjectStage::Service});
  shared<8>(SharedObjectStage::Application);
  late.get();
  platform::endSharedObjects();
  // The second "object8" is the one made by the destructor of "late": one call must go on until
  // that is gone too.
  EXPECT_EQ(ends(), (std::vector<std::string>{"object8", "late", "object8"}));
  EXPECT_FALSE(late.existing());
}

struct Started : Noted {
  Started() : Noted("started") {}
  std::shared_ptr<Started> askedInDidMake;
  bool stoppedBeforeLettingGo = false;  // set by willEnd
};

TEST_F(SharedObjectTest, DidMakeMayAskForTheObjectAndWillEndRunsBeforeTheSlotLetsGo) {
  static SharedObject<Started> slot({
      .stage = SharedObjectStage::Manager,
      .make = [] { return std::make_shared<Started>(); },
      .didMake = [](Started& made) { made.askedInDidMake = slot.get(); },
      .willEnd = [](Started& ending) { ending.stoppedBeforeLettingGo = true; },
  });
  const auto made = slot.get();
  EXPECT_EQ(made->askedInDidMake, made) << "the slot already held it";
  // The object holds a pointer to itself from didMake. Without this reset the cycle would keep it
  // alive for good, whatever the slot and the test let go.
  made->askedInDidMake.reset();
  platform::endSharedObjects();
  EXPECT_TRUE(made->stoppedBeforeLettingGo);
  // made still holds the object, so willEnd has run but the destructor has not.
  EXPECT_TRUE(ends().empty());
}

// Made on a worker while the main thread ends every object, over and over:
// the two take the registry's lock and the slot's in one order, else they
// deadlock (in a few thousand rounds; TSan names the inverted order at once).
TEST_F(SharedObjectTest, AnObjectMadeOnAWorkerWhileAllEndNeverDeadlocks) {
  // Does not derive from Noted: its destructor would write to the list, which has no lock, from
  // either thread.
  struct Plain {};
  static SharedObject<Plain> slot({.stage = SharedObjectStage::Service});
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  // A deadlock holds both threads, so only a third can tell.
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!finished.wait_for(lock, std::chrono::duration<double>(kWatchdog), [&] { return done; })) {
      std::fputs("a shared object made while all ended deadlocked\n", stderr);
      // Leaves without running destructors or joining, since the stuck threads would never come
      // back.
      std::_Exit(1);
    }
  });
  std::atomic<bool> making{true};
  std::thread worker([&] {
    // A round makes a new object only if the main thread has ended the last one since; otherwise
    // it returns the one there.
    for (int i = 0; i < 20000; ++i) slot.get();
    making = false;
  });
  while (making) platform::endSharedObjects();
  worker.join();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_all();
  watchdog.join();
  // The worker's last get() may have come after the last end in the loop, so an object can still
  // be in the slot.
  platform::endSharedObjects();
  EXPECT_FALSE(slot.existing());
}

}  // namespace
