// SelectScheduleDAO: joins the course scheduleId() ("selectSchedule"); see
// ScheduleChoiceDAO for what it sends and reports.
//
// Ownership: shared (std::make_shared), owned by its screen. Thread: main.
#pragma once

#include "schedule/ScheduleChoiceDAO.h"

inline constexpr const char* kSelectScheduleFunctionId = "selectSchedule";
inline constexpr const char* kSelectScheduleLocation = "schedule_inSelectSchedule$value$";

class SelectScheduleDAO : public ScheduleChoiceDAO {
 public:
  SelectScheduleDAO() : ScheduleChoiceDAO(kSelectScheduleFunctionId, kSelectScheduleLocation) {}
  void selectSchedule() { send(); }
};
