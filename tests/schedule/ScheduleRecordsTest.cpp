// The course and term records: bit strings into positions and shown texts,
// and the term's week list in a zone with daylight saving, where days are
// counted and stepped as calendar days.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "schedule/DayModel.h"
#include "schedule/ScheduleItemModel.h"
#include "schedule/ScheduleTermModel.h"

namespace {

using nlohmann::json;

// Berlin has a 23-hour day in March and a 25-hour day in October. Days counted by dividing seconds
// would go wrong: from 2025-03-01 to 2025-04-06 is 36 calendar days but one hour less than 36
// times 24 hours, which cuts down to 35.
class ScheduleRecordsTest : public testing::Test {
 protected:
  void SetUp() override { NSTimeZone::setDefaultTimeZoneForTesting("Europe/Berlin"); }
  void TearDown() override { NSTimeZone::setDefaultTimeZoneForTesting(""); }
};

// A date such as 2024-09-02 takes 10 characters and the closing zero, which fits the 16.
std::string dateText(const DayModel& day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(day.year()),
                static_cast<long long>(day.month()), static_cast<long long>(day.day()));
  return text;
}

// weeks() equals the days from start to end divided by 7 and rounded up: 133 gives 19, 36 gives 6,
// 10 gives 2. The groups follow another rule: they begin the day after the start and close on a
// Sunday. So spring has 6 weeks but 5 groups, and in the trailing case 9 to 11 September belong to
// no group. Unreadable, absent or reversed dates give 0 weeks and no groups.
TEST_F(ScheduleRecordsTest, TermWeeksCountCalendarDaysAcrossDaylightSavingChanges) {
  struct Case {
    const char* name;
    json start, end;
    long long weeks;
    std::vector<std::size_t> groupSizes;
  } cases[] = {
      // The October fall-back and the year end inside: 133 days.
      {"autumn term", "2024-09-01", "2025-01-12", 19, std::vector<std::size_t>(19, 7)},
      // The spring-forward inside; 2025-03-02 is a Sunday, so the first
      // group holds it and the week after it.
      {"spring", "2025-03-01", "2025-04-06", 6, {8, 7, 7, 7, 7}},
      {"a Monday start", "2024-09-02", "2025-01-12", 19,
       [] {
         // The list begins on Tuesday 3 September, so the first group has 6 days up to Sunday the
         // 8th; 18 full weeks follow, and 6 + 18 * 7 = 132 days.
         std::vector<std::size_t> sizes(19, 7);
         sizes[0] = 6;
         return sizes;
       }()},
      {"trailing days", "2024-09-01", "2024-09-11", 2, {7}},
      {"equal dates", "2024-09-01", "2024-09-01", 0, {}},
      {"end before start", "2024-09-10", "2024-09-01", 0, {}},
      {"slashes", "2024/09/01", "2025-01-12", 0, {}},
      {"absent", nullptr, "2025-01-12", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json dic = {{"id", 7}, {"name", "学期"}, {"endTime", c.end}};
    // A null start in the table means the key is left out altogether.
    if (!c.start.is_null()) dic["startTime"] = c.start;
    const auto term = ScheduleTermModel::modelWithDic(dic);
    EXPECT_EQ(term->weeks(), c.weeks);
    std::vector<std::size_t> sizes;
    for (const auto& group : term->weekModelArr()) sizes.push_back(group.size());
    EXPECT_EQ(sizes, c.groupSizes);
  }
  // A null start reads as absent too.
  EXPECT_EQ(
      ScheduleTermModel::modelWithDic({{"startTime", nullptr}, {"endTime", "2025-01-12"}})->weeks(),
      0);
}

TEST_F(ScheduleRecordsTest, EveryDateOfTheAutumnTermShowsOnceMondayToSunday) {
  const auto term =
      ScheduleTermModel::modelWithDic({{"startTime", "2024-09-01"}, {"endTime", "2025-01-12"}});
  ASSERT_EQ(term->weekModelArr().size(), 19u);
  std::vector<std::string> dates;
  for (const auto& group : term->weekModelArr()) {
    ASSERT_EQ(group.size(), 7u);
    // week() counts from Sunday as 1, so Monday is 2.
    EXPECT_EQ(group.front()->week(), 2) << dateText(*group.front());  // Monday
    EXPECT_EQ(group.back()->week(), 1) << dateText(*group.back());    // Sunday
    for (const auto& day : group) dates.push_back(dateText(*day));
  }
  // The start date itself, Sunday 1 September, is not in the list; the end date is.
  EXPECT_EQ(dates.front(), "2024-09-02");
  EXPECT_EQ(dates.back(), "2025-01-12");
  // The fall-back Sunday (27 October) once, the next day after it.
  const auto fallBack = std::find(dates.begin(), dates.end(), "2024-10-27");
  // The 27th has 25 hours, so stepping 24 hours from its midnight would land at 23:00 on the same
  // day and show the date twice. The assertion must come before the iterator is moved.
  ASSERT_NE(fallBack, dates.end());
  EXPECT_EQ(*(fallBack + 1), "2024-10-28");
  EXPECT_EQ(std::adjacent_find(dates.begin(), dates.end()), dates.end());
  EXPECT_EQ(dates.size(), 133u);

  // The spring-forward term: the first group runs Sunday to Sunday.
  const auto spring =
      ScheduleTermModel::modelWithDic({{"startTime", "2025-03-01"}, {"endTime", "2025-04-06"}});
  // The groups end on 9, 16, 23 and 30 March and 6 April; the first has two Sundays, as the list
  // opens on one.
  ASSERT_FALSE(spring->weekModelArr().empty());
  const auto& first = spring->weekModelArr().front();
  EXPECT_EQ(dateText(*first.front()), "2025-03-02");
  EXPECT_EQ(dateText(*first.back()), "2025-03-09");
  EXPECT_EQ(dateText(*spring->weekModelArr().back().back()), "2025-04-06");
  const auto& afterChange = spring->weekModelArr()[3];  // 30 March is in the fourth group
  EXPECT_EQ(dateText(*afterChange.back()), "2025-03-30");
}

// Each day of the week list is the calendar's own reading of the start
// plus that many days, across leap days, century years, a year's end and
// the calendar's switch from the Julian rules in 1582.
TEST_F(ScheduleRecordsTest, EveryDayOfTheWeekListIsTheCalendarsDay) {
  // Each range ends on a Sunday, so no days are left ungrouped and the comparison runs up to the
  // end date. 2000 has a 29 February and 2100 has none; in 1582, 4 October is followed by 15
  // October.
  const std::pair<const char*, const char*> terms[] = {
      {"2024-02-20", "2024-03-10"}, {"2023-02-20", "2023-03-12"}, {"2100-02-20", "2100-03-14"},
      {"2000-02-20", "2000-03-12"}, {"2025-12-20", "2026-01-18"}, {"1582-09-25", "1582-10-31"},
  };
  const NSDateFormatter formatter("yyyy-MM-dd");
  const auto calendar = NSCalendar::currentCalendar();
  for (const auto& [start, end] : terms) {
    SCOPED_TRACE(start);
    const auto term = ScheduleTermModel::modelWithDic({{"startTime", start}, {"endTime", end}});
    const auto first = formatter.dateFromString(start);
    ASSERT_TRUE(first);
    int step = 0;
    for (const auto& group : term->weekModelArr()) {
      for (const auto& day : group) {
        // The count starts at 1 because the list begins the day after the start. Each date is
        // reckoned from the start, so an error in one step cannot carry over to the next.
        const auto date = calendar.dateByAddingComponents({.day = ++step}, *first);
        ASSERT_TRUE(date);
        auto expected = DayModel::model();
        expected->setDataWithDate(*date, calendar);
        EXPECT_EQ(dateText(*day), dateText(*expected)) << step;
        EXPECT_EQ(day->week(), expected->week()) << step;
      }
    }
    // Catches a list that is empty or cut short, for which the loops above would check little or
    // nothing.
    EXPECT_GT(step, 14);
  }
}

// The position of each '1' is kept, counted from 0, and the text shows it plus one: 001100000000
// gives 2 and 3 and reads 3、4节. Other characters still take a place, so in "a01 x" the '1' is at
// 2. An empty or null string gives no positions.
TEST_F(ScheduleRecordsTest, CourseBitStringsGivePositionsAndShownTexts) {
  struct Case {
    json section, dayWeek;
    std::vector<std::int64_t> sections, days;
    const char* time;
  } cases[] = {
      {"001100000000", "1010000", {2, 3}, {0, 2}, "周一、三  3、4节"},
      {"", "", {}, {}, "周  节"},
      {nullptr, nullptr, {}, {}, "周  节"},
      {"1", "0000001", {0}, {6}, "周日  1节"},
      {"a01 x", "00000001", {2}, {7}, "周  3节"},  // past Sunday is not shown
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    const auto course = ScheduleItemModel::modelWithDic(
        {{"id", "42"}, {"section", c.section}, {"dayWeek", c.dayWeek}, {"weeks", "0111"}});
    EXPECT_EQ(course->sectionsArr(), c.sections);
    EXPECT_EQ(course->dayWeeksArr(), c.days);
    EXPECT_EQ(course->weeksArr(), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(course->timeText(), c.time);
    EXPECT_EQ(course->itemId(), 42);
  }
}

// Numbers may arrive as numbers or as texts, so "31" reads as 31, and a null text reads as absent.
// A colour needs its leading #; without it, or without the field, there is none.
TEST_F(ScheduleRecordsTest, CourseFieldsReadNumbersTextsAndColours) {
  const auto course = ScheduleItemModel::modelWithDic({{"id", 9},
                                                       {"schoolId", "1"},
                                                       {"name", "高等数学"},
                                                       {"teacher", nullptr},
                                                       {"selectStatus", 2},
                                                       {"selectNum", "31"},
                                                       {"color", "#3a7bd5"}});
  EXPECT_EQ(course->schoolId(), 1);
  EXPECT_EQ(course->name(), "高等数学");
  EXPECT_FALSE(course->teacher());
  EXPECT_EQ(course->selectStatus(), 2);
  EXPECT_EQ(course->selectNum(), 31);
  EXPECT_TRUE(course->userColor());
  EXPECT_FALSE(ScheduleItemModel::modelWithDic({{"color", "3a7bd5"}})->userColor());
  EXPECT_FALSE(ScheduleItemModel::modelWithDic(json::object())->userColor());
  const auto slot = ScheduleItemModel::model();
  EXPECT_EQ(slot->schoolId(), 0);
  EXPECT_FALSE(slot->name());
}

}  // namespace
