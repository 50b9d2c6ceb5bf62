// NSDateFormatter: turns dates into text and text into dates with a pattern
// in the phone's date pattern language ("yyyy-MM-dd HH:mm:ss", "M月d日",
// "EEEE"), in a time zone and a locale.
//
// Parsing is strict: the whole text must match the pattern and every field
// must be in range ("2026-13-45" gives none). Fields the pattern lacks take
// their values from 2000-01-01 00:00:00 in the formatter's time zone, as on
// the phone ("08:30" with "HH:mm" is 2000-01-01 08:30).
//
// Making the ICU formatter is costly, so a formatter builds it on first use
// and keeps it until the pattern changes: keep formatters around rather than
// making one per call. A formatter keeps the time zone and locale it was made
// with.
//
// Ownership: a value owned by its user (movable, not copyable). Thread: any,
// used by one thread at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDate.h"

class NSDateFormatter {
 public:
  // The default time zone and current locale (read now), and no pattern.
  NSDateFormatter();
  explicit NSDateFormatter(std::string_view dateFormat);
  NSDateFormatter(NSDateFormatter&&) noexcept;
  NSDateFormatter& operator=(NSDateFormatter&&) noexcept;
  ~NSDateFormatter();

  const std::string& dateFormat() const;
  void setDateFormat(std::string_view dateFormat);
  const NSTimeZone& timeZone() const;
  const NSLocale& locale() const;

  // Empty when there is no pattern or ICU rejects it.
  std::string stringFromDate(NSDate date) const;
  std::optional<NSDate> dateFromString(std::string_view text) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
