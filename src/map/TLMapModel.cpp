#include "map/TLMapModel.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/foundation/Text.h"

namespace {

double degreesOf(const TLMapModel::Text& text) {
  if (!text) return 0;
  const double value = platform::text::doubleValue(*text);
  return std::isfinite(value) ? value : 0;
}

}  // namespace

void TLMapModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  itemId_ = integerForKey(dic, "id").value_or(0);
  districtId_ = integerForKey(dic, "districtId").value_or(0);
  name_ = textForKey(dic, "name");
  imageUrl_ = textForKey(dic, "icon");
  longitude_ = descriptionForKey(dic, "lot");
  latitude_ = descriptionForKey(dic, "lat");
  typeId_ = integerForKey(dic, "typeId").value_or(0);
  iconUrl_ = textForKey(dic, "imageUrl");
}

CLLocationCoordinate2D TLMapModel::coordinate() const {
  return {degreesOf(latitude_), degreesOf(longitude_)};
}
