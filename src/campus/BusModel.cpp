/*
 * Fills a notice from one JSON dictionary, overwriting every field; an id without an integer
 * reading becomes 0 and so sorts before positive ids.
 */
#include "campus/BusModel.h"

#include <nlohmann/json.hpp>

void BusModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  busId_ = integerForKey(dic, "id").value_or(0);
  title_ = textForKey(dic, "title");
  detailUrl_ = textForKey(dic, "detailUrl");
  content_ = textForKey(dic, "content");
  imageUrl_ = textForKey(dic, "imageUrl");
  dateTime_ = textForKey(dic, "serverTime");
  author_ = textForKey(dic, "author");
}
