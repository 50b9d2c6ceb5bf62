/*
 * Answers the map function by picking one school's list of places out of the data file's reply and
 * returning it as "items"; nothing is kept between calls.
 */
#include "demo-server/DemoMap.h"

#include <nlohmann/json.hpp>

#include "demo-server/DemoParams.h"

namespace demo {

using json = nlohmann::json;

bool DemoMap::handles(const std::string& functionId) {
  return functionId == "getSchoolMapList";
}

json DemoMap::answer(const std::string&, const json& params, json reply) {
  const auto school = wholeParameter(params, "schoolId");
  if (!school) {
    return {{"code", "1"}, {"errorCode", "400"}, {"errorMsg", "学校编号无效"}};
  }
  const auto* schools = reply.contains("$schools") ? &reply["$schools"] : nullptr;
  const auto key = std::to_string(*school);
  // Stays empty when the school has no entry or its entry is no array, so "items" is an array in
  // an accepted answer.
  json places = json::array();
  if (schools && schools->is_object() && schools->contains(key) && (*schools)[key].is_array()) {
    places = (*schools)[key];
  }
  reply["items"] = std::move(places);
  return reply;
}

nlohmann::json DemoMap::digestForTesting() {
  return nlohmann::json::object();
}

}  // namespace demo
