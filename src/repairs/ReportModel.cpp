/*
 * Takes in the form's pictures and flattens the whole record into the submission's parameters,
 * joining types and pictures into one string each.
 */
#include "repairs/ReportModel.h"

#include "ui/ImageItemModel.h"

void ReportModel::setImageItems(const ImageItems& items) {
  // Emptying first would empty the very list being copied.
  if (&items == &imageItems_) return;
  imageItems_ = items;
}

// Replaces the whole list. A JSON value that is not an object is skipped, so the result can be
// shorter than the input.
void ReportModel::setImageItems(const std::vector<ImageInput>& items) {
  imageItems_.clear();
  for (const auto& item : items) {
    if (const auto* made = std::get_if<std::shared_ptr<ImageItemModel>>(&item)) {
      imageItems_.push_back(*made);
    } else if (const auto& dic = std::get<nlohmann::json>(item); dic.is_object()) {
      imageItems_.push_back(ImageItemModel::modelWithDic(dic));
    }
  }
}

nlohmann::json ReportModel::reportParams() const {
  // One type goes alone; several each end in ";".
  std::string typeIds;
  // No list counts as an empty one and gives "". The ids "3" and "5" give "3;5;", while "3" alone
  // stays "3".
  const auto ids = pairtypeId_ ? *pairtypeId_ : TypeIds{};
  if (ids.size() == 1) {
    typeIds = ids.front();
  } else {
    for (const auto& id : ids) typeIds += id + ";";
  }
  std::string imgs;
  for (std::size_t i = 0; i < imageItems_.size(); ++i) {
    // The comma depends on the position, so a picture without a URL leaves an empty place: "a,,b".
    if (i > 0) imgs += ",";
    if (imageItems_[i] && imageItems_[i]->imageUrl()) imgs += *imageItems_[i]->imageUrl();
  }
  return {{"name", name_},         {"phone", phone_},
          {"schoolId", schooled_}, {"dormitoryAddr", dormitoryAddr_},
          {"roomAddr", roomAddr_}, {"addr", addr_},
          {"content", content_},   {"typeId", typeIds},
          {"imgs", imgs},          {"location", "repair_submit$value$"}};
}
