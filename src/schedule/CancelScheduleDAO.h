// CancelScheduleDAO: quits the course scheduleId() ("cancelSelectSchedule");
// see ScheduleChoiceDAO for what it sends and reports.
//
// Ownership: shared (std::make_shared), owned by its screen. Thread: main.
#pragma once

#include "schedule/ScheduleChoiceDAO.h"

inline constexpr const char* kCancelScheduleFunctionId = "cancelSelectSchedule";
inline constexpr const char* kCancelScheduleLocation = "schedule_cancelSelectSchedule$value$";

class CancelScheduleDAO : public ScheduleChoiceDAO {
 public:
  CancelScheduleDAO() : ScheduleChoiceDAO(kCancelScheduleFunctionId, kCancelScheduleLocation) {}
  void cancelSchedule() { send(); }
};
