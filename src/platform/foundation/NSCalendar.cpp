/*
 * Does calendar arithmetic on ICU's Gregorian calendar. Each NSCalendar owns an Impl with one
 * working calendar: a call first moves it to a date, then reads, sets or adds fields, so a result
 * depends on that move and not on earlier calls. The table kFields drives the reading, measuring
 * and adding, and its row order is the order of the work. The zone and locale a new calendar
 * starts with come from process defaults behind one mutex, where a test's value wins over the real
 * one.
 */
#include "platform/foundation/NSCalendar.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace {

std::unique_ptr<icu::TimeZone> icuTimeZone(std::string_view name) {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())))));
}

// ICU answers a name it does not know with its "unknown" zone rather than with null, so the check
// compares against that zone.
bool isKnownZone(std::string_view name) {
  if (name.empty()) return false;
  return *icuTimeZone(name) != icu::TimeZone::getUnknown();
}

std::string hostZoneName() {
  std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
  icu::UnicodeString id;
  // Falls back to GMT, so the name stored as the system zone is one ICU can turn back into a zone.
  if (!host || *host == icu::TimeZone::getUnknown()) return "GMT";
  std::string name;
  host->getID(id).toUTF8String(name);
  return name;
}

// The process defaults. Formatters and calendars on worker threads read them
// too, hence the lock.
struct Defaults {
  std::mutex mutex;
  std::optional<std::string> systemZone;  // read on first use
  std::string testZone;                   // empty: the system zone
  std::string testLocale;                 // empty: the app's locale
};

Defaults& defaults() {
  static Defaults instance;
  return instance;
}

constexpr double kMillisecondsPerSecond = 1000.0;

// True when the set holds the unit, whatever else it holds.
bool has(NSCalendarUnit set, NSCalendarUnit unit) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(unit)) != 0;
}

// Calendar fields in the order the phone fills a distance or applies an
// addition: largest first.
struct FieldOfUnit {
  // Each row ties a unit flag to its ICU field and to the member that carries its value.
  NSCalendarUnit unit;
  UCalendarDateFields field;
  std::optional<int> NSDateComponents::*member;
};
// Order matters: 30 January 2026 plus 1 month and 1 day goes to 28 February, then 1 March; adding
// the day first would end on 28 February.
constexpr FieldOfUnit kFields[] = {
    {NSCalendarUnit::Year, UCAL_YEAR, &NSDateComponents::year},
    {NSCalendarUnit::Month, UCAL_MONTH, &NSDateComponents::month},
    {NSCalendarUnit::WeekOfYear, UCAL_WEEK_OF_YEAR, &NSDateComponents::weekOfYear},
    {NSCalendarUnit::Day, UCAL_DATE, &NSDateComponents::day},
    {NSCalendarUnit::Hour, UCAL_HOUR_OF_DAY, &NSDateComponents::hour},
    {NSCalendarUnit::Minute, UCAL_MINUTE, &NSDateComponents::minute},
    {NSCalendarUnit::Second, UCAL_SECOND, &NSDateComponents::second},
    {NSCalendarUnit::Weekday, UCAL_DAY_OF_WEEK, &NSDateComponents::weekday},
};

}  // namespace

// ---- NSTimeZone

NSTimeZone NSTimeZone::systemTimeZone() {
  auto& d = defaults();
  std::lock_guard lock(d.mutex);
  // The host is asked under the lock, so two threads cannot both fill the cache.
  if (!d.systemZone) d.systemZone = hostZoneName();
  return NSTimeZone(*d.systemZone);
}

void NSTimeZone::resetSystemTimeZoneForTesting() {
  auto& d = defaults();
  std::lock_guard lock(d.mutex);
  d.systemZone.reset();
}

