/*
 * Fills an advice record from the reply's three keys, replacing earlier values.
 */
#include "advice/EAdviceModel.h"

#include <nlohmann/json.hpp>

void EAdviceModel::setDataWithDic(const nlohmann::json& dic) {
  adviceId_ = descriptionForKey(dic, "id");
  adviceText_ = textForKey(dic, "text");
  adviceFlag_ = descriptionForKey(dic, "flag");
}
