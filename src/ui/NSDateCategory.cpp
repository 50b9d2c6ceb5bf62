/*
 * Turns dates into the short texts that screens show, and offers shifts, tests and distances
 * between dates. The text functions pick a case by how far the date lies from now or from today's
 * midnight, and take their words or their date pattern from the localized table. Two measures of
 * time run side by side: the shifts and the minute, hour and day counts use fixed lengths in
 * seconds, while the tests for the same day, month or year ask the current calendar. Nothing is
 * kept between calls; the present moment is read again whenever it is needed.
 */
#include "ui/NSDateCategory.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/foundation/NSBundleStrings.h"
#include "ui/NSDateFormatterCategory.h"

namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kWeek = 604800;
constexpr double kMonth30 = 2592000;
constexpr double kYear365 = 31536000;
constexpr double kMillisecondThreshold = 1.4e11;
constexpr std::string_view kPlaceholder = "%@";

// The table answers the key itself when it has no text; here a missing text
// is the empty text, so a screen never shows a raw key.
std::string dateText(int number) {
  // Texts are numbered from 1, so number 1 reads entry 0; at() throws for a number outside the
  // table.
  std::string_view key = kDateTextKeys.at(static_cast<std::size_t>(number - 1));
  std::string value = platform::localizedString(key);
  return value == key ? std::string() : value;
}

// Replaces the first placeholder only. A text without one comes back unchanged, so a missing text
// stays empty instead of showing a bare number.
std::string fill(std::string text, std::string_view value) {
  auto at = text.find(kPlaceholder);
  if (at != std::string::npos) text.replace(at, kPlaceholder.size(), value);
  return text;
}

// Writes the shortest digits that read back as the same double: 2.0 gives "2" and 1.5 gives "1.5".
// The buffer is ample for that form.
std::string numberText(double value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

// Chosen when the caller has already divided as whole numbers, as formattedDateDescription does:
// 3599 / 60 gives "59".
std::string numberText(long value) {
  return std::to_string(value);
}

std::string format(NSDate date, std::string_view pattern) {
  return dateFormatterWithFormat(pattern).stringFromDate(date);
}

NSCalendar calendar() {
  return NSCalendar::currentCalendar();
}

// Seconds from midnight of the receiver's day to midnight today, both read
// back from their "yyyy-MM-dd" texts.
std::optional<double> daysDistanceInSeconds(const std::string& d, const std::string& t) {
  auto formatter = dateFormatterWithFormat("yyyy-MM-dd");
  auto dayOfDate = formatter.dateFromString(d);
  auto today = formatter.dateFromString(t);
  // An unreadable day gives no distance, and the callers then fall through to the full date.
  if (!dayOfDate || !today) return std::nullopt;
  return today->timeIntervalSinceDate(*dayOfDate);
}

}  // namespace

// --- relative texts ---

std::string timeIntervalDescription(NSDate date) {
  // The interval is negative for the past, so the limits are negative too and the order of the
  // tests matters. A date 5400 seconds ago fails s > -3600, passes s > -86400 and fills text 3
  // with 5400 / 3600 = "1.5". A future date stops at the first test.
  double s = date.timeIntervalSinceNow();
  if (s > -kMinute) return dateText(1);
  if (s > -kHour) return fill(dateText(2), numberText(-s / kMinute));
  if (s > -kDay) return fill(dateText(3), numberText(-s / kHour));
  if (s > -kMonth30) return fill(dateText(4), numberText(-s / kDay));
  // Text 5 serves as a date pattern here, not as a template with a placeholder.
  if (s > -kYear365) return format(date, dateText(5));
  return fill(dateText(6), numberText(-s / kYear365));
}

