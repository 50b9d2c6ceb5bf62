// DemoCampus: the idle classrooms of the demo server ("getIdleRoomList"). The
// rooms of each teaching building and the day patterns are in the function's
// data file: "$rooms" lists each building's rooms by its id, "$weekdays"
// twelve-character statuses by weekday ("1" Monday to "7" Sunday, weekends
// mostly idle). A room's status on a day is the pattern of that day's
// weekday chosen by the room's place, the building and the day of the
// month, so it changes with the building and from day to day. A "date" that
// is not a real "yyyymmdd" day is refused; a building without rooms
// answers an empty "items".
//
// Stateless. Thread: any.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace demo {

class DemoCampus {
 public:
  // Whether the function is one of the campus's.
  static bool handles(const std::string& functionId);
  // `reply` (its data file's keys) with the day's rooms over it.
  static nlohmann::json answer(const std::string& functionId, const nlohmann::json& params,
                               nlohmann::json reply);
  // What it holds, for a test that compares the state before and after a
  // call: nothing, an empty object, until it keeps something.
  static nlohmann::json digestForTesting();
};

}  // namespace demo
