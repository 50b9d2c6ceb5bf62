/*
 * Checks the platform's dates, time zones, locales, formatters and calendars against instants
 * worked out with the C library and against written-out text and fields. Default zone, locale and
 * run loop clock are process-wide settings, so the fixture puts zone and locale in place before
 * each test, and zone() and locale() put the fixture's values back after borrowing them. A
 * formatter or calendar built without a zone or locale takes the current one, so tests change the
 * setting first and build the object after. Most tests walk a table of cases, with a trace naming
 * the case that failed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Expected instants are computed with the C library, not with the code under
// test: wall-clock time in UTC+8 (China has no daylight saving).
NSDate beijing(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so March 2026 goes in as 126 and 2.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // timegm reads the fields as UTC, and Beijing's clock is eight hours ahead, so the true instant
  // lies eight hours earlier: 2025-01-01 00:30 here is 2024-12-31 16:30 UTC.
  return NSDate::dateWithTimeIntervalSince1970(static_cast<double>(::timegm(&t)) - 8 * 3600);
}

// The zone called `name`, as the app reads zones: through the default one,
// put back to the fixture's afterwards.
NSTimeZone zone(const char* name) {
  // The default afterwards is Shanghai, whatever it was before the call. A test that has set
  // another default zone loses it by calling this.
  NSTimeZone::setDefaultTimeZoneForTesting(name);
  const NSTimeZone named = NSTimeZone::defaultTimeZone();
  NSTimeZone::setDefaultTimeZoneForTesting("Asia/Shanghai");
  return named;
}

// The locale `identifier` names, the same way.
NSLocale locale(const char* identifier) {
  // As with zone(), the locale ends up as zh_CN and not as whatever the caller had set.
  NSLocale::setCurrentLocaleForTesting(identifier);
  const NSLocale named = NSLocale::currentLocale();
  NSLocale::setCurrentLocaleForTesting("zh_CN");
  return named;
}

// A zone's offset from GMT at `date`, as a calendar in the zone reads it:
// the zone's wall clock taken as GMT (by the C library), less the instant.
int secondsFromGMT(const NSTimeZone& timeZone, NSDate date) {
  // All six units have to be requested, because the value() calls below need each of them to be
  // present.
  const auto units = NSCalendarUnit::Year | NSCalendarUnit::Month | NSCalendarUnit::Day |
                     NSCalendarUnit::Hour | NSCalendarUnit::Minute | NSCalendarUnit::Second;
  const auto wall = NSCalendar(timeZone, NSLocale::currentLocale()).components(units, date);
  std::tm t{};
  t.tm_year = wall.year.value() - 1900;
  t.tm_mon = wall.month.value() - 1;
  t.tm_mday = wall.day.value();
  t.tm_hour = wall.hour.value();
  t.tm_min = wall.minute.value();
  t.tm_sec = wall.second.value();
  // Midnight in Shanghai taken as GMT lies 28800 seconds after the real instant, which is the
  // offset. The difference is a double, so it is rounded: a bare cast would cut a result just
  // under a whole second down to the one below.
  return static_cast<int>(
      std::lround(static_cast<double>(::timegm(&t)) - date.timeIntervalSince1970()));
}

// Every test runs in the app's setting: China's zone, Chinese locale.
class Dates : public testing::Test {
 protected:
  // Runs before each test, so a test may change either setting without putting it back for the
  // next one in this fixture.
  void SetUp() override {
    NSTimeZone::setDefaultTimeZoneForTesting("Asia/Shanghai");
    NSLocale::setCurrentLocaleForTesting("zh_CN");
  }
  // Zone and locale outlive the fixture object, so without this the last test's settings would
  // reach tests elsewhere in the same program.
  void TearDown() override {
    NSTimeZone::setDefaultTimeZoneForTesting("");
    NSLocale::setCurrentLocaleForTesting("");
  }
};

}  // namespace

TEST_F(Dates, NowIsTheRunLoopClockAndDatesCompareAndOffset) {
  auto& loop = platform::RunLoop::main();
  // The manual clock stands still until advance() is called, which is why now() can be compared
  // for exact equality.
  loop.useManualClockForTesting(1'772'413'507.0);
  const NSDate start = NSDate::now();
  EXPECT_EQ(start.timeIntervalSince1970(), 1'772'413'507.0);

  // 90.5 has an exact binary form, so adding it to the start loses nothing and the equality with
  // `later` below holds to the last bit.
  loop.advance(90.5);
  const NSDate later = NSDate::now();
  EXPECT_DOUBLE_EQ(later.timeIntervalSinceDate(start), 90.5);
  EXPECT_DOUBLE_EQ(start.timeIntervalSinceDate(later), -90.5);
  // Now has moved on to `later`, so the interval from now back to `start` is negative.
  EXPECT_DOUBLE_EQ(start.timeIntervalSinceNow(), -90.5);
  EXPECT_LT(start, later);
  EXPECT_GT(later, start);
  EXPECT_EQ(start.dateByAddingTimeInterval(90.5), later);
  EXPECT_NE(start, later);
}

TEST_F(Dates, DefaultZoneIsTheSystemZoneUntilATestSetsOne) {
  // The text is copied at once, since the setenv call below may invalidate the pointer getenv
  // returned. The optional keeps a variable that was unset apart from one that was set to nothing.
  const char* savedTz = ::getenv("TZ");
  const std::optional<std::string> saved =
      savedTz ? std::optional<std::string>(savedTz) : std::nullopt;
  ::setenv("TZ", "Asia/Tokyo", 1);
  // Goes after each change of TZ, here and at the end of the test, so that the system zone is
  // worked out from the new value.
  NSTimeZone::resetSystemTimeZoneForTesting();

  EXPECT_EQ(NSTimeZone::systemTimeZone().name(), "Asia/Tokyo");
  EXPECT_EQ(NSTimeZone::defaultTimeZone().name(), "Asia/Shanghai");  // the fixture's
  // With the fixture's choice withdrawn, the default zone falls back to the system zone, and
  // calendars and formatters built from here on follow it.
  NSTimeZone::setDefaultTimeZoneForTesting("");
  EXPECT_EQ(NSTimeZone::defaultTimeZone().name(), "Asia/Tokyo");
  EXPECT_EQ(NSCalendar::currentCalendar().timeZone().name(), "Asia/Tokyo");
  EXPECT_EQ(NSDateFormatter().timeZone().name(), "Asia/Tokyo");

  // The checks above are EXPECTs, which carry on after a failure, so the environment is restored
  // even when one of them fails.
  if (saved) {
    ::setenv("TZ", saved->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  NSTimeZone::resetSystemTimeZoneForTesting();
}

TEST_F(Dates, TimeZonesKnowTheirOffsetsAndRefuseUnknownNames) {
  const NSDate date = beijing(2026, 7, 1);
  EXPECT_EQ(secondsFromGMT(zone("Asia/Shanghai"), date), 8 * 3600);
  EXPECT_EQ(secondsFromGMT(zone("GMT+08:00"), date), 8 * 3600);
  EXPECT_EQ(secondsFromGMT(zone("Europe/Berlin"), date), 2 * 3600);  // summer time
  EXPECT_EQ(secondsFromGMT(zone("Europe/Berlin"), beijing(2026, 1, 1)), 3600);
  // The sign covers the minutes as well as the hours: -03:30 is -12600 seconds, not -3 hours plus
  // 30 minutes.
  EXPECT_EQ(secondsFromGMT(zone("GMT-03:30"), date), -(3 * 3600 + 30 * 60));

  // A refused name has to leave the earlier default untouched, which the next line checks.
  EXPECT_THROW(NSTimeZone::setDefaultTimeZoneForTesting("Mars/Olympus"), std::invalid_argument);
  EXPECT_EQ(NSTimeZone::defaultTimeZone().name(), "Asia/Shanghai");
}

TEST_F(Dates, CurrentLocaleIsChineseUnlessATestSetsAnother) {
  NSLocale::setCurrentLocaleForTesting("");
  EXPECT_EQ(NSLocale::currentLocale().localeIdentifier(), "zh_CN");
  NSLocale::setCurrentLocaleForTesting("en_US");
  EXPECT_EQ(NSLocale::currentLocale().localeIdentifier(), "en_US");
  // The calendar and the formatter are built after the switch, so both must carry the new locale.
  EXPECT_EQ(NSCalendar::currentCalendar().locale().localeIdentifier(), "en_US");
  EXPECT_EQ(NSDateFormatter().locale().localeIdentifier(), "en_US");
}

// ---- NSDateFormatter

TEST_F(Dates, FormatsAndParsesTheAppsPatterns) {
  struct Case {
    const char* pattern;
    const char* text;
    // What the text parses back to; fields a pattern lacks come from
    // 2000-01-01 00:00:00. None: not a pattern the app parses.
    std::optional<NSDate> parsed;
  };
  // Month, day, hour, minute and second are all single digits, so padded patterns (MM, dd) and
  // unpadded ones (M, d) give different text.
  const NSDate date = beijing(2026, 3, 2, 9, 5, 7);  // a Monday
  const std::vector<Case> cases = {
      {"yyyy-MM-dd HH:mm:ss", "2026-03-02 09:05:07", date},
      {"yyyy-MM-dd", "2026-03-02", beijing(2026, 3, 2)},
      {"HH:mm", "09:05", beijing(2000, 1, 1, 9, 5)},
      {"MM-dd HH:mm", "03-02 09:05", beijing(2000, 3, 2, 9, 5)},
      {"yyyy年MM月dd日", "2026年03月02日", beijing(2026, 3, 2)},
      {"M月d日", "3月2日", beijing(2000, 3, 2)},
      {"EEEE", "星期一", std::nullopt},
      {"yyyyMMddHHmmss", "20260302090507", date},
      {"yyyy-MM-dd HH:mm:ss.SSS", "2026-03-02 09:05:07.250", date.dateByAddingTimeInterval(0.25)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const NSDateFormatter formatter(c.pattern);
    // The instant formatted is a quarter second after `date`. Patterns without SSS must drop the
    // fraction, and the one with SSS shows it as .250.
    EXPECT_EQ(formatter.stringFromDate(date.dateByAddingTimeInterval(0.25)), c.text);
    if (c.parsed) {
      // Both sides are optionals, so a failed parse shows up as a mismatch and is never
      // dereferenced.
      EXPECT_EQ(formatter.dateFromString(c.text), c.parsed);
    }
  }
}

TEST_F(Dates, ParsingRefusesTextThatDoesNotMatchExactly) {
  struct Case {
    const char* pattern;
    const char* text;
    bool valid;
  };
  // The right shape is not enough: 2026-02-30 and 2025-02-29 name days that do not exist, while
  // 2024-02-29 is a leap day. Hours end at 23 and minutes at 59. The pattern has to cover the
  // whole text, so a leading space, a trailing space or an extra letter is refused too.
  const std::vector<Case> cases = {
      {"yyyy-MM-dd", "2026-13-45", false},
      {"yyyy-MM-dd", "abc", false},
      {"yyyy-MM-dd", "", false},
      {"yyyy-MM-dd", "2026-02-30", false},
      {"yyyy-MM-dd", "2025-02-29", false},
      {"yyyy-MM-dd", "2024-02-29", true},
      {"yyyy-MM-dd", "2026/03/02", false},
      {"yyyy-MM-dd", "2026-03-02x", false},
      {"yyyy-MM-dd", " 2026-03-02", false},
      {"yyyy-MM-dd HH:mm:ss", "2026-03-02", false},
      {"yyyy-MM-dd HH:mm:ss", "2026-03-02 24:00:00", false},
      {"yyyy-MM-dd HH:mm:ss", "2026-03-02 12:60:00", false},
      {"yyyy-MM-dd HH:mm:ss", "2026-03-02 23:59:59", true},
      {"HH:mm", "9:5", false},  // strict: two digits where the pattern has two
      {"yyyy-MM-dd", "2026-3-2", false},
      {"M月d日", "12月31日", true},
      {"yyyy-MM-dd HH:mm:ss", "2026-03-02 12:00:00 ", false},
      {"HH:mm", "09-05", false},
      {"yyyy年MM月dd日", "2026-03-02", false},
      {"yyyyMMddHHmmss", "2026030209050", false},
  };
  for (const auto& c : cases) {
    // The text is quoted in the trace so that cases differing only in a space at either end can be
    // told apart.
    SCOPED_TRACE(std::string(c.pattern) + " <- \"" + c.text + "\"");
    const NSDateFormatter formatter(c.pattern);
    EXPECT_EQ(formatter.dateFromString(c.text).has_value(), c.valid);
  }
}

TEST_F(Dates, FormatterWritesAndReadsInTheZoneAndLocaleItWasMadeIn) {
  // Just after midnight in Beijing is still the previous year in UTC.
  const NSDate date = beijing(2025, 1, 1, 0, 30);
  const NSDateFormatter beijingFormatter("yyyy-MM-dd HH:mm EEEE");
  EXPECT_EQ(beijingFormatter.timeZone().name(), "Asia/Shanghai");
  EXPECT_EQ(beijingFormatter.stringFromDate(date), "2025-01-01 00:30 星期三");

  // Set directly and not through zone(), because the formatters built below must find UTC as the
  // default.
  NSTimeZone::setDefaultTimeZoneForTesting("UTC");
  const NSDateFormatter utc("yyyy-MM-dd HH:mm EEEE");
  EXPECT_EQ(utc.stringFromDate(date), "2024-12-31 16:30 星期二");
  // The weekday name is part of the pattern, so parsing has to read it as well as the digits.
  EXPECT_EQ(utc.dateFromString("2024-12-31 16:30 星期二"), date);
  EXPECT_EQ(NSDateFormatter("HH:mm").stringFromDate(date), "16:30");

  // Only the locale changes here. The zone is still UTC, so the digits stay the same and just the
  // weekday's name turns English.
  NSLocale::setCurrentLocaleForTesting("en_US_POSIX");
  EXPECT_EQ(NSDateFormatter("yyyy-MM-dd HH:mm EEEE").stringFromDate(date),
            "2024-12-31 16:30 Tuesday");
  // A formatter keeps what it was made with.
  EXPECT_EQ(beijingFormatter.stringFromDate(date), "2025-01-01 00:30 星期三");
}

namespace {
std::vector<std::string> gDateLogLines;
void recordDateLog(std::string_view line) {
  // Copied into a string of its own, because a string_view does not keep the text it points at
  // alive.
  gDateLogLines.emplace_back(line);
}
}  // namespace

TEST_F(Dates, FormatterWithoutAUsablePatternGivesNothing) {
  // The vector is global and would keep lines from an earlier run of this test, which would upset
  // the count below.
  gDateLogLines.clear();
  platform::setLogSinkForTesting(recordDateLog);
  for (const char* pattern : {"", "yyyy-MM-dd tt"}) {  // 't' is no pattern letter
    SCOPED_TRACE(pattern);
    NSDateFormatter formatter(pattern);
    // The bad pattern is used twice, to format here and to parse on the next line, yet the count
    // below allows one log line for both.
    EXPECT_EQ(formatter.stringFromDate(beijing(2026, 3, 2)), "");
    EXPECT_FALSE(formatter.dateFromString("2026-03-02"));
  }
  // The sink is taken out before the ASSERT, which leaves the test at once on failure and would
  // otherwise leave the recorder installed.
  platform::setLogSinkForTesting(nullptr);
  // A mistyped pattern is worth one line; having no pattern yet is not.
  ASSERT_EQ(gDateLogLines.size(), 1u);
  EXPECT_NE(gDateLogLines[0].find("yyyy-MM-dd tt"), std::string::npos);
}

// ---- NSCalendar

TEST_F(Dates, ComponentsOfADateInTheCalendarsZone) {
  const auto all = NSCalendarUnit::Year | NSCalendarUnit::Month | NSCalendarUnit::Day |
                   NSCalendarUnit::Hour | NSCalendarUnit::Minute | NSCalendarUnit::Second |
                   NSCalendarUnit::Weekday;
  struct Case {
    NSDate date;
    NSDateComponents expected;
  };
  // The fields are given in order: year, month, day, hour, minute, second, weekday. The closing {}
  // stands for a unit that was not asked for and so has to stay empty.
  const std::vector<Case> cases = {
      {beijing(2026, 3, 2, 9, 5, 7), {2026, 3, 2, 9, 5, 7, 2, {}}},          // Monday
      {beijing(2026, 3, 1, 8), {2026, 3, 1, 8, 0, 0, 1, {}}},                // Sunday is 1
      {beijing(2026, 2, 28, 23, 30), {2026, 2, 28, 23, 30, 0, 7, {}}},       // Saturday is 7
      {beijing(2025, 1, 1, 0, 30), {2025, 1, 1, 0, 30, 0, 4, {}}},           // 2024 in UTC
      {beijing(2024, 2, 29, 23, 59, 59), {2024, 2, 29, 23, 59, 59, 5, {}}},  // leap day
  };
  const NSCalendar calendar = NSCalendar::currentCalendar();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.timeIntervalSince1970());
    EXPECT_EQ(calendar.components(all, c.date), c.expected);
  }
  EXPECT_EQ(calendar.component(NSCalendarUnit::Weekday, beijing(2026, 3, 2)), 2);
  // Units left out of the request must be empty and not zero, or this comparison with only the
  // month set would fail.
  EXPECT_EQ(calendar.components(NSCalendarUnit::Month, beijing(2026, 3, 2)),
            NSDateComponents{.month = 3});

  // The same instant in another zone.
  const NSCalendar utc(zone("UTC"), calendar.locale());
  // Eight hours back crosses midnight, month and year at once: 2024-12-31 16:30, a Tuesday, which
  // is weekday 3.
  EXPECT_EQ(utc.components(all, beijing(2025, 1, 1, 0, 30)),
            (NSDateComponents{2024, 12, 31, 16, 30, 0, 3, {}}));
  EXPECT_EQ(calendar.component(NSCalendarUnit::Year, beijing(2025, 1, 1, 0, 30)), 2025);
}

TEST_F(Dates, WeekOfYearFollowsTheLocalesWeek) {
  struct Case {
    NSDate date;
    int chinese;   // weeks start on Monday
    int american;  // weeks start on Sunday
  };
  // Week 1 runs from Monday 29 December to Sunday 4 January by the Chinese count and from Sunday
  // 28 December to Saturday 3 January by the American one. So 4 January is week 1 or 2. Sunday 1
  // March is 62 days after the Chinese start, in week 9, and 63 days after the American start, the
  // first day of week 10.
  const std::vector<Case> cases = {
      {beijing(2025, 12, 29), 1, 1},  // the week of 1 January is week 1 in both
      {beijing(2026, 1, 1), 1, 1},   {beijing(2026, 1, 4), 1, 2},  // a Sunday
      {beijing(2026, 1, 5), 2, 2},   {beijing(2026, 3, 1), 9, 10}, {beijing(2026, 3, 2), 10, 10},
  };
  const NSCalendar chinese = NSCalendar::currentCalendar();
  // Shares the Chinese calendar's zone, so different week numbers can come only from the locale.
  const NSCalendar american(NSTimeZone::defaultTimeZone(), locale("en_US"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.timeIntervalSince1970());
    EXPECT_EQ(chinese.component(NSCalendarUnit::WeekOfYear, c.date), c.chinese);
    EXPECT_EQ(american.component(NSCalendarUnit::WeekOfYear, c.date), c.american);
  }
}

TEST_F(Dates, DistanceBetweenDatesIsCountedLargestUnitFirst) {
  using U = NSCalendarUnit;
  struct Case {
    const char* what;
    NSDate from, to;
    NSCalendarUnit units;
    NSDateComponents expected;
  };
  // Each unit takes as many whole steps as fit, and the next one counts the rest. For every unit:
  // two years from 2024-02-29 10:00 clamp to 2026-02-28 10:00, no month fits, one day reaches 1
  // March 10:00, 23 hours reach 2 March 09:00, and 5 minutes 7 seconds remain. Nineteen days are
  // two weeks and five days. Whatever is smaller than the smallest unit is dropped: 59 days less
  // one minute count as 58.
  const std::vector<Case> cases = {
      {"two hours across midnight are no day",
       beijing(2026, 3, 1, 23),
       beijing(2026, 3, 2, 1),
       U::Day | U::Hour,
       {.day = 0, .hour = 2}},
      {"a month from the 31st reaches the month's end",
       beijing(2026, 1, 31),
       beijing(2026, 3, 1),
       U::Month | U::Day,
       {.month = 1, .day = 1}},
      {"backwards is negative",
       beijing(2026, 3, 1),
       beijing(2026, 1, 31),
       U::Month | U::Day,
       {.month = -1, .day = -1}},
      {"days only counts whole days",
       beijing(2026, 1, 1, 12),
       beijing(2026, 3, 1, 11, 59),
       U::Day,
       {.day = 58}},
      {"every unit",
       beijing(2024, 2, 29, 10),
       beijing(2026, 3, 2, 9, 5, 7),
       U::Year | U::Month | U::Day | U::Hour | U::Minute | U::Second,
       {2, 0, 1, 23, 5, 7, {}, {}}},
      {"weeks and days",
       beijing(2026, 3, 1),
       beijing(2026, 3, 20),
       U::WeekOfYear | U::Day,
       {.day = 5, .weekOfYear = 2}},
      {"minutes only",
       beijing(2026, 3, 1),
       beijing(2026, 3, 2, 1, 1, 59),
       U::Minute,
       {.minute = 24 * 60 + 61}},
  };
  const NSCalendar calendar = NSCalendar::currentCalendar();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A requested unit that comes to nothing is 0 and not empty, as the day in the first case
    // shows.
    EXPECT_EQ(calendar.components(c.units, c.from, c.to), c.expected);
  }
}

TEST_F(Dates, AddingComponentsClampsTheDayToTheTargetMonth) {
  struct Case {
    NSDate date;
    NSDateComponents add;
    NSDate expected;
  };
  // A day the target month lacks becomes that month's last day: 31 January plus a month is 28
  // February in 2026 and 29 February in 2024. Time units carry into the date, so 23:30 plus 45
  // minutes is 00:15 the next day. In the last case two weeks lead to 15 March 00:00, and the hour
  // taken off gives 14 March 23:00.
  const std::vector<Case> cases = {
      {beijing(2026, 1, 31, 12), {.month = 1}, beijing(2026, 2, 28, 12)},
      {beijing(2024, 1, 31), {.month = 1}, beijing(2024, 2, 29)},
      {beijing(2024, 2, 29), {.year = 1}, beijing(2025, 2, 28)},
      {beijing(2026, 3, 31), {.month = -1}, beijing(2026, 2, 28)},
      {beijing(2026, 1, 31), {.month = 1, .day = 1}, beijing(2026, 3, 1)},
      {beijing(2026, 2, 28, 23, 30), {.minute = 45}, beijing(2026, 3, 1, 0, 15)},
      {beijing(2026, 12, 31, 23, 59, 59), {.second = 1}, beijing(2027, 1, 1)},
      {beijing(2026, 3, 1), {.hour = -1, .weekOfYear = 2}, beijing(2026, 3, 14, 23)},
  };
  const NSCalendar calendar = NSCalendar::currentCalendar();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.timeIntervalSince1970());
    EXPECT_EQ(calendar.dateByAddingComponents(c.add, c.date), c.expected);
  }
  // A fraction of a second rides along.
  const NSDate precise = beijing(2026, 3, 2, 9).dateByAddingTimeInterval(0.125);
  // One calendar day equals 86400 seconds here because the zone has no clock change. In a zone
  // with summer time the two could differ.
  EXPECT_EQ(calendar.dateByAddingComponents({.day = 1}, precise),
            precise.dateByAddingTimeInterval(86400));
}

TEST_F(Dates, DaysBeginAtMidnightOfTheCalendarsZone) {
  // Half past midnight on New Year's Day in Beijing; still 31 December in UTC.
  platform::RunLoop::main().useManualClockForTesting(
      beijing(2025, 1, 1, 0, 30).timeIntervalSince1970());
  const NSCalendar calendar = NSCalendar::currentCalendar();
  const NSCalendar utc(zone("UTC"), calendar.locale());

  // Both calendars get the same instant, but the UTC day began at 2024-12-31 00:00 UTC, which is
  // 08:00 that day in Beijing.
  EXPECT_EQ(calendar.startOfDayForDate(NSDate::now()), beijing(2025, 1, 1));
  EXPECT_EQ(utc.startOfDayForDate(NSDate::now()), beijing(2024, 12, 31, 8));
}
