/*
 * Reads a post-detail reply into texts, a picture list, a comment total and comment models.
 */
#include "forum/PostInfoModel.h"

#include <nlohmann/json.hpp>

#include "forum/CommentInfoModel.h"
#include "platform/foundation/JSONValue.h"

void PostInfoModel::setDataWithDic(const nlohmann::json& dic) {
  // A reply that is no object leaves the earlier values as they were.
  if (!dic.is_object()) return;
  content_ = textForKey(dic, "content");
  title_ = textForKey(dic, "title");
  authorNickName_ = textForKey(dic, "authorNickName");
  authorIcon_ = textForKey(dic, "authorIcon");
  imageTag_ = textForKey(dic, "imageTag");
  imageItems_ =
      std::make_shared<const nlohmann::json>(platform::json::objectForKey(dic, "imageItems"));
  commentTotal_ = integerForKey(dic, "commentTotal").value_or(0);
  // Cleared before the check below, so a missing or non-array list leaves no old comments.
  commentItems_.clear();
  const auto* items = platform::json::find(dic, "commentItems");
  if (!items || !items->is_array()) return;
  commentItems_.reserve(items->size());
  for (const auto& item : *items) commentItems_.push_back(CommentInfoModel::modelWithDic(item));
}

const nlohmann::json& PostInfoModel::imageItems() const {
  // Gives the returned reference something lasting to refer to before a reply is read.
  static const nlohmann::json kNone;
  return imageItems_ ? *imageItems_ : kNone;
}
