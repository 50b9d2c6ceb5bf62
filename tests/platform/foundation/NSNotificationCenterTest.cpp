/*
 * Tests how the process-wide notification center picks observers, orders them and moves posts
 * between threads. Posts made on the main thread are delivered before the call returns, so those
 * tests check results at once; posts from a worker wait until the main run loop is run. Observers
 * are held by the test, and an expired one drops out by itself, which lets tests share the center
 * and the name "N" without explicit cleanup.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/RunLoop.h"

namespace {

struct Observer : NSObject {
  std::vector<std::string> seen;
};

}  // namespace

TEST(NSNotificationCenter, DeliversInRegistrationOrderWithObjectFilter) {
  auto& center = NSNotificationCenter::defaultCenter();
  auto a = std::make_shared<Observer>();
  auto b = std::make_shared<Observer>();
  auto sender = std::make_shared<NSObject>();
  auto otherSender = std::make_shared<NSObject>();
  std::vector<std::string> order;
  center.addObserver(a, "N", [&](const NSNotification& n) {
    const auto& info = n.userInfo();
    // A post without user info carries a json null, on which value() would throw, so the kind is
    // checked first.
    order.push_back("a:" + (info.is_object() ? info.value("k", std::string()) : std::string()));
  });
  center.addObserver(
      b, "N", [&](const NSNotification&) { order.push_back("b"); }, sender);

  // Observer a has no filter, b accepts only sender. The first post therefore gives "a:1" alone,
  // the second "a:" and then "b", and "Other" reaches neither.
  center.postNotificationName("N", otherSender, {{"k", "1"}});
  center.postNotificationName("N", sender);
  center.postNotificationName("Other");
  EXPECT_EQ(order, (std::vector<std::string>{"a:1", "a:", "b"}));
}

TEST(NSNotificationCenter, GoneOrRemovedObserversAreNeverCalled) {
  auto& center = NSNotificationCenter::defaultCenter();
  auto gone = std::make_shared<Observer>();
  auto removed = std::make_shared<Observer>();
  auto kept = std::make_shared<Observer>();
  int calls = 0;
  // The braced list holds copies of the pointers only until the loop ends, so the reset below
  // releases the last owner of gone.
  for (auto& o : {gone, removed, kept}) {
    center.addObserver(o, "N", [&](const NSNotification&) { ++calls; });
  }
  gone.reset();
  center.removeObserver(removed.get());
  center.postNotificationName("N");
  EXPECT_EQ(calls, 1);
  // A count of 1 shows that the registrations of the expired and the removed observer are gone,
  // not just skipped.
  EXPECT_EQ(center.observationCountForTesting(), 1u);
}

TEST(NSNotificationCenter, AnObserverRemovedDuringAPostIsSkipped) {
  auto& center = NSNotificationCenter::defaultCenter();
  auto first = std::make_shared<Observer>();
  auto second = std::make_shared<Observer>();
  int secondCalls = 0;
  // Registered first, so it runs first and removes second while the same post is still being
  // delivered.
  center.addObserver(first, "N",
                     [&](const NSNotification&) { center.removeObserver(second.get()); });
  center.addObserver(second, "N", [&](const NSNotification&) { ++secondCalls; });
  center.postNotificationName("N");
  EXPECT_EQ(secondCalls, 0);
}

TEST(NSNotificationCenter, APostFromAWorkerIsDeliveredOnTheMainThread) {
  auto& center = NSNotificationCenter::defaultCenter();
  auto o = std::make_shared<Observer>();
  bool onMain = false;
  int calls = 0;
  center.addObserver(o, "N", [&](const NSNotification&) {
    onMain = platform::RunLoop::main().isMainThread();
    ++calls;
  });
  std::thread([&] { center.postNotificationName("N"); }).join();
  // The worker has finished, yet nothing was delivered, because its post waits for the main run
  // loop. The block then runs on this thread, so calls and onMain need no lock.
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return calls == 1; }, 5));
  EXPECT_TRUE(onMain);
}

TEST(NSNotificationCenter, NamedObjectsTravelNextToTheUserInfoAndAnswerOnlyToTheirType) {
  struct Picture {
    int side;
  };
  auto& center = NSNotificationCenter::defaultCenter();
  auto o = std::make_shared<Observer>();
  auto picture = std::make_shared<Picture>(Picture{7});
  auto view = std::make_shared<Observer>();
  std::vector<NSNotification> received;
  // Stores copies of the notifications, so their objects can be examined after the posts have
  // returned.
  center.addObserver(o, "N", [&](const NSNotification& n) { received.push_back(n); });

  center.postNotificationName("N", nullptr, {{"k", 1}},
                              NSNotification::Objects()
                                  .set("img", picture)
                                  .set("view", view)
                                  .set("none", std::shared_ptr<Picture>()));
  center.postNotificationName("N", nullptr, nullptr, NSNotification::Objects().set("img", picture));
  center.postNotificationName("N");
  ASSERT_EQ(received.size(), 3u);

  const NSNotification& full = received[0];
  EXPECT_EQ(full.userInfo(), (nlohmann::json{{"k", 1}}));
  EXPECT_EQ(full.object<Picture>("img"), picture);
  // Asking for a const view of the stored type is allowed; only a different type gives nothing.
  EXPECT_EQ(full.object<const Picture>("img"), picture);
  EXPECT_EQ(full.object<Observer>("view"), view);
  EXPECT_EQ(full.object<Picture>("none"), nullptr);
  // A missing key, another type, or a base class of the stored one: none.
  EXPECT_EQ(full.object<Picture>("missing"), nullptr);
  EXPECT_EQ(full.object<Observer>("img"), nullptr);
  EXPECT_EQ(full.object<NSObject>("view"), nullptr);

  EXPECT_TRUE(received[1].userInfo().is_null());
  EXPECT_EQ(received[1].object<Picture>("img"), picture);
  EXPECT_EQ(received[2].object<Picture>("img"), nullptr);
}

TEST(NSNotificationCenter, NamedObjectsPostedFromAWorkerArriveOnTheMainThreadWhichDropsThem) {
  struct Picture {
    explicit Picture(bool& flag) : droppedOnMain(flag) {}
    // Records the thread on which the last reference is released. The flag starts as false, so a
    // picture that is never destroyed fails the test just as one dropped on the worker does.
    ~Picture() { droppedOnMain = platform::RunLoop::main().isMainThread(); }
    bool& droppedOnMain;
  };
  auto& center = NSNotificationCenter::defaultCenter();
  auto o = std::make_shared<Observer>();
  bool droppedOnMain = false;
  bool delivered = false;
  center.addObserver(o, "N", [&](const NSNotification& n) {
    delivered = platform::RunLoop::main().isMainThread() && n.object<Picture>("img") != nullptr;
  });
  std::thread([&] {
    // The worker's only reference goes with the post.
    center.postNotificationName(
        "N", nullptr, nullptr,
        NSNotification::Objects().set("img", std::make_shared<Picture>(droppedOnMain)));
  }).join();
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return delivered; }, 5));
  // Delivery alone does not show that the queued post has let go of its objects, so the loop gets
  // one more turn before the flag is read.
  platform::RunLoop::main().runOnce();
  EXPECT_TRUE(droppedOnMain);
}
