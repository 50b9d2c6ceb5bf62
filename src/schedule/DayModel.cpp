#include "schedule/DayModel.h"

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDate.h"

void DayModel::setDataWithDate(NSDate date) {
  const auto parts = NSCalendar::currentCalendar().components(
      NSCalendarUnit::Year | NSCalendarUnit::Month | NSCalendarUnit::Day | NSCalendarUnit::Weekday,
      date);
  year_ = parts.year.value_or(0);
  month_ = parts.month.value_or(0);
  day_ = parts.day.value_or(0);
  week_ = parts.weekday.value_or(0);
}
