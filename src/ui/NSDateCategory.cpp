#include "ui/NSDateCategory.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/foundation/NSBundleStrings.h"
#include "ui/NSDateFormatterCategory.h"

namespace {

constexpr double kHour = 3600;
constexpr double kMillisecondThreshold = 1.4e11;

// The table answers the key itself when it has no text; here a missing text
// is the empty text, so a screen never shows a raw key.
std::string dateText(int number) {
  std::string_view key = kDateTextKeys.at(static_cast<std::size_t>(number - 1));
  std::string value = platform::localizedString(key);
  return value == key ? std::string() : value;
}

std::string format(NSDate date, std::string_view pattern) {
  return dateFormatterWithFormat(pattern).stringFromDate(date);
}

}  // namespace

bool localeUsesTwelveHourClock() {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale(NSLocale::currentLocale().localeIdentifier().c_str());
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status) || !generator) return false;
  icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("j"), status);
  if (U_FAILURE(status)) return false;
  // Letters inside quotes are literal text, not the marker field.
  bool quoted = false;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    char16_t c = pattern.charAt(i);
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u'a') return true;
  }
  return false;
}

std::string formattedTime(NSDate date) {
  NSDate start = NSCalendar::currentCalendar().startOfDayForDate(NSDate::now());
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

NSDate dateWithTimeIntervalInMilliSecondSince1970(double value) {
  double seconds = value > kMillisecondThreshold ? value / 1000.0 : value;
  return NSDate::dateWithTimeIntervalSince1970(seconds);
}

long hoursAfterDate(NSDate date, NSDate other) {
  return static_cast<long>(date.timeIntervalSinceDate(other) / kHour);
}
