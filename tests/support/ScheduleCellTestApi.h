// ScheduleCellTestApi: reaches a timetable row's weekday columns, to tap
// their buttons and read what they show.
//
// Ownership: a short-lived value on a test's stack over a row the test
// holds. Thread: main.
#pragma once

#include <cstddef>
#include <memory>

#include "schedule/ScheduleCell.h"

class ScheduleCellTestApi {
 public:
  explicit ScheduleCellTestApi(const ScheduleCell& cell) : cell_(cell) {}

  // Monday (1) to Sunday (7).
  const std::shared_ptr<ScheduleCellView>& dayColumn(int dayWeek) const {
    return cell_.days_.at(static_cast<std::size_t>(dayWeek - 1));
  }

 private:
  const ScheduleCell& cell_;
};
