// TLMapModel: one campus place of "getSchoolMapList": its id, district,
// name, place type, picture and coordinates.
//
// The reply's keys cross over, as the server sends them: "icon" is the
// pin's picture (imageUrl) and "imageUrl" a second address kept with the
// place (iconUrl) that nothing shows. The coordinates stay text ("lot",
// "lat"; a number arrives as its digits); their degrees (coordinate()) and
// where they stand on the map's projection (worldFraction()) are reckoned
// when the texts are set, where the reply is read, so pinning a hundred
// thousand places on the main thread reads no text and projects nothing. Integers take numbers or
// decimal text; an absent key or null gives 0. An element that is no dictionary leaves the record
// empty.
//
// A school may have a hundred thousand places, so a place is small: its
// five texts lie back to back in one block of their own, with their
// lengths (an absent text takes no room in it, an empty one a byte);
// nothing of the reply's element is kept beside the fields; and the record
// and its texts are cut from the places' own slabs (place_memory), which
// go back to the system as the places go.
//
// Ownership: shared (model(), modelWithDic()); held by MapDAO, the screens
// and the pins made for it. Thread: made where its reply is read (the
// global queue for a long reply), then main.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"
#include "platform/services/MapGeometry.h"

class TLMapModel : public TLModelOf<TLMapModel> {
 public:
  using Text = std::optional<std::string>;

  // Made in the places' own memory (place_memory), else as every model.
  static std::shared_ptr<TLMapModel> model();
  static std::shared_ptr<TLMapModel> modelWithDic(const nlohmann::json& dic);

  void setDataWithDic(const nlohmann::json& dic) override;

  std::int64_t itemId() const { return itemId_; }
  std::int64_t districtId() const { return districtId_; }
  void setDistrictId(std::int64_t v) { districtId_ = v; }
  Text name() const { return texts_.get(kName); }
  void setName(const Text& v) { texts_.set(kName, v); }
  Text imageUrl() const { return texts_.get(kImageUrl); }
  void setImageUrl(const Text& v) { texts_.set(kImageUrl, v); }
  Text longitude() const { return texts_.get(kLongitude); }
  void setLongitude(const Text& v);
  Text latitude() const { return texts_.get(kLatitude); }
  void setLatitude(const Text& v);
  std::int64_t typeId() const { return typeId_; }
  void setTypeId(std::int64_t v) { typeId_ = v; }
  Text iconUrl() const { return texts_.get(kIconUrl); }

  // (latitude, longitude) in degrees; an absent or non-numeric value reads 0.
  CLLocationCoordinate2D coordinate() const { return coordinate_; }
  // platform::mercator::worldFraction(coordinate()).
  CGPoint worldFraction() const { return worldFraction_; }

 private:
  enum Field : std::uint8_t { kName, kImageUrl, kLongitude, kLatitude, kIconUrl, kFields };

  // Up to kFields texts, each present or absent, in one block: a byte of
  // which are present, their lengths (seven bits a byte, the last byte of
  // each under 128), then their bytes back to back. No block when none is.
  class Texts {
   public:
    Text get(Field field) const;
    void set(Field field, const Text& text);
    // All at once: one block made.
    void setAll(const std::array<std::optional<std::string_view>, kFields>& texts);

   private:
    std::optional<std::string_view> view(Field field) const;

    struct Free {
      void operator()(char* bytes) const noexcept;
    };
    std::unique_ptr<char[], Free> block_;
  };

  void reckonCoordinate();
  void setCoordinate(CLLocationCoordinate2D coordinate);

  std::int64_t itemId_ = 0, districtId_ = 0, typeId_ = 0;
  CLLocationCoordinate2D coordinate_;
  // Where (0, 0) stands: the middle of the world.
  CGPoint worldFraction_{0.5, 0.5};
  Texts texts_;
};