std::string minuteDescription(NSDate date) {
  std::string d = format(date, "yyyy-MM-dd");
  std::string t = format(NSDate::now(), "yyyy-MM-dd");
  if (d == t) return format(date, "ah:mm");
  auto diff = daysDistanceInSeconds(d, t);
  if (diff && *diff == kDay) return fill(dateText(7), format(date, "ah:mm"));
  // Three days back is 259200 seconds, below the week's 604800, and shows the weekday; exactly
  // seven days back is no longer below it and shows the full date.
  if (diff && *diff < kWeek) return format(date, "EEEE ah:mm");
  return format(date, "yyyy-MM-dd ah:mm");
}

std::string formattedDateDescription(NSDate date) {
  // Whole seconds gone by; a future date gives zero or less and takes the first text.
  auto n = static_cast<long>(std::trunc(-date.timeIntervalSinceNow()));
  if (n <= 59) return dateText(1);
  if (n <= 3599) return fill(dateText(2), numberText(n / 60));
  // Runs up to the last second before six hours, and before the days are compared: at 01:00 a date
  // from two hours earlier reads as 2 hours, although it fell on the previous day.
  if (n <= 21599) return fill(dateText(3), numberText(n / 3600));
  std::string d = format(date, "yyyy-MM-dd");
  std::string t = format(NSDate::now(), "yyyy-MM-dd");
  if (d == t) return fill(dateText(14), format(date, "HH:mm"));
  auto diff = daysDistanceInSeconds(d, t);
  if (diff && *diff == kDay) return fill(dateText(7), format(date, "HH:mm"));
  return format(date, "yyyy-MM-dd HH:mm");
}

bool localeUsesTwelveHourClock() {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale(NSLocale::currentLocale().localeIdentifier().c_str());
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status) || !generator) return false;
  // "j" asks ICU for the hour format the locale prefers; an "a" field in the answer marks a
  // twelve-hour clock. A failure at any step counts as a twenty-four-hour one.
  icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("j"), status);
  if (U_FAILURE(status)) return false;
  // Letters inside quotes are literal text, not the marker field.
  bool quoted = false;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    char16_t c = pattern.charAt(i);
    // A doubled quote, which stands for a literal one, toggles twice and leaves the state as it
    // was.
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u'a') return true;
  }
  return false;
}

std::string formattedTime(NSDate date) {
  NSDate start = calendar().startOfDayForDate(NSDate::now());
  // Hours from today's midnight, negative before it, with the fraction dropped. A date 15.5 hours
  // after midnight gives 15 and takes text 11, or "HH:mm" on a twenty-four-hour clock; one 4 hours
  // before gives -4 and takes text 13 or 8. These texts are date patterns, and a date outside the
  // ranges keeps the full pattern.
  long h = hoursAfterDate(date, start);
  std::string pattern = "yyyy-MM-dd HH:mm";
  if (localeUsesTwelveHourClock()) {
    if (h >= 0 && h <= 6) {
      pattern = dateText(9);
    } else if (h >= 7 && h <= 11) {
      pattern = dateText(10);
    } else if (h >= 12 && h <= 17) {
      pattern = dateText(11);
    } else if (h >= 18 && h <= 24) {
      pattern = dateText(12);
    } else if (h >= -24 && h <= -1) {
      pattern = dateText(13);
    }
  } else if (h >= 0 && h <= 24) {
    pattern = "HH:mm";
  } else if (h >= -24 && h <= -1) {
    pattern = dateText(8);
  }
  return format(date, pattern);
}

std::string formattedTimeFromTimeInterval(std::int64_t milliseconds) {
  return formattedTime(
      dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(milliseconds)));
}

// --- timestamps ---

double timeIntervalSince1970InMilliSecond(NSDate date) {
  return date.timeIntervalSince1970() * 1000.0;
}

// Tells the unit by size: a value above the threshold is divided by 1000, and a smaller one is
// taken as seconds. So 1700000000000 and 1700000000 give the same date, while a millisecond value
// from before June 1974 falls under the threshold and is read as seconds.
NSDate dateWithTimeIntervalInMilliSecondSince1970(double value) {
  double seconds = value > kMillisecondThreshold ? value / 1000.0 : value;
  return NSDate::dateWithTimeIntervalSince1970(seconds);
}

// --- dates relative to now ---