NSTimeZone NSTimeZone::defaultTimeZone() {
  {
    // This block ends before systemTimeZone() is called, because that function takes the same
    // mutex, which is not recursive; holding it across the call would deadlock.
    auto& d = defaults();
    std::lock_guard lock(d.mutex);
    if (!d.testZone.empty()) return NSTimeZone(d.testZone);
  }
  return systemTimeZone();
}

void NSTimeZone::setDefaultTimeZoneForTesting(std::string_view name) {
  // Checked before anything is stored, so a throw leaves the earlier zone in force.
  if (!name.empty() && !isKnownZone(name)) {
    throw std::invalid_argument("unknown time zone: " + std::string(name));
  }
  auto& d = defaults();
  std::lock_guard lock(d.mutex);
  d.testZone = std::string(name);
}

// ---- NSLocale

NSLocale NSLocale::currentLocale() {
  auto& d = defaults();
  std::lock_guard lock(d.mutex);
  return NSLocale(d.testLocale.empty() ? std::string(kAppLocaleIdentifier) : d.testLocale);
}

void NSLocale::setCurrentLocaleForTesting(std::string_view identifier) {
  auto& d = defaults();
  std::lock_guard lock(d.mutex);
  d.testLocale = std::string(identifier);
}

// ---- NSCalendar

struct NSCalendar::Impl {
  NSTimeZone timeZone;
  NSLocale locale;
  // A working calendar, moved to whatever date a call needs.
  std::unique_ptr<icu::Calendar> calendar;

  Impl(NSTimeZone zone, NSLocale loc) : timeZone(std::move(zone)), locale(std::move(loc)) {
    UErrorCode status = U_ZERO_ERROR;
    // The ICU calendar takes ownership of the zone passed to it, hence release(); the fallback
    // below has to make a new one.
    calendar = std::make_unique<icu::GregorianCalendar>(
        icuTimeZone(timeZone.name()).release(), icu::Locale(locale.localeIdentifier().c_str()),
        status);
    if (U_FAILURE(status)) {
      // Only an unusable locale gets here; the root locale's week rules still work.
      status = U_ZERO_ERROR;
      calendar = std::make_unique<icu::GregorianCalendar>(icuTimeZone(timeZone.name()).release(),
                                                          icu::Locale::getRoot(), status);
    }
    // Lenient, so a midnight that a clock change skips resolves to a real time instead of an
    // error.
    calendar->setLenient(true);
  }
  // Clones the working calendar, so a copy can be used on another thread than its source.
  Impl(const Impl& other)
      : timeZone(other.timeZone), locale(other.locale), calendar(other.calendar->clone()) {}

  // Takes seconds to ICU's milliseconds; false means ICU refused and the fields must not be read.
  bool moveTo(NSDate date) {
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(date.timeIntervalSince1970() * kMillisecondsPerSecond, status);
    return U_SUCCESS(status);
  }
  int get(UCalendarDateFields field) {
    UErrorCode status = U_ZERO_ERROR;
    const int value = calendar->get(field, status);
    return U_SUCCESS(status) ? value : 0;
  }
  // Works out the time from the fields set so far; none when ICU cannot.
  std::optional<double> millis() {
    UErrorCode status = U_ZERO_ERROR;
    const UDate time = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return time;
  }
};

NSCalendar NSCalendar::currentCalendar() {
  return NSCalendar(NSTimeZone::defaultTimeZone(), NSLocale::currentLocale());
}

NSCalendar::NSCalendar(NSTimeZone timeZone, NSLocale locale)
    : impl_(std::make_unique<Impl>(std::move(timeZone), std::move(locale))) {}
