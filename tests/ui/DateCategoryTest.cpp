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
  EXPECT_EQ(
      formattedTime(dateWithTimeIntervalInMilliSecondSince1970(1773201600000 - 4 * 3600 * 1000)),
      "08:00");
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

TEST_F(DateCategoryTest, TheShippedTableHasEveryText) {
  platform::setLocalizedStringsForTesting(nullptr);  // read resources/Localizable.json
  for (int i : {8, 9, 10, 11, 12, 13}) {
    auto pattern = platform::localizedString(kDateTextKeys.at(static_cast<size_t>(i - 1)));
    EXPECT_NE(pattern, kDateTextKeys.at(static_cast<size_t>(i - 1)));
    EXPECT_NE(dateFormatterWithFormat(pattern).stringFromDate(at(0)), "") << i;
  }
  EXPECT_EQ(formattedTime(at(-16 * kHour)), "昨天 20:00");
}

TEST_F(DateCategoryTest, AMissingTextIsEmptyNotTheKey) {
  platform::setLocalizedStringsForTesting(nlohmann::json::object());
  EXPECT_EQ(formattedTime(at(-16 * kHour)), "");
}

TEST_F(DateCategoryTest, HoursAfterADateTruncateTowardZero) {
  EXPECT_EQ(hoursAfterDate(at(-90 * 60), at(0)), -1);
  EXPECT_EQ(hoursAfterDate(at(90 * 60), at(0)), 1);
}

}  // namespace
