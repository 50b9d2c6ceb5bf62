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
    platform::RunLoop::main().useManualClockForTesting(kNoon);
    NSTimeZone::setDefaultTimeZoneForTesting("Asia/Shanghai");
    NSLocale::setCurrentLocaleForTesting("zh_CN");
    platform::setLocalizedStringsForTesting(markedTexts());
  }
  void TearDown() override {
    platform::setLocalizedStringsForTesting(nullptr);
    NSLocale::setCurrentLocaleForTesting("");
    NSTimeZone::setDefaultTimeZoneForTesting("");
  }
  static NSDate at(double secondsFromNoon) {
    return NSDate::dateWithTimeIntervalSince1970(kNoon + secondsFromNoon);
  }
};

struct TextCase {
  double secondsFromNoon;
  std::string expected;
};

TEST_F(DateCategoryTest, MillisecondTimestampsAreToldApartFromSeconds) {
  EXPECT_EQ(dateWithTimeIntervalInMilliSecondSince1970(1433000000000.0),
            dateWithTimeIntervalInMilliSecondSince1970(1433000000.0));
  EXPECT_EQ(dateWithTimeIntervalInMilliSecondSince1970(1.4e11).timeIntervalSince1970(), 1.4e11);
  EXPECT_EQ(timeIntervalSince1970InMilliSecond(NSDate::dateWithTimeIntervalSince1970(1.5)), 1500);
  EXPECT_EQ(formattedTimeFromTimeInterval(1773201600000 - 4 * 3600 * 1000), "08:00");
}

TEST_F(DateCategoryTest, FormattedDateDescriptionUsesWholeNumbers) {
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
  ASSERT_FALSE(localeUsesTwelveHourClock());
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
  NSLocale::setCurrentLocaleForTesting("en_US");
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
  platform::setLocalizedStringsForTesting(nlohmann::json::object());
  EXPECT_EQ(formattedDateDescription(at(-10)), "");
  EXPECT_EQ(formattedDateDescription(at(-120)), "");
}

TEST_F(DateCategoryTest, TheShippedTableHasEveryText) {
  platform::setLocalizedStringsForTesting(nullptr);  // read resources/Localizable.json
  for (int i : {2, 3, 4, 6, 7, 14}) {
    std::string text = platform::localizedString(kDateTextKeys.at(static_cast<size_t>(i - 1)));
    EXPECT_NE(text.find("%@"), std::string::npos) << i;
  }
  for (int i : {5, 8, 9, 10, 11, 12, 13}) {
    auto pattern = platform::localizedString(kDateTextKeys.at(static_cast<size_t>(i - 1)));
    EXPECT_NE(pattern, kDateTextKeys.at(static_cast<size_t>(i - 1)));
    EXPECT_NE(dateFormatterWithFormat(pattern).stringFromDate(at(0)), "") << i;
  }
  EXPECT_EQ(formattedDateDescription(at(-120)), "2分钟前");
}

TEST_F(DateCategoryTest, CalendarTestsAndDistances) {
  NSDate noon = at(0);
  EXPECT_TRUE(isToday(at(11 * kHour)));
  EXPECT_TRUE(isYesterday(at(-12 * kHour - 1)));
  EXPECT_TRUE(isTomorrow(at(12 * kHour)));
  EXPECT_FALSE(isSameWeekAsDate(noon, at(-364 * 24 * kHour)));  // same week number, a year apart
  EXPECT_TRUE(isThisWeek(noon));
  EXPECT_TRUE(isLastWeek(at(-7 * 24 * kHour)));
  EXPECT_TRUE(isTypicallyWeekend(at(-3 * 24 * kHour)));  // Sunday
  EXPECT_TRUE(isTypicallyWorkday(noon));
  EXPECT_EQ(nearestHour(at(-1e6)), nearestHour(at(1e6)));
  EXPECT_EQ(nearestHour(noon), 12);
  EXPECT_EQ(hoursAfterDate(at(-90 * 60), noon), -1);  // toward zero
  EXPECT_EQ(daysBeforeDate(at(-36 * kHour), noon), 1);
  EXPECT_EQ(distanceInDaysToDate(noon, at(3 * 24 * kHour)), 3);
  EXPECT_EQ(dateAtStartOfDay(noon), at(-12 * kHour));
  EXPECT_EQ(nthWeekday(noon), 2);  // the second Wednesday of March
  EXPECT_EQ(componentsWithOffsetFromDate(noon, at(-(26 * kHour + 60))).day, 1);
}

}  // namespace