NSCalendar::NSCalendar(const NSCalendar& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
NSCalendar& NSCalendar::operator=(const NSCalendar& other) {
  // The copy is made before the old Impl is let go, so a failed allocation leaves this calendar as
  // it was.
  if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
  return *this;
}
// A moved-from calendar has no Impl left: it may be assigned to or destroyed, but not asked or
// copied.
NSCalendar::NSCalendar(NSCalendar&&) noexcept = default;
NSCalendar& NSCalendar::operator=(NSCalendar&&) noexcept = default;
NSCalendar::~NSCalendar() = default;

const NSTimeZone& NSCalendar::timeZone() const {
  return impl_->timeZone;
}

const NSLocale& NSCalendar::locale() const {
  return impl_->locale;
}

NSDateComponents NSCalendar::components(NSCalendarUnit units, NSDate date) const {
  NSDateComponents out;
  // A date ICU refuses gives components that are all empty, not zeros.
  if (!impl_->moveTo(date)) return out;
  for (const auto& f : kFields) {
    if (!has(units, f.unit)) continue;
    int value = impl_->get(f.field);
    if (f.field == UCAL_MONTH) value += 1;  // ICU counts months from 0
    out.*f.member = value;
  }
  return out;
}

int NSCalendar::component(NSCalendarUnit unit, NSDate date) const {
  const NSDateComponents c = components(unit, date);
  for (const auto& f : kFields) {
    // Needs exactly one unit: a combination equals no row and gives 0, as does a date ICU refuses.
    if (f.unit == unit) return (c.*f.member).value_or(0);
  }
  return 0;
}

NSDateComponents NSCalendar::components(NSCalendarUnit units, NSDate from, NSDate to) const {
  NSDateComponents out;
  if (!impl_->moveTo(from)) return out;
  // With month, day and hour asked, 10 January 00:00 to 15 March 06:00 counts 2 months (now at 10
  // March), 5 days and 6 hours. A unit left out falls to the smaller ones: without days, those 5
  // days become hours.
  const UDate target = to.timeIntervalSince1970() * kMillisecondsPerSecond;
  for (const auto& f : kFields) {
    if (!has(units, f.unit) || f.unit == NSCalendarUnit::Weekday) continue;
    // fieldDifference also moves the working calendar by the whole units it
    // counted, so each smaller unit measures only what is left.
    UErrorCode status = U_ZERO_ERROR;
    const int value = impl_->calendar->fieldDifference(target, f.field, status);
    // One failed unit empties the whole result, since the smaller units would measure from a wrong
    // place.
    if (U_FAILURE(status)) return NSDateComponents{};
    out.*f.member = value;
  }
  return out;
}

std::optional<NSDate> NSCalendar::dateByAddingComponents(const NSDateComponents& c,
                                                         NSDate date) const {
  // ICU keeps whole milliseconds; add to a whole-millisecond start and carry
  // the distance over, so the date's own fraction survives.
  const double startMs = std::floor(date.timeIntervalSince1970() * kMillisecondsPerSecond);
  UErrorCode status = U_ZERO_ERROR;
  auto& cal = *impl_->calendar;
  cal.setTime(startMs, status);
  for (const auto& f : kFields) {
    const std::optional<int>& value = c.*f.member;
    if (!value || *value == 0 || f.unit == NSCalendarUnit::Weekday) continue;
    cal.add(f.field, *value, status);
  }
  // One check is enough: ICU calls do nothing once the status holds a failure.
  if (U_FAILURE(status)) return std::nullopt;
  const auto ms = impl_->millis();
  if (!ms) return std::nullopt;
  return date.dateByAddingTimeInterval((*ms - startMs) / kMillisecondsPerSecond);
}

NSDate NSCalendar::startOfDayForDate(NSDate date) const {
  if (!impl_->moveTo(date)) return date;
  auto& cal = *impl_->calendar;
  // Only the time of day is set, so the calendar keeps its date in its own zone; the new time is
  // computed when millis() asks for it.
  cal.set(UCAL_HOUR_OF_DAY, 0);
  cal.set(UCAL_MINUTE, 0);
  cal.set(UCAL_SECOND, 0);
  cal.set(UCAL_MILLISECOND, 0);
  const auto ms = impl_->millis();
  return ms ? NSDate::dateWithTimeIntervalSince1970(*ms / kMillisecondsPerSecond) : date;
}
