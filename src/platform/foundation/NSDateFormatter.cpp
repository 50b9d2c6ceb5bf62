#include "platform/foundation/NSDateFormatter.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <utility>

#include "platform/foundation/Log.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

struct NSDateFormatter::Impl {
  std::string pattern;
  NSTimeZone timeZone = NSTimeZone::defaultTimeZone();
  NSLocale locale = NSLocale::currentLocale();
  // Built on first use; dropped whenever a setting changes.
  std::unique_ptr<icu::SimpleDateFormat> format;
  bool formatFailed = false;

  void invalidate() {
    format.reset();
    formatFailed = false;
  }

  icu::SimpleDateFormat* icuFormat() {
    if (format || formatFailed || pattern.empty()) return format.get();
    UErrorCode status = U_ZERO_ERROR;
    auto made = std::make_unique<icu::SimpleDateFormat>(
        unicode(pattern), icu::Locale(locale.localeIdentifier().c_str()), status);
    if (U_FAILURE(status)) {
      platform::log("NSDateFormatter: unusable date pattern \"" + pattern +
                    "\": " + u_errorName(status));
      formatFailed = true;
      return nullptr;
    }
    // ICU takes letters it does not know without complaint and only says so
    // when formatting; try once so a mistyped pattern fails here, loudly.
    icu::UnicodeString trial;
    made->format(0.0, trial, nullptr, status);
    if (U_FAILURE(status)) {
      platform::log("NSDateFormatter: unusable date pattern \"" + pattern +
                    "\": " + u_errorName(status));
      formatFailed = true;
      return nullptr;
    }
    made->adoptTimeZone(icu::TimeZone::createTimeZone(unicode(timeZone.name())));
    // Strict: no out-of-range fields, no partial literals, no whitespace
    // leniency; the calendar rejects out-of-range values on its own too.
    made->setLenient(false);
    format = std::move(made);
    return format.get();
  }
};

NSDateFormatter::NSDateFormatter() : impl_(std::make_unique<Impl>()) {}
NSDateFormatter::NSDateFormatter(std::string_view dateFormat) : NSDateFormatter() {
  impl_->pattern = std::string(dateFormat);
}
NSDateFormatter::NSDateFormatter(NSDateFormatter&&) noexcept = default;
NSDateFormatter& NSDateFormatter::operator=(NSDateFormatter&&) noexcept = default;
NSDateFormatter::~NSDateFormatter() = default;

const std::string& NSDateFormatter::dateFormat() const {
  return impl_->pattern;
}
void NSDateFormatter::setDateFormat(std::string_view dateFormat) {
  if (dateFormat == impl_->pattern) return;
  impl_->pattern = std::string(dateFormat);
  impl_->invalidate();
}

const NSTimeZone& NSDateFormatter::timeZone() const {
  return impl_->timeZone;
}

const NSLocale& NSDateFormatter::locale() const {
  return impl_->locale;
}

std::string NSDateFormatter::stringFromDate(NSDate date) const {
  icu::SimpleDateFormat* format = impl_->icuFormat();
  if (!format) return {};
  icu::UnicodeString text;
  format->format(date.timeIntervalSince1970() * kMillisecondsPerSecond, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::optional<NSDate> NSDateFormatter::dateFromString(std::string_view text) const {
  icu::SimpleDateFormat* format = impl_->icuFormat();
  if (!format) return std::nullopt;
  // ICU skips white space before a number even when strict; the phone's
  // formatter does not, and neither do we.
  if (!text.empty() && isSpace(text.front()) &&
      (impl_->pattern.empty() || !isSpace(impl_->pattern.front()))) {
    return std::nullopt;
  }
  const icu::UnicodeString input = unicode(text);

  // The calendar starts at the phone's default for missing fields.
  std::unique_ptr<icu::Calendar> calendar(format->getCalendar()->clone());
  calendar->clear();
  calendar->set(2000, UCAL_JANUARY, 1, 0, 0, 0);

  icu::ParsePosition position(0);
  format->parse(input, *calendar, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const UDate time = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return NSDate::dateWithTimeIntervalSince1970(time / kMillisecondsPerSecond);
}
