/*
 * Fills a post record from reply JSON and answers questions about its pictures. Each picture is a
 * variant, either a URL text or an ImageItemModel, and imageUrlAt() hides the difference from its
 * callers.
 */
#include "forum/PostsModel.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Text.h"
#include "ui/ImageItemModel.h"

namespace {

std::int64_t integerOf(const nlohmann::json& dic, const char* key) {
  return TLModel::integerForKey(dic, key).value_or(0);
}

}  // namespace

void PostsModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  postId_ = integerOf(dic, "id");
  userPin_ = textForKey(dic, "author");
  type_ = textForKey(dic, "type");
  content_ = textForKey(dic, "content");
  title_ = textForKey(dic, "title");
  authorIcon_ = textForKey(dic, "authorIcon");
  dateTime_ = textForKey(dic, "dateTime");
  imageTag_ = textForKey(dic, "imageTag");
  commentNum_ = integerOf(dic, "commentNum");
  authorNickName_ = textForKey(dic, "authorNickName");
  reportNum_ = textForKey(dic, "reportNum");
  supportNum_ = textForKey(dic, "supportNum");
  // Emptied before the lookup, so a refill whose dictionary has no picture array leaves none of
  // the previous post's pictures behind.
  imageItems_.clear();
  const auto* items = platform::json::find(dic, "imageItems");
  if (!items || !items->is_array()) return;
  for (const auto& item : *items) imageItems_.emplace_back(ImageItemModel::modelWithDic(item));
}

void PostsModel::setImageItems(const ImageItems& items) {
  // Clearing first would empty the very list being copied.
  if (&items == &imageItems_) return;
  imageItems_ = items;
}

void PostsModel::setImageItems(const nlohmann::json& items) {
  imageItems_.clear();
  if (!items.is_array()) return;
  for (const auto& item : items) {
    if (item.is_string()) {
      imageItems_.emplace_back(item.get<std::string>());
    } else {
      imageItems_.emplace_back(ImageItemModel::modelWithDic(item));
    }
  }
}

// Both conditions must hold: tag "1" with an empty list gives false, and so does tag "0" with
// three pictures.
bool PostsModel::showsImages() const {
  return platform::text::integerValue(imageTag_.value_or("")) >= 1 && !imageItems_.empty();
}

std::optional<std::string> PostsModel::imageUrlAt(std::size_t index) const {
  if (index >= imageItems_.size()) return std::nullopt;
  const auto& item = imageItems_[index];
  // get_if gives null when the item holds the other form, so the std::get below cannot throw. A
  // null model gives no address, just as an index past the end does.
  if (const auto* text = std::get_if<std::string>(&item)) return *text;
  const auto& model = std::get<std::shared_ptr<ImageItemModel>>(item);
  return model ? model->imageUrl() : std::nullopt;
}
