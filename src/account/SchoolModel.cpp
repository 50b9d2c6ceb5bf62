/*
 * Fills the two record types from reply dictionaries, with a default standing in for an integer or
 * flag that is missing.
 */
#include "account/SchoolModel.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

namespace {

std::int64_t integerOf(const nlohmann::json& dic, std::string_view key) {
  return TLModel::integerForKey(dic, key).value_or(0);
}

}  // namespace

void SchoolModel::setDataWithDic(const nlohmann::json& dic) {
  // Every field from its key: nothing of an earlier dictionary survives.
  name_ = textForKey(dic, "name");
  schoolId_ = integerOf(dic, "id");
  const auto* flag = platform::json::find(dic, "rechargeFlag");
  // A missing or null flag reads as false; boolValue sees only a real value.
  rechargeFlag_ = flag && !flag->is_null() && platform::json::boolValue(*flag);
  num_ = integerOf(dic, "num");
  tId_ = integerOf(dic, "tId");
  dId_ = integerOf(dic, "dId");
  longtitude_ = textForKey(dic, "longitude");
  latitude_ = textForKey(dic, "latitude");
}

void RoomModel::setDataWithDic(const nlohmann::json& dic) {
  // For example {"dId": 7, "dNo": "301", "tId": 4} gives tId_ 7, tName_ "301" and dId_ 4.
  if (!dic.is_object()) return;
  tId_ = integerOf(dic, "dId");
  tName_ = textForKey(dic, "dNo");
  num_ = integerOf(dic, "num");
  dId_ = integerOf(dic, "tId");
  dName_ = textForKey(dic, "tName");
}
