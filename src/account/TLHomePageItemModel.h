// TLHomePageItemModel: one entry of the home grid (or, made from a
// discovery group, a candidate entry). Entries are matched, added, removed
// and opened by itemName, never by itemId; the closing "添加更多" entry has
// the id "kAddMoreType". Made empty with model() and filled in code.
//
// The archive is a JSON object holding only the fields that are present, so
// an absent field stays absent (no null, no empty text) and the defaults
// store, which holds no null, accepts it.
//
// Ownership: shared (model()), held by the grid and the stored-list readers.
// Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

inline constexpr const char* kAddMoreItemId = "kAddMoreType";
inline constexpr const char* kAddMoreItemName = "添加更多";

class TLHomePageItemModel : public TLModelOf<TLHomePageItemModel> {
 public:
  using Text = std::optional<std::string>;

  const Text& itemId() const { return itemId_; }
  void setItemId(Text v) { itemId_ = std::move(v); }
  const Text& itemImgUrl() const { return itemImgUrl_; }
  void setItemImgUrl(Text v) { itemImgUrl_ = std::move(v); }
  // The built-in icon's name, also the placeholder while itemImgUrl loads.
  const Text& placeHolder() const { return placeHolder_; }
  void setPlaceHolder(Text v) { placeHolder_ = std::move(v); }
  const Text& itemName() const { return itemName_; }
  void setItemName(Text v) { itemName_ = std::move(v); }

  // An entry made of its four fields.
  static std::shared_ptr<TLHomePageItemModel> itemWith(Text name, Text itemId, Text imgUrl,
                                                       Text placeHolder);

  // The archive: a JSON object with "itemName", "itemImgUrl", "placeHolder"
  // and "itemId", each only when present.
  nlohmann::json encodeWithCoder() const;
  // None when `archive` is not an object; a field of another kind than text
  // is read as absent.
  static std::shared_ptr<TLHomePageItemModel> initWithCoder(const nlohmann::json& archive);

 private:
  Text itemId_, itemImgUrl_, placeHolder_, itemName_;
};
