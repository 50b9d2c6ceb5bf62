/*
 * Fills a place type from one JSON object; an id that cannot be read becomes 0.
 */
#include "map/MapTypeModel.h"

#include <nlohmann/json.hpp>

void MapTypeModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  itemId_ = integerForKey(dic, "id").value_or(0);
  name_ = textForKey(dic, "name");
  imageUrl_ = textForKey(dic, "icon");
}
