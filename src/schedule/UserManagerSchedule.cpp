/*
 * Reads and writes the schedule's state in the standard user defaults, with a synchronize after
 * each save. The UserManager argument is not used and the keys are fixed, so the values are shared
 * by all accounts that log in here.
 */
#include "schedule/UserManagerSchedule.h"

#include "account/UserManager.h"
#include "platform/foundation/NSUserDefaults.h"

namespace {

NSUserDefaults& defaults() {
  return NSUserDefaults::standardUserDefaults();
}

void storeInteger(const char* key, std::int64_t value) {
  defaults().setInteger(key, value);
  defaults().synchronize();
}

void storeBool(const char* key, bool value) {
  defaults().setBool(key, value);
  defaults().synchronize();
}

}  // namespace

void saveCurrentWeek(UserManager&, std::int64_t week) {
  storeInteger(kScheduleWeekStateKey, week);
}

std::int64_t readCurrentWeek(UserManager&) {
  return defaults().integerForKey(kScheduleWeekStateKey);
}

void saveCurrentTerm(UserManager&, std::int64_t term) {
  storeInteger(kScheduleTermStateKey, term);
}

// A term never stored reads as 0, which is also the index of the first term.
std::int64_t readCurrentTerm(UserManager&) {
  return defaults().integerForKey(kScheduleTermStateKey);
}

void saveNeedRefreshSchedule(UserManager&, bool refresh) {
  storeBool(kScheduleRefreshKey, refresh);
}

// Reading does not reset the flag: it stays set until false is saved, and one never stored reads
// false.
bool canRefreshSchedule(UserManager&) {
  return defaults().boolForKey(kScheduleRefreshKey);
}

void saveNeedRefreshScheduleList(UserManager&, bool refresh) {
  storeBool(kScheduleListRefreshKey, refresh);
}

bool canRefreshScheduleList(UserManager&) {
  return defaults().boolForKey(kScheduleListRefreshKey);
}

void saveScheduleSearchKey(UserManager&, const std::string& text) {
  defaults().setString(kScheduleSearchKey, text);
  defaults().synchronize();
}

std::optional<std::string> readScheduleSearchKey(UserManager&) {
  return defaults().stringForKey(kScheduleSearchKey);
}
