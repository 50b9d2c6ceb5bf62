/*
 * Reads a repair type from a reply dictionary; a missing id becomes 0.
 */
#include "repairs/PairTypeModel.h"

#include <nlohmann/json.hpp>

void PairTypeModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  typeId_ = integerForKey(dic, "id").value_or(0);
  name_ = textForKey(dic, "name");
}
