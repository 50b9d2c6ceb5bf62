/*
 * Splits a date into year, month, day and weekday, and steps from one day to the next by plain
 * arithmetic. A part the calendar does not supply becomes 0.
 */
#include "schedule/DayModel.h"

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDate.h"

void DayModel::setDataWithDate(NSDate date) {
  setDataWithDate(date, NSCalendar::currentCalendar());
}

void DayModel::setDataWithDate(NSDate date, const NSCalendar& calendar) {
  const auto components = calendar.components(
      NSCalendarUnit::Year | NSCalendarUnit::Month | NSCalendarUnit::Day | NSCalendarUnit::Weekday,
      date);
  year_ = components.year.value_or(0);
  month_ = components.month.value_or(0);
  day_ = components.day.value_or(0);
  week_ = components.weekday.value_or(0);
}

std::shared_ptr<DayModel> DayModel::nextDay() const {
  // Century years are leap years only when 400 divides them: 2000 is, 1900 is not.
  const bool leap = (year_ % 4 == 0 && year_ % 100 != 0) || year_ % 400 == 0;
  static constexpr std::int64_t kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Adding 11 modulo 12 turns month 1 into index 0 and 12 into 11; an unread month 0 also gives
  // 11, inside the table.
  const std::int64_t inMonth =
      month_ == 2 && leap ? 29 : kMonthDays[static_cast<std::size_t>((month_ + 11) % 12)];
  auto next = model();
  next->year_ = year_;
  next->month_ = month_;
  next->day_ = day_ + 1;
  if (next->day_ > inMonth) {
    next->day_ = 1;
    if (++next->month_ > 12) {
      next->month_ = 1;
      ++next->year_;
    }
  }
  // Saturday wraps round: 7 % 7 + 1 is 1, while 1 becomes 2.
  next->week_ = week_ % 7 + 1;
  return next;
}