NSDate dateWithDaysFromNow(int days) {
  return dateByAddingDays(NSDate::now(), days);
}
NSDate dateWithDaysBeforeNow(int days) {
  return dateBySubtractingDays(NSDate::now(), days);
}
// Keeps the present time of day; isTomorrow can use it because it compares calendar days only.
NSDate dateTomorrow() {
  return dateWithDaysFromNow(1);
}
NSDate dateYesterday() {
  return dateWithDaysBeforeNow(1);
}
NSDate dateWithHoursFromNow(int hours) {
  return dateByAddingHours(NSDate::now(), hours);
}
NSDate dateWithHoursBeforeNow(int hours) {
  return dateBySubtractingHours(NSDate::now(), hours);
}
NSDate dateWithMinutesFromNow(int minutes) {
  return dateByAddingMinutes(NSDate::now(), minutes);
}
NSDate dateWithMinutesBeforeNow(int minutes) {
  return dateBySubtractingMinutes(NSDate::now(), minutes);
}

// --- arithmetic ---

NSDate dateByAddingDays(NSDate date, int days) {
  // Adds days of exactly 86400 seconds, so the local hour can differ after a clock change. The
  // product is a double, so a large count does not overflow an int.
  return date.dateByAddingTimeInterval(kDay * days);
}
NSDate dateBySubtractingDays(NSDate date, int days) {
  return dateByAddingDays(date, -days);
}
NSDate dateByAddingHours(NSDate date, int hours) {
  return date.dateByAddingTimeInterval(kHour * hours);
}
NSDate dateBySubtractingHours(NSDate date, int hours) {
  return dateByAddingHours(date, -hours);
}
NSDate dateByAddingMinutes(NSDate date, int minutes) {
  return date.dateByAddingTimeInterval(kMinute * minutes);
}
NSDate dateBySubtractingMinutes(NSDate date, int minutes) {
  return dateByAddingMinutes(date, -minutes);
}

// --- tests ---

bool isEqualToDateIgnoringTime(NSDate date, NSDate other) {
  // All three units are needed: the day alone would match the same number in another month.
  auto units = NSCalendarUnit::Year | NSCalendarUnit::Month | NSCalendarUnit::Day;
  auto cal = calendar();
  return cal.components(units, date) == cal.components(units, other);
}
bool isToday(NSDate date) {
  return isEqualToDateIgnoringTime(date, NSDate::now());
}
bool isTomorrow(NSDate date) {
  return isEqualToDateIgnoringTime(date, dateTomorrow());
}
bool isYesterday(NSDate date) {
  return isEqualToDateIgnoringTime(date, dateYesterday());
}

bool isSameWeekAsDate(NSDate date, NSDate other) {
  auto cal = calendar();
  if (cal.component(NSCalendarUnit::WeekOfYear, date) !=
      cal.component(NSCalendarUnit::WeekOfYear, other)) {
    return false;
  }
  // Week numbers repeat every year, so the dates must also lie less than seven days apart.
  return std::fabs(date.timeIntervalSinceDate(other)) < kWeek;
}
bool isThisWeek(NSDate date) {
  return isSameWeekAsDate(date, NSDate::now());
}
bool isNextWeek(NSDate date) {
  return isSameWeekAsDate(date, NSDate::now().dateByAddingTimeInterval(kWeek));
}
bool isLastWeek(NSDate date) {
  return isSameWeekAsDate(date, NSDate::now().dateByAddingTimeInterval(-kWeek));
}

