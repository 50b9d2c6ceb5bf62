// DemoSchedule: the course schedule of the demo server, kept in memory for
// the server's run and seeded from <data>/schedule/schedule.json (nothing is
// ever written back): three terms, about forty courses each, and each
// account's chosen courses. It answers the four schedule functions: the
// terms, the account's own week (type 2) or the courses of a slot with
// filters (type 1), and joining or quitting a course, which moves the
// course's "selectNum" and shows in the account's timetable at once.
//
// Ownership: one per DemoServer. Thread: any; calls are serialised by its
// own lock.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "demo-server/LazySeed.h"

namespace demo {

class DemoSchedule {
 public:
  explicit DemoSchedule(std::filesystem::path seedFile);
  ~DemoSchedule();
  DemoSchedule(const DemoSchedule&) = delete;
  DemoSchedule& operator=(const DemoSchedule&) = delete;

  // Whether the function is one of the schedule's.
  static bool handles(const std::string& functionId);
  // The reply to a schedule function for `account` (the user name of the
  // call's session): `reply` (its data file's keys) with the answer over it.
  nlohmann::json answer(const std::string& functionId, const nlohmann::json& params,
                        const std::string& account, const nlohmann::json& reply);
  // Back to the seed.
  void reset();
  // What it holds now, for a test that compares the state before and after
  // a call: the courses and each account's choices (an
  // account that has chosen nothing counts as one never seen).
  nlohmann::json digestForTesting() const;

 private:
  struct State;
  LazySeed<State> state_;
};

}  // namespace demo
