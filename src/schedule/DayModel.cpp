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
