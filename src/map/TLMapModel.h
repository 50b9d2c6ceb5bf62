// TLMapModel: one campus place of "getSchoolMapList": its id, district,
// name, place type, picture and coordinates.
//
// The reply's keys cross over, as the server sends them: "icon" is the
// pin's picture (imageUrl) and "imageUrl" a second address kept with the
// place (iconUrl) that nothing shows. The coordinates stay text ("lot",
// "lat"; a number arrives as its digits) and become degrees only where a
// pin is placed (coordinate()). Integers take numbers or decimal text; an
// absent key or null gives 0. An element that is no dictionary leaves the
// record empty.
//
// Ownership: shared (model(), modelWithDic()); held by MapDAO and the
// screens. Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"
#include "platform/services/MapGeometry.h"

class TLMapModel : public TLModelOf<TLMapModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  std::int64_t itemId() const { return itemId_; }
  std::int64_t districtId() const { return districtId_; }
  void setDistrictId(std::int64_t v) { districtId_ = v; }
  const Text& name() const { return name_; }
  void setName(Text v) { name_ = std::move(v); }
  const Text& imageUrl() const { return imageUrl_; }
  void setImageUrl(Text v) { imageUrl_ = std::move(v); }
  const Text& longitude() const { return longitude_; }
  void setLongitude(Text v) { longitude_ = std::move(v); }
  const Text& latitude() const { return latitude_; }
  void setLatitude(Text v) { latitude_ = std::move(v); }
  std::int64_t typeId() const { return typeId_; }
  void setTypeId(std::int64_t v) { typeId_ = v; }
  const Text& iconUrl() const { return iconUrl_; }

  // (latitude, longitude) in degrees; an absent or non-numeric value reads 0.
  CLLocationCoordinate2D coordinate() const;

 private:
  std::int64_t itemId_ = 0, districtId_ = 0, typeId_ = 0;
  Text name_, imageUrl_, longitude_, latitude_, iconUrl_;
};
