#include "platform/foundation/TimeSlices.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

namespace {

using std::chrono::microseconds;

// Each case runs on a thread of its own, so the test process keeps its
// scheduling. A kernel without slices of a thread's choosing reads back
// none; either way the policy and the nice value stay.
TEST(TimeSlicesTest, TheSliceKeepsPolicyAndNiceAndPassesToNewThreads) {
  std::thread([] {
    ASSERT_EQ(::setpriority(PRIO_PROCESS, 0, 5), 0);  // a lower priority needs no right
    ASSERT_TRUE(platform::askForShortTimeSlices(microseconds(700)));
    const microseconds asked = platform::timeSliceOfThisThread();
    if (asked != microseconds(0)) {
      EXPECT_EQ(asked, microseconds(700));
    }
    EXPECT_EQ(::sched_getscheduler(0), SCHED_OTHER);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), 5);

    microseconds inherited{-1};
    int inheritedNice = 0;
    std::thread([&] {
      inherited = platform::timeSliceOfThisThread();
      inheritedNice = ::getpriority(PRIO_PROCESS, 0);
    }).join();
    EXPECT_EQ(inherited, asked);
    EXPECT_EQ(inheritedNice, 5);
  }).join();
}

TEST(TimeSlicesTest, AnIdleThreadKeepsItsPolicy) {
  std::thread([] {
    sched_param none{};
    ASSERT_EQ(::sched_setscheduler(0, SCHED_IDLE, &none), 0);
    EXPECT_FALSE(platform::askForShortTimeSlices());
    EXPECT_EQ(::sched_getscheduler(0), SCHED_IDLE);
  }).join();
}

}  // namespace
