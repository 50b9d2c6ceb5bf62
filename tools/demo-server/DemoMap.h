// DemoMap: the campus places of the demo server ("getSchoolMapList"). The
// places of each school are in the function's data file under "$schools",
// by school id; each lies in one of the districts that "getSchoolInfo"
// gives that school, within a few hundred metres of its centre, with a
// picture the server serves. A school without places answers an empty
// "items"; a "schoolId" that is no whole number is refused. The place types
// ("getMapTypeList") are plain data.
//
// Stateless. Thread: any.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace demo {

class DemoMap {
 public:
  // Whether the function is one of the map's that need more than its data.
  static bool handles(const std::string& functionId);
  // `reply` (its data file's keys) with the school's places over it.
  static nlohmann::json answer(const std::string& functionId, const nlohmann::json& params,
                               nlohmann::json reply);
  // What it holds, for a test that compares the state before and after a
  // call: nothing, an empty object, until it keeps something.
  static nlohmann::json digestForTesting();
};

}  // namespace demo
