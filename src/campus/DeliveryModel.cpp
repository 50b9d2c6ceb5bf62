/*
 * Fills the two parcel models from JSON dictionaries; refilling a step also clears its newest and
 * oldest marks, which must be set again afterwards.
 */
#include "campus/DeliveryModel.h"

#include <nlohmann/json.hpp>

void DeliveryModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  deliverId_ = integerForKey(dic, "id").value_or(0);
  name_ = textForKey(dic, "name");
}

void DeliveryInfoModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  infoId_ = descriptionForKey(dic, "id");
  message_ = textForKey(dic, "message");
  dateTime_ = textForKey(dic, "dateTime");
  state_ = 0;
  lastState_ = false;
}
