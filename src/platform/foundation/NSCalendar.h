// NSCalendar: the Gregorian calendar, in a time zone and a locale, that turns
// dates into year/month/day/… components and back, measures the distance
// between two dates in calendar units and adds calendar units to a date.
//
// NSTimeZone and NSLocale, the two settings a calendar (and a date formatter)
// works in, are small named values defined here too. The process defaults:
// the default time zone is the system's (TZ, else /etc/localtime) and the
// current locale is the app's "zh_CN"; tests replace either with the
// ...ForTesting functions.
//
// Ownership: values (a calendar owns its ICU calendar and copies it when
// copied). Thread: NSTimeZone and NSLocale, any; a calendar, any thread, used
// by one thread at a time (its const functions reuse one working calendar).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/NSDate.h"

class NSTimeZone {
 public:
  // The zone of the machine, read once; resetSystemTimeZoneForTesting() reads it again.
  static NSTimeZone systemTimeZone();
  static void resetSystemTimeZoneForTesting();
  // The zone calendars and formatters start in: the system zone unless a
  // test has set another.
  static NSTimeZone defaultTimeZone();
  // Empty name: back to the system zone. Throws std::invalid_argument on an
  // unknown name, so a mistyped zone fails the test instead of running in GMT.
  static void setDefaultTimeZoneForTesting(std::string_view name);

  const std::string& name() const { return name_; }

  bool operator==(const NSTimeZone&) const = default;

 private:
  explicit NSTimeZone(std::string name) : name_(std::move(name)) {}
  std::string name_;
};

class NSLocale {
 public:
  static constexpr std::string_view kAppLocaleIdentifier = "zh_CN";

  // kAppLocaleIdentifier unless a test has set another.
  static NSLocale currentLocale();
  // Empty identifier: back to kAppLocaleIdentifier.
  static void setCurrentLocaleForTesting(std::string_view identifier);

  const std::string& localeIdentifier() const { return identifier_; }

  bool operator==(const NSLocale&) const = default;

 private:
  explicit NSLocale(std::string identifier) : identifier_(std::move(identifier)) {}
  std::string identifier_;
};

// Calendar units, combinable with |.
enum class NSCalendarUnit : unsigned {
  Year = 1u << 0,
  Month = 1u << 1,
  Day = 1u << 2,
  Hour = 1u << 3,
  Minute = 1u << 4,
  Second = 1u << 5,
  Weekday = 1u << 6,  // 1 = Sunday … 7 = Saturday
  WeekOfYear = 1u << 7,
};
constexpr NSCalendarUnit operator|(NSCalendarUnit a, NSCalendarUnit b) {
  return static_cast<NSCalendarUnit>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Calendar components; a unit that was not asked for (or is not to be
// changed) is empty. Month and day count from 1. Every member has a default
// so designated initializers ({.month = 1}) need not name the others.
struct NSDateComponents {
  std::optional<int> year{}, month{}, day{}, hour{}, minute{}, second{}, weekday{}, weekOfYear{};
  bool operator==(const NSDateComponents&) const = default;
};

class NSCalendar {
 public:
  // Gregorian, in the default time zone and the current locale (read now).
  static NSCalendar currentCalendar();

  NSCalendar(NSTimeZone timeZone, NSLocale locale);
  NSCalendar(const NSCalendar& other);
  NSCalendar& operator=(const NSCalendar& other);
  NSCalendar(NSCalendar&&) noexcept;
  NSCalendar& operator=(NSCalendar&&) noexcept;
  ~NSCalendar();

  const NSTimeZone& timeZone() const;
  const NSLocale& locale() const;

  // The asked-for components of `date` in this calendar's time zone.
  NSDateComponents components(NSCalendarUnit units, NSDate date) const;
  int component(NSCalendarUnit unit, NSDate date) const;
  // The distance from `from` to `to`, largest unit first: 23:00 to 01:00 the
  // next day is 0 days and 2 hours. Negative when `to` is earlier. Weekday is
  // not a distance and stays empty.
  NSDateComponents components(NSCalendarUnit units, NSDate from, NSDate to) const;

  // Adds the given units, largest first; a month or year step keeps the day
  // within the target month (31 January + 1 month = 28/29 February).
  std::optional<NSDate> dateByAddingComponents(const NSDateComponents& components,
                                               NSDate date) const;

  NSDate startOfDayForDate(NSDate date) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
