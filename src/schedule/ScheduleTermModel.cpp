#include "schedule/ScheduleTermModel.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"
#include "schedule/DayModel.h"

namespace {

constexpr std::int64_t kSunday = 1;
// The first year the calendar counts wholly on the Gregorian rules (it
// switches from the Julian in October 1582).
constexpr std::int64_t kPlainGregorianFrom = 1583;

std::optional<NSDate> readDay(const NSDateFormatter& formatter,
                              const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return formatter.dateFromString(*text);
}

}  // namespace

void ScheduleTermModel::setDataWithDic(const nlohmann::json& dic) {
  schoolId_ = integerForKey(dic, "schoolId").value_or(0);
  termId_ = integerForKey(dic, "id").value_or(0);
  termName_ = textForKey(dic, "name");
  startTime_ = textForKey(dic, "startTime");
  endTime_ = textForKey(dic, "endTime");
  weeksRead_ = false;
  weeksBuilt_ = false;
  weekModelArr_.clear();
}

std::int64_t ScheduleTermModel::weeks() const {
  readWeeks();
  return weeks_;
}

void ScheduleTermModel::readWeeks() const {
  if (weeksRead_) return;
  weeksRead_ = true;
  weeks_ = 0;
  days_ = 0;
  start_.reset();
  if (!startTime_ || !endTime_) return;
  // One formatter for both dates: making ICU's is what reading them costs.
  const NSDateFormatter formatter("yyyy-MM-dd");
  const auto start = readDay(formatter, startTime_);
  const auto end = readDay(formatter, endTime_);
  if (!start || !end || !(*start < *end)) return;

  const auto calendar = NSCalendar::currentCalendar();
  // Whole calendar days: a day of 23 or 25 hours still counts as one.
  const auto days = calendar
                        .components(NSCalendarUnit::Day, calendar.startOfDayForDate(*start),
                                    calendar.startOfDayForDate(*end))
                        .day.value_or(0);
  if (days <= 0) return;
  weeks_ = (days + 6) / 7;
  days_ = days;
  start_ = *start;
}

const std::vector<ScheduleTermModel::WeekGroup>& ScheduleTermModel::weekModelArr() const {
  if (weeksBuilt_) return weekModelArr_;
  weeksBuilt_ = true;
  readWeeks();
  if (!start_) return weekModelArr_;
  const auto calendar = NSCalendar::currentCalendar();
  WeekGroup group;
  std::shared_ptr<DayModel> day;
  for (std::int64_t step = 1; step <= days_; ++step) {
    // Reading each day from the calendar is most of a week list's cost: the
    // calendar reads the first, and a day follows the one before it, where
    // its months and leap years are the ones the calendar counts.
    if (day && day->year() >= kPlainGregorianFrom) {
      day = day->nextDay();
    } else {
      const auto cursor = calendar.dateByAddingComponents({.day = static_cast<int>(step)}, *start_);
      if (!cursor) break;
      day = DayModel::model();
      day->setDataWithDate(*cursor, calendar);
    }
    group.push_back(day);
    if (day->week() == kSunday && group.size() > 1) {
      weekModelArr_.push_back(std::move(group));
      group.clear();
    }
  }
  return weekModelArr_;
}
