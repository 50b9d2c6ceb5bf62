// DayModel: one calendar day of a term's week list, read with the device's
// current calendar. Its weekday counts as the calendar does, 1 Sunday …
// 7 Saturday, unlike the Monday-first numbering of the course records.
//
// Ownership: shared; held by the week groups of ScheduleTermModel.
// Thread: main.
#pragma once

#include <cstdint>
#include <memory>

#include "net/TLModel.h"

class NSCalendar;
class NSDate;

class DayModel : public TLModelOf<DayModel> {
 public:
  void setDataWithDate(NSDate date);
  // Read with `calendar`, which a caller reading many days makes once: a
  // calendar costs more to make than a day costs to read.
  void setDataWithDate(NSDate date, const NSCalendar& calendar);

  // The day after this one, counted on the Gregorian calendar's months
  // and leap years (as the calendar counts from 1583 on), without asking
  // the calendar: a term's week list reads a hundred days and more.
  std::shared_ptr<DayModel> nextDay() const;

  std::int64_t year() const { return year_; }
  std::int64_t month() const { return month_; }
  std::int64_t day() const { return day_; }
  // 1 Sunday … 7 Saturday.
  std::int64_t week() const { return week_; }

 private:
  std::int64_t year_ = 0;
  std::int64_t month_ = 0;
  std::int64_t day_ = 0;
  std::int64_t week_ = 0;
};
