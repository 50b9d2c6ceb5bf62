/*
 * Turns a home grid entry into a JSON object for storage and back. Writing and reading share the
 * same four keys, so an entry survives the round trip with its absent fields still absent.
 */
#include "account/TLHomePageItemModel.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace {

constexpr const char* kItemNameKey = "itemName";
constexpr const char* kItemImgUrlKey = "itemImgUrl";
constexpr const char* kPlaceHolderKey = "placeHolder";
constexpr const char* kItemIdKey = "itemId";

}  // namespace

// All four parameters have one type, so swapped arguments still compile: the id comes second here,
// although it is set last.
std::shared_ptr<TLHomePageItemModel> TLHomePageItemModel::itemWith(Text name, Text itemId,
                                                                   Text imgUrl, Text placeHolder) {
  auto item = model();
  item->setItemName(std::move(name));
  item->setItemImgUrl(std::move(imgUrl));
  item->setPlaceHolder(std::move(placeHolder));
  item->setItemId(std::move(itemId));
  return item;
}

nlohmann::json TLHomePageItemModel::encodeWithCoder() const {
  // Absent fields are left out: the defaults store refuses a null, and an
  // empty text would read back as a value the entry never had.
  nlohmann::json archive = nlohmann::json::object();
  // Tests presence, not length: a field set to "" is written as "".
  const auto put = [&archive](const char* key, const Text& value) {
    if (value) archive[key] = *value;
  };
  put(kItemNameKey, itemName_);
  put(kItemImgUrlKey, itemImgUrl_);
  put(kPlaceHolderKey, placeHolder_);
  put(kItemIdKey, itemId_);
  return archive;
}

std::shared_ptr<TLHomePageItemModel> TLHomePageItemModel::initWithCoder(
    const nlohmann::json& archive) {
  // {} passes and gives an entry with four absent fields; an array or a JSON null gives no entry.
  if (!archive.is_object()) return nullptr;
  auto item = model();
  item->setItemName(textForKey(archive, kItemNameKey));
  item->setItemImgUrl(textForKey(archive, kItemImgUrlKey));
  item->setPlaceHolder(textForKey(archive, kPlaceHolderKey));
  item->setItemId(textForKey(archive, kItemIdKey));
  return item;
}
