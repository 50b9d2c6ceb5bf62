/*
 * Makes a picture model from an address or a server dictionary, and declares its one field to the
 * model base under the same key.
 */
#include "ui/ImageItemModel.h"

#include <utility>

#include <nlohmann/json.hpp>

std::shared_ptr<ImageItemModel> ImageItemModel::itemWithUrl(std::string url) {
  auto item = model();
  item->setImageUrl(std::move(url));
  return item;
}

std::vector<TLModelField> ImageItemModel::declaredFields() const {
  return {field("imageUrl", &ImageItemModel::imageUrl_)};
}

void ImageItemModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  imageUrl_ = textForKey(dic, "imageUrl");
}
