/*
 * Fills a comment from a JSON object; other JSON changes nothing, and an id without a value
 * becomes 0.
 */
#include "forum/CommentInfoModel.h"

#include <nlohmann/json.hpp>

void CommentInfoModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  commentId_ = integerForKey(dic, "id").value_or(0);
  content_ = textForKey(dic, "content");
  authorNickName_ = textForKey(dic, "authorNickName");
  authorIcon_ = textForKey(dic, "authorIcon");
  dateTime_ = textForKey(dic, "dateTime");
}
