#include "ui/ImageItemModel.h"

#include <utility>

std::shared_ptr<ImageItemModel> ImageItemModel::itemWithUrl(std::string url) {
  auto item = model();
  item->setImageUrl(std::move(url));
  return item;
}

std::vector<TLModelField> ImageItemModel::declaredFields() const {
  return {field("imageUrl", &ImageItemModel::imageUrl_)};
}
