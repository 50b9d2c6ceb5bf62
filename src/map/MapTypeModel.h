// MapTypeModel: one place type of "getMapTypeList": its id (a place's
// typeId), its name (the grid's caption, the place map's title) and its
// icon ("icon"). Integers take numbers or decimal text; null gives 0; an
// element that is no dictionary leaves the record empty.
//
// Ownership: shared (model(), modelWithDic()); held by MapTypeDAO and the
// place-type grid. Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class MapTypeModel : public TLModelOf<MapTypeModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  std::int64_t itemId() const { return itemId_; }
  void setItemId(std::int64_t v) { itemId_ = v; }
  const Text& name() const { return name_; }
  void setName(Text v) { name_ = std::move(v); }
  const Text& imageUrl() const { return imageUrl_; }
  void setImageUrl(Text v) { imageUrl_ = std::move(v); }

 private:
  std::int64_t itemId_ = 0;
  Text name_, imageUrl_;
};
