/*
 * Checks the date helpers: the wording of past times, clock formats, calendar questions, fixed
 * offsets and distances. The fixture stops the clock at kNoon and sets the time zone, the locale
 * and a table of marked texts, so that "now" is known and a result names the text it came from.
 * Tests build their dates with at(), as seconds from that noon, and compare them through tables of
 * cases. The settings are global: a test that needs another zone, locale or table sets it after
 * SetUp, and TearDown clears those three again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSBundleStrings.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "ui/NSDateCategory.h"
#include "ui/NSDateFormatterCategory.h"

namespace {

// Wednesday 2026-03-11 12:00:00 in Shanghai.
constexpr double kNoon = 1773201600.0;
constexpr double kHour = 3600;

// Every text names its key, so a result shows which branch produced it.
nlohmann::json markedTexts() {
  // Three kinds of text: t1 is used as it stands, those with %@ take a value, and the rest are
  // date patterns. In a pattern the quoted mark is copied literally and the letters after it are
  // formatted, so 't8' HH:mm gives "t8 20:00".
  return {
      {"NSDateCategory.text1", "t1"},          {"NSDateCategory.text2", "t2(%@)"},
      {"NSDateCategory.text3", "t3(%@)"},      {"NSDateCategory.text4", "t4(%@)"},
      {"NSDateCategory.text5", "'t5' M/d"},    {"NSDateCategory.text6", "t6(%@)"},
      {"NSDateCategory.text7", "t7(%@)"},      {"NSDateCategory.text8", "'t8' HH:mm"},
      {"NSDateCategory.text9", "'t9' h:mm"},   {"NSDateCategory.text10", "'t10' h:mm"},
      {"NSDateCategory.text11", "'t11' h:mm"}, {"NSDateCategory.text12", "'t12' h:mm"},
      {"NSDateCategory.text13", "'t13' h:mm"}, {"NSDateCategory.text14", "t14(%@)"},
  };
}

class DateCategoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // With the clock held here, at(0) equals the present moment exactly, which lets the tests
    // compare dates for equality and try limits to the second.
    platform::RunLoop::main().useManualClockForTesting(kNoon);
    NSTimeZone::setDefaultTimeZoneForTesting("Asia/Shanghai");
    NSLocale::setCurrentLocaleForTesting("zh_CN");
    platform::setLocalizedStringsForTesting(markedTexts());
  }
  void TearDown() override {
    // Passing null takes the marked table away, and lookups go back to the shipped one. Left in
    // place, it would reach tests that run later in the same process.
    platform::setLocalizedStringsForTesting(nullptr);
    NSLocale::setCurrentLocaleForTesting("");
    NSTimeZone::setDefaultTimeZoneForTesting("");
  }
  // Negative values lie in the past. One day is 24 * kHour, and -12 * kHour is the midnight that
  // began the current day.
  static NSDate at(double secondsFromNoon) {
    return NSDate::dateWithTimeIntervalSince1970(kNoon + secondsFromNoon);
  }
};

struct TextCase {
  double secondsFromNoon;
  std::string expected;
};

TEST_F(DateCategoryTest, MillisecondTimestampsAreToldApartFromSeconds) {
  // The same moment given in milliseconds and in seconds must yield the same date, so the helper
  // judges the unit by the size of the number.
  EXPECT_EQ(dateWithTimeIntervalInMilliSecondSince1970(1433000000000.0),
            dateWithTimeIntervalInMilliSecondSince1970(1433000000.0));
  // A value as large as 1.4e11 still counts as seconds; the limit above which a number is read as
  // milliseconds is not below it.
  EXPECT_EQ(dateWithTimeIntervalInMilliSecondSince1970(1.4e11).timeIntervalSince1970(), 1.4e11);
  EXPECT_EQ(timeIntervalSince1970InMilliSecond(NSDate::dateWithTimeIntervalSince1970(1.5)), 1500);
  // The argument is in milliseconds: four hours before noon is 08:00.
  EXPECT_EQ(formattedTimeFromTimeInterval(1773201600000 - 4 * 3600 * 1000), "08:00");
}

TEST_F(DateCategoryTest, FormattedDateDescriptionUsesWholeNumbers) {
  // The cases sit on both sides of the limits. At 59 seconds it is still "just now", at 60 it is 1
  // minute; 3599 seconds are cut to 59 minutes, and 21599, one second short of six hours, to 5
  // hours. By seven hours the clock time has replaced the count.
  const std::vector<TextCase> cases = {
      {+100, "t1"},  // the future reads as just now
      {-59, "t1"},
      {-60, "t2(1)"},
      {-3599, "t2(59)"},
      {-3600, "t3(1)"},
      {-21599, "t3(5)"},
      {-7 * kHour, "t14(05:00)"},  // earlier today
      {-16 * kHour, "t7(20:00)"},  // yesterday evening
      {-3 * 24 * kHour, "2026-03-08 12:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formattedDateDescription(at(c.secondsFromNoon)), c.expected) << c.secondsFromNoon;
  }
}

TEST_F(DateCategoryTest, TimeIntervalDescriptionKeepsFractions) {
  // The value is divided but not cut: 90 / 60 = 1.5 minutes, 5400 / 3600 = 1.5 hours, 36 / 24 =
  // 1.5 days. Forty days back is given as a date, 30 January, and two years of 365 days print as a
  // plain 2.
  const std::vector<TextCase> cases = {
      {-30, "t1"},
      {-90, "t2(1.5)"},
      {-5400, "t3(1.5)"},
      {-36 * kHour, "t4(1.5)"},
      {-40 * 24 * kHour, "t5 1/30"},
      {-2 * 31536000.0, "t6(2)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(timeIntervalDescription(at(c.secondsFromNoon)), c.expected) << c.secondsFromNoon;
  }
}

TEST_F(DateCategoryTest, FormattedTimeOnATwentyFourHourLocale) {
  // Stops the test early if the locale did not take effect, since the expected texts below hold
  // only for a 24-hour clock.
  ASSERT_FALSE(localeUsesTwelveHourClock());
  // The day is judged by whole hours from today's midnight. 20:00 yesterday is four hours before
  // it and gets the text for yesterday; 23:30 is only half an hour before, which is cut to 0 and
  // reads as today.
  const std::vector<TextCase> cases = {
      {-(3 * kHour + 55 * 60), "08:05"},
      {11 * kHour + 59 * 60, "23:59"},
      {-16 * kHour, "t8 20:00"},
      {-(12 * kHour + 30 * 60), "23:30"},  // yesterday 23:30 truncates to hour 0 of today
      {-3 * 24 * kHour, "2026-03-08 12:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formattedTime(at(c.secondsFromNoon)), c.expected) << c.secondsFromNoon;
  }
}

TEST_F(DateCategoryTest, FormattedTimeOnATwelveHourLocaleSwitchesAtTheDayParts) {
  NSLocale::setCurrentLocaleForTesting("en_US");
  ASSERT_TRUE(localeUsesTwelveHourClock());
  // Pairs around a limit show where the text changes: 6:59 and 7:00, then 17:59 and 18:00.
  // Yesterday has a text of its own, t13, except for 23:30, which again counts as hour 0 of today
  // and so gets t9, the early-morning text, with its own clock time 11:30.
  const std::vector<TextCase> cases = {
      {-(5 * kHour + 60), "t9 6:59"},
      {-5 * kHour, "t10 7:00"},
      {5 * kHour + 59 * 60, "t11 5:59"},
      {6 * kHour, "t12 6:00"},
      {-16 * kHour, "t13 8:00"},
      {-(12 * kHour + 30 * 60), "t9 11:30"},
      {-3 * 24 * kHour, "2026-03-08 12:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formattedTime(at(c.secondsFromNoon)), c.expected) << c.secondsFromNoon;
  }
}

TEST_F(DateCategoryTest, MinuteDescriptionByDayDistance) {
  // The expected AM, PM and weekday names are English, so the Chinese locale of the fixture will
  // not do here.
  NSLocale::setCurrentLocaleForTesting("en_US");
  // Today shows the time alone, yesterday goes through t7, and three days back or two days ahead
  // show the weekday. Eight days back, where a weekday would be ambiguous, the full date appears.
  const std::vector<TextCase> cases = {
      {-kHour, "AM11:00"},
      {-16 * kHour, "t7(PM8:00)"},
      {-3 * 24 * kHour, "Sunday PM12:00"},
      {+2 * 24 * kHour, "Friday PM12:00"},  // later days fall under the weekday form
      {-8 * 24 * kHour, "2026-03-03 PM12:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(minuteDescription(at(c.secondsFromNoon)), c.expected) << c.secondsFromNoon;
  }
}

TEST_F(DateCategoryTest, AMissingTextIsEmptyNotTheKey) {
  // An empty table, unlike null, stays in force and holds none of the keys. The three calls reach
  // a plain text, a text with a value and a date pattern.
  platform::setLocalizedStringsForTesting(nlohmann::json::object());
  EXPECT_EQ(formattedDateDescription(at(-10)), "");
  EXPECT_EQ(formattedDateDescription(at(-120)), "");
  EXPECT_EQ(formattedTime(at(-16 * kHour)), "");
}

TEST_F(DateCategoryTest, TheShippedTableHasEveryText) {
  platform::setLocalizedStringsForTesting(nullptr);  // read resources/Localizable.json
  // These texts take a value, so each must contain the placeholder. The numbers count from 1 and
  // the key array from 0, hence i - 1.
  for (int i : {2, 3, 4, 6, 7, 14}) {
    std::string text = platform::localizedString(kDateTextKeys.at(static_cast<size_t>(i - 1)));
    EXPECT_NE(text.find("%@"), std::string::npos) << i;
  }
  // These are date patterns. One equal to its key would mean that the table has no entry for it,
  // and it must also format to something.
  for (int i : {5, 8, 9, 10, 11, 12, 13}) {
    auto pattern = platform::localizedString(kDateTextKeys.at(static_cast<size_t>(i - 1)));
    EXPECT_NE(pattern, kDateTextKeys.at(static_cast<size_t>(i - 1)));
    EXPECT_NE(dateFormatterWithFormat(pattern).stringFromDate(at(0)), "") << i;
  }
  // Real Chinese wording for two of the helpers: two minutes ago, and yesterday at 20:00.
  EXPECT_EQ(formattedDateDescription(at(-120)), "2分钟前");
  EXPECT_EQ(formattedTime(at(-16 * kHour)), "昨天 20:00");
}

TEST_F(DateCategoryTest, CalendarTestsAndDistances) {
  NSDate noon = at(0);
  EXPECT_TRUE(isToday(at(11 * kHour)));
  // One second before the midnight that began today, so 23:59:59 yesterday; the next line takes
  // the first moment of tomorrow.
  EXPECT_TRUE(isYesterday(at(-12 * kHour - 1)));
  EXPECT_TRUE(isTomorrow(at(12 * kHour)));
  EXPECT_FALSE(isSameWeekAsDate(noon, at(-364 * 24 * kHour)));  // same week number, a year apart
  EXPECT_TRUE(isThisWeek(noon));
  EXPECT_TRUE(isLastWeek(at(-7 * 24 * kHour)));
  EXPECT_TRUE(isTypicallyWeekend(at(-3 * 24 * kHour)));  // Sunday
  EXPECT_TRUE(isTypicallyWorkday(noon));
  // The two dates fall at 22:13:20 and 01:46:40, yet the results agree: the answer does not follow
  // the hour of the date passed in.
  EXPECT_EQ(nearestHour(at(-1e6)), nearestHour(at(1e6)));
  EXPECT_EQ(nearestHour(noon), 12);
  EXPECT_EQ(hoursAfterDate(at(-90 * 60), noon), -1);  // toward zero
  EXPECT_EQ(hoursAfterDate(at(90 * 60), noon), 1);
  // 36 hours are one and a half days, and only the whole day counts.
  EXPECT_EQ(daysBeforeDate(at(-36 * kHour), noon), 1);
  EXPECT_EQ(distanceInDaysToDate(noon, at(3 * 24 * kHour)), 3);
  EXPECT_EQ(dateAtStartOfDay(noon), at(-12 * kHour));
  EXPECT_EQ(nthWeekday(noon), 2);  // the second Wednesday of March
  // 26 hours and a minute hold one whole day; the remaining 2 hours and 1 minute belong to the
  // smaller fields.
  EXPECT_EQ(componentsWithOffsetFromDate(noon, at(-(26 * kHour + 60))).day, 1);
}

TEST_F(DateCategoryTest, OffsetsFromNowAndFromADateAreFixedSeconds) {
  const NSDate noon = at(0);
  // The calls run while the table is being built. As the clock stands still, results counted from
  // now and from noon can be checked against the same base, to the second.
  struct OffsetCase {
    const char* name;
    NSDate got;
    double expectedSecondsFromNoon;
  };
  // A negative count turns the direction round: adding -1 day goes back 86400 seconds, subtracting
  // -1 day goes forward by as many.
  const std::vector<OffsetCase> cases = {
      {"dateWithDaysFromNow", dateWithDaysFromNow(2), 2 * 86400},
      {"dateWithDaysBeforeNow", dateWithDaysBeforeNow(2), -2 * 86400},
      {"dateTomorrow", dateTomorrow(), 86400},
      {"dateYesterday", dateYesterday(), -86400},
      {"dateWithHoursFromNow", dateWithHoursFromNow(3), 3 * kHour},
      {"dateWithHoursBeforeNow", dateWithHoursBeforeNow(3), -3 * kHour},
      {"dateWithMinutesFromNow", dateWithMinutesFromNow(5), 300},
      {"dateWithMinutesBeforeNow", dateWithMinutesBeforeNow(5), -300},
      {"dateByAddingDays", dateByAddingDays(noon, -1), -86400},
      {"dateBySubtractingDays", dateBySubtractingDays(noon, -1), 86400},
      {"dateByAddingHours", dateByAddingHours(noon, 25), 25 * kHour},
      {"dateBySubtractingHours", dateBySubtractingHours(noon, 1), -kHour},
      {"dateByAddingMinutes", dateByAddingMinutes(noon, 90), 90 * 60},
      {"dateBySubtractingMinutes", dateBySubtractingMinutes(noon, 1), -60},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got, at(c.expectedSecondsFromNoon)) << c.name;
  }

  // Across the spring change in New York a day is still 86400 seconds, so
  // the wall clock moves on by an hour.
  NSTimeZone::setDefaultTimeZoneForTesting("America/New_York");
  const NSDate saturdayNoon = NSDate::dateWithTimeIntervalSince1970(1772902800.0);  // 2026-03-07
  // Confirms that the literal is noon in New York and that the new zone is in force, before the
  // hours below are relied on.
  ASSERT_EQ(hour(saturdayNoon), 12);
  EXPECT_EQ(hour(dateByAddingDays(saturdayNoon, 1)), 13);
  // Sunday noon is 23 hours on: no whole day of seconds, but the next
  // calendar day.
  const NSDate sundayNoon = dateByAddingHours(saturdayNoon, 23);
  ASSERT_EQ(hour(sundayNoon), 12);
  EXPECT_EQ(daysAfterDate(sundayNoon, saturdayNoon), 0);
  EXPECT_EQ(distanceInDaysToDate(saturdayNoon, sundayNoon), 1);
}

TEST_F(DateCategoryTest, ComparisonsAgainstNowAndOtherDates) {
  struct TestCase {
    const char* name;
    bool got;
    bool expected;
  };
  const NSDate noon = at(0);
  // The same moment is neither earlier nor later, neither past nor future, so these comparisons
  // are strict. The day offsets pick edges of the calendar: -10 is 1 March and -11 is 28 February,
  // -69 is 1 January and -71 is 30 December. 365 days on is again 11 March, but of another year,
  // and so not the same month.
  const std::vector<TestCase> cases = {
      {"isInFuture later", isInFuture(at(1)), true},
      {"isInFuture now", isInFuture(noon), false},
      {"isInPast earlier", isInPast(at(-1)), true},
      {"isInPast now", isInPast(noon), false},
      {"isEarlierThanDate", isEarlierThanDate(at(-1), noon), true},
      {"isEarlierThanDate same", isEarlierThanDate(noon, noon), false},
      {"isLaterThanDate", isLaterThanDate(at(1), noon), true},
      {"isLaterThanDate same", isLaterThanDate(noon, noon), false},
      {"isEqualToDateIgnoringTime midnight", isEqualToDateIgnoringTime(at(-12 * kHour), noon),
       true},
      {"isEqualToDateIgnoringTime before", isEqualToDateIgnoringTime(at(-12 * kHour - 1), noon),
       false},
      {"isToday last second", isToday(at(12 * kHour - 1)), true},
      {"isTomorrow", isTomorrow(at(12 * kHour - 1)), false},
      {"isNextWeek", isNextWeek(at(7 * 24 * kHour)), true},
      {"isThisWeek a week on", isThisWeek(at(7 * 24 * kHour)), false},
      {"isSameMonthAsDate", isSameMonthAsDate(at(-10 * 24 * kHour), noon), true},
      {"isSameMonthAsDate a year on", isSameMonthAsDate(at(365 * 24 * kHour), noon), false},
      {"isThisMonth February", isThisMonth(at(-11 * 24 * kHour)), false},
      {"isSameYearAsDate", isSameYearAsDate(at(-69 * 24 * kHour), noon), true},  // 1 January
      {"isThisYear last December", isThisYear(at(-71 * 24 * kHour)), false},
      {"isLastYear", isLastYear(at(-71 * 24 * kHour)), true},
      {"isNextYear", isNextYear(at(300 * 24 * kHour)), true},
      {"isNextYear this year", isNextYear(at(200 * 24 * kHour)), false},
      {"isTypicallyWeekend Saturday", isTypicallyWeekend(at(3 * 24 * kHour)), true},
      {"isTypicallyWorkday Friday", isTypicallyWorkday(at(2 * 24 * kHour)), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got, c.expected) << c.name;
  }
}

TEST_F(DateCategoryTest, ComponentsAndDistances) {
  // 2026-03-11 12:34:56, a Wednesday in the eleventh week.
  const NSDate date = at(34 * 60 + 56);
  EXPECT_EQ(year(date), 2026);
  EXPECT_EQ(month(date), 3);
  EXPECT_EQ(day(date), 11);
  EXPECT_EQ(hour(date), 12);
  EXPECT_EQ(minute(date), 34);
  EXPECT_EQ(seconds(date), 56);
  // Weekdays count from Sunday as 1, which makes Wednesday 4.
  EXPECT_EQ(weekday(date), 4);
  EXPECT_EQ(week(date), 11);
  // The number follows from the day of the month in steps of seven: days 1 to 7 give 1, the 11th
  // gives 2, the 31st gives 5.
  EXPECT_EQ(nthWeekday(at(-10 * 24 * kHour)), 1);  // 1 March
  EXPECT_EQ(nthWeekday(at(20 * 24 * kHour)), 5);   // 31 March

  // 119 seconds are just short of two minutes. The result is cut toward zero in both directions,
  // so it is -1 one way and 1 the other.
  EXPECT_EQ(minutesAfterDate(at(-119), at(0)), -1);
  EXPECT_EQ(minutesBeforeDate(at(-119), at(0)), 1);
  EXPECT_EQ(hoursBeforeDate(at(0), at(kHour * 2.5)), 2);
  EXPECT_EQ(daysAfterDate(at(47 * kHour), at(0)), 1);

  // Whole weeks go before days; 1 year, 1 month, 1 week, 3 days and 1:01:01.
  const NSDate earlier = at(-((365 + 28 + 10) * 24 * kHour + kHour + 61));
  const NSDateComponents offset = componentsWithOffsetFromDate(at(0), earlier);
  const NSDateComponents expected{
      .year = 1, .month = 1, .day = 3, .hour = 1, .minute = 1, .second = 1, .weekOfYear = 1};
  EXPECT_EQ(offset, expected);
}

TEST_F(DateCategoryTest, CalendarQuestionsFollowTheDefaultTimeZone) {
  // 2026-03-10 22:30 UTC is the next morning in Shanghai.
  const NSDate moment = at(-(5 * kHour + 30 * 60));
  struct ZoneCase {
    const char* zone;
    bool today;
    int hour;
    double startOfDayFromNoon;
  };
  // In UTC the 10th began at 08:00 Shanghai time on that day, 28 hours before the noon used as
  // base.
  const std::vector<ZoneCase> cases = {
      {"Asia/Shanghai", true, 6, -12 * kHour},
      {"UTC", false, 22, -28 * kHour},  // now is 04:00 UTC on the 11th
  };
  for (const auto& c : cases) {
    // The helpers must read the default zone at the time of the call; a calendar kept from the
    // previous round would still answer for the old one.
    NSTimeZone::setDefaultTimeZoneForTesting(c.zone);
    EXPECT_EQ(isToday(moment), c.today) << c.zone;
    EXPECT_EQ(isYesterday(moment), !c.today) << c.zone;
    EXPECT_EQ(hour(moment), c.hour) << c.zone;
    EXPECT_EQ(dateAtStartOfDay(moment), at(c.startOfDayFromNoon)) << c.zone;
  }
}

TEST_F(DateCategoryTest, FormattersAreFreshAndTheirCallerMayChangeThem) {
  EXPECT_EQ(defaultDateFormatter().stringFromDate(at(5)), "2026-03-11 12:00:05");

  NSDateFormatter formatter = dateFormatter();
  EXPECT_EQ(formatter.stringFromDate(at(0)), "");  // no pattern yet
  formatter.setDateFormat("HH:mm");
  EXPECT_EQ(formatter.stringFromDate(at(0)), "12:00");
  formatter.setDateFormat("yyyy");  // the ICU format made for "HH:mm" goes
  EXPECT_EQ(formatter.stringFromDate(at(0)), "2026");
  // The pattern set on the formatter above has not reached this one, so callers do not share a
  // formatter.
  EXPECT_EQ(dateFormatter().dateFormat(), "");

  // A formatter made after the zone has changed uses the new zone: noon in Shanghai is 04:00 UTC.
  NSTimeZone::setDefaultTimeZoneForTesting("UTC");
  EXPECT_EQ(dateFormatterWithFormat("HH:mm").stringFromDate(at(0)), "04:00");
}

}  // namespace
