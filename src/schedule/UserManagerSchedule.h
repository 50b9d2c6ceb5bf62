// UserManagerSchedule: the user manager's store of the course schedule, kept
// in the user defaults and written through at every save: the week the
// timetable shows ("kSchesulWeekState", 1 = first week, 0 = not chosen),
// the chosen term's index in the term list ("kScheduleTermState"), the two
// reload flags of the timetable and the course list ("kScheduleRefresh",
// "kScheduleListRefresh") and the last course search ("kScheduleSearchKey",
// where absent and "" differ: "" is a cleared search). Free functions on
// UserManager, receiver first. Logout leaves them as they are.
//
// Ownership: state lives in the user defaults. Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class UserManager;

inline constexpr const char* kScheduleWeekStateKey = "kSchesulWeekState";
inline constexpr const char* kScheduleTermStateKey = "kScheduleTermState";
inline constexpr const char* kScheduleRefreshKey = "kScheduleRefresh";
inline constexpr const char* kScheduleListRefreshKey = "kScheduleListRefresh";
inline constexpr const char* kScheduleSearchKey = "kScheduleSearchKey";

void saveCurrentWeek(UserManager& manager, std::int64_t week);
std::int64_t readCurrentWeek(UserManager& manager);
void saveCurrentTerm(UserManager& manager, std::int64_t term);
std::int64_t readCurrentTerm(UserManager& manager);
void saveNeedRefreshSchedule(UserManager& manager, bool refresh);
bool canRefreshSchedule(UserManager& manager);
void saveNeedRefreshScheduleList(UserManager& manager, bool refresh);
bool canRefreshScheduleList(UserManager& manager);
void saveScheduleSearchKey(UserManager& manager, const std::string& text);
std::optional<std::string> readScheduleSearchKey(UserManager& manager);
