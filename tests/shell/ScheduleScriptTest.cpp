// The timetable walked as a user would: the whole start-up against the demo
// server, a login through the home grid, the push that opens the timetable,
// the week chooser, a course quit from its detail (gone from the week on
// return), and a free slot's add icon that opens the course list, where a
// search, the term chooser and a join lead back to a timetable showing the
// joined course.
#include <gtest/gtest.h>

#include <filesystem>

#include "DemoScriptFixture.h"
#include "schedule/ScheduleListViewController.h"

namespace {

class ScheduleScriptTest : public DemoScriptTest {
 protected:
  ScheduleScriptTest() : DemoScriptTest("schedule") {}
};

TEST_F(ScheduleScriptTest, TheDemoAccountQuitsACourseAndJoinsAnotherFromTheListOfAFreeSlot) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(R"(
push {"key": "getClassScheduleList"}
wait "课程表"
wait "9月"
shot schedule-timetable
tap #schedule.week
wait "第2周"
shot schedule-weeks
tap "第2周"
advance 1
wait "第2周"
shot schedule-week-2
tap #schedule.course.1001
wait "课程表详情"
shot schedule-detail
tap "退出课程"
wait "课程退出成功！"
shot schedule-quit
advance 3
wait "周一"
shot schedule-after-quit
)"),
            "");
  EXPECT_FALSE(driver.viewWithId("schedule.course.1001"));
  EXPECT_TRUE(driver.viewWithId("schedule.course.1002"));
  ASSERT_EQ(run(R"(
tap #schedule.slot.3.6
advance 1
shot schedule-free-slot
tap #schedule.add.3.6
wait "课程表选课"
wait "2024-2025学年第一学期"
shot schedule-course-list
tap #scheduleList.search
type "数学\n"
advance 1
shot schedule-course-search
tap #scheduleList.clearSearch
advance 1
tap #scheduleList.term
wait "2025-2026学年第一学期"
shot schedule-course-terms
tap #scheduleList.term
tap #scheduleList.button.1007
wait "课程添加成功！"
shot schedule-course-joined
advance 3
wait "退出课程"
tap #nav.back
advance 1
wait "离散数学"
shot schedule-timetable-joined
)"),
            "");
  EXPECT_TRUE(driver.viewWithId("schedule.course.1007"));
  for (const char* shot :
       {"schedule-timetable", "schedule-weeks", "schedule-week-2", "schedule-detail",
        "schedule-quit", "schedule-after-quit", "schedule-free-slot", "schedule-course-list"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
}

// The course list of a busy slot runs to two pages; a join near the end of
// the second reloads the first page alone, a shorter list than the one
// scrolled: its rows still show, also after a swipe.
TEST_F(ScheduleScriptTest, AJoinAtTheEndOfTheSecondPageStillShowsRows) {
  ASSERT_EQ(logInFromHome(), "");
  ASSERT_EQ(run(R"(
push {"key": "getClassScheduleList"}
wait "课程表"
wait "9月"
tap #schedule.week
wait "第2周"
tap "第2周"
advance 1
wait "第2周"
tap #schedule.slot.3.6
advance 1
tap #schedule.add.3.6
wait "课程表选课"
shot schedule-course-list-start
swipe up
swipe up
swipe up
swipe up
swipe up
swipe up
shot schedule-course-list-end
tap #scheduleList.button.1018
wait "课程添加成功！"
advance 3
shot schedule-course-list-reloaded
)"),
            "");
  std::shared_ptr<ScheduleListViewController> list;
  for (auto v = driver.viewWithId("scheduleList.search"); v && !list; v = v->superview()) {
    list = std::dynamic_pointer_cast<ScheduleListViewController>(v->owningViewController());
  }
  ASSERT_TRUE(list);
  auto& table = *list->listView();
  EXPECT_LE(table.contentOffset().y, table.maximumContentOffset().y);
  EXPECT_FALSE(table.indexPathsForVisibleRows().empty());
  ASSERT_EQ(run(R"(
swipe up
shot schedule-course-list-swiped
)"),
            "");
  EXPECT_FALSE(table.indexPathsForVisibleRows().empty());
  for (const char* shot : {"schedule-course-list-start", "schedule-course-list-end",
                           "schedule-course-list-reloaded", "schedule-course-list-swiped"}) {
    EXPECT_TRUE(std::filesystem::exists(shots / (std::string(shot) + ".png"))) << shot;
  }
}

}  // namespace