bool isSameMonthAsDate(NSDate date, NSDate other) {
  // The year is compared as well, or March of two different years would count as the same month.
  auto units = NSCalendarUnit::Year | NSCalendarUnit::Month;
  auto cal = calendar();
  return cal.components(units, date) == cal.components(units, other);
}
bool isThisMonth(NSDate date) {
  return isSameMonthAsDate(date, NSDate::now());
}
bool isSameYearAsDate(NSDate date, NSDate other) {
  return year(date) == year(other);
}
bool isThisYear(NSDate date) {
  return isSameYearAsDate(date, NSDate::now());
}
bool isNextYear(NSDate date) {
  return year(date) == year(NSDate::now()) + 1;
}
bool isLastYear(NSDate date) {
  return year(date) == year(NSDate::now()) - 1;
}
bool isEarlierThanDate(NSDate date, NSDate other) {
  return date < other;
}
bool isLaterThanDate(NSDate date, NSDate other) {
  return date > other;
}
bool isInFuture(NSDate date) {
  return date > NSDate::now();
}
bool isInPast(NSDate date) {
  return date < NSDate::now();
}
bool isTypicallyWeekend(NSDate date) {
  int w = weekday(date);
  // The calendar counts weekdays from Sunday as 1 to Saturday as 7.
  return w == 1 || w == 7;
}
bool isTypicallyWorkday(NSDate date) {
  return !isTypicallyWeekend(date);
}

// --- components and distances ---

NSDate dateAtStartOfDay(NSDate date) {
  return calendar().startOfDayForDate(date);
}

NSDateComponents componentsWithOffsetFromDate(NSDate date, NSDate other) {
  auto units = NSCalendarUnit::Year | NSCalendarUnit::Month | NSCalendarUnit::WeekOfYear |
               NSCalendarUnit::Day | NSCalendarUnit::Hour | NSCalendarUnit::Minute |
               NSCalendarUnit::Second;
  // The other date is the start and the receiver the end, so a later receiver gives positive
  // parts.
  return calendar().components(units, other, date);
}

long minutesAfterDate(NSDate date, NSDate other) {
  // The cast drops the fraction towards zero: 90 seconds give 1, -90 give -1, and less than a
  // minute either way gives 0. The hour and day counts round the same way.
  return static_cast<long>(date.timeIntervalSinceDate(other) / kMinute);
}
long hoursAfterDate(NSDate date, NSDate other) {
  return static_cast<long>(date.timeIntervalSinceDate(other) / kHour);
}
long daysAfterDate(NSDate date, NSDate other) {
  return static_cast<long>(date.timeIntervalSinceDate(other) / kDay);
}
long minutesBeforeDate(NSDate date, NSDate other) {
  return minutesAfterDate(other, date);
}
long hoursBeforeDate(NSDate date, NSDate other) {
  return hoursAfterDate(other, date);
}
long daysBeforeDate(NSDate date, NSDate other) {
  return daysAfterDate(other, date);
}

int distanceInDaysToDate(NSDate date, NSDate other) {
  // Measured from the receiver to the other date, the reverse of componentsWithOffsetFromDate: a
  // later other date gives a positive count, and an absent day part gives 0.
  return calendar().components(NSCalendarUnit::Day, date, other).day.value_or(0);
}

int nearestHour(NSDate /*date*/) {
  return hour(NSDate::now().dateByAddingTimeInterval(kHour / 2));
}
int hour(NSDate date) {
  return calendar().component(NSCalendarUnit::Hour, date);
}
int minute(NSDate date) {
  return calendar().component(NSCalendarUnit::Minute, date);
}
int seconds(NSDate date) {
  return calendar().component(NSCalendarUnit::Second, date);
}
int day(NSDate date) {
  return calendar().component(NSCalendarUnit::Day, date);
}
int month(NSDate date) {
  return calendar().component(NSCalendarUnit::Month, date);
}
int week(NSDate date) {
  return calendar().component(NSCalendarUnit::WeekOfYear, date);
}
int weekday(NSDate date) {
  return calendar().component(NSCalendarUnit::Weekday, date);
}
int nthWeekday(NSDate date) {
  // Days 1 to 7 give 1 and days 8 to 14 give 2. Subtracting 1 first keeps day 7 in the first
  // group: 6 / 7 + 1 = 1, and day 31 gives 30 / 7 + 1 = 5.
  return (day(date) - 1) / 7 + 1;
}
int year(NSDate date) {
  return calendar().component(NSCalendarUnit::Year, date);
}
