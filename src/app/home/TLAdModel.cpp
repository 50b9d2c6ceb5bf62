#include "app/home/TLAdModel.h"

#include <nlohmann/json.hpp>

void TLAdModel::setDataWithDic(const nlohmann::json& dic) {
  adImgUrl_ = textForKey(dic, "imgUrl");
  // Servers differ on whether an id is a number or a text; both read as text.
  adId_ = descriptionForKey(dic, "id");
  title_ = textForKey(dic, "title");
  detailUrl_ = textForKey(dic, "detailUrl");
  content_ = textForKey(dic, "content");
}
