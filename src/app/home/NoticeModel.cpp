/*
 * Copies one notice dictionary into typed fields, writing every field so that nothing remains from
 * a dictionary read earlier.
 */
#include "app/home/NoticeModel.h"

#include <nlohmann/json.hpp>

void NoticeModel::setDataWithDic(const nlohmann::json& dic) {
  title_ = textForKey(dic, "title");
  content_ = textForKey(dic, "content");
  imgUrl_ = textForKey(dic, "imgUrl");
  detailUrl_ = textForKey(dic, "detailUrl");
  author_ = textForKey(dic, "author");
  noticeId_ = integerForKey(dic, "id").value_or(0);
  time_ = textForKey(dic, "dateTime");
}
