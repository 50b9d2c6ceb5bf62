/*
 * Holds one place's record: ids, texts and a coordinate, with the record and its texts cut from
 * the place_memory slabs. The texts share one packed block, which setAll() writes and view()
 * decodes. A change to the longitude or latitude text reckons the coordinate again, and
 * setCoordinate() keeps the map's world fraction in step with it.
 */
#include "map/TLMapModel.h"

#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "map/PlaceMemory.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Text.h"

namespace {

// Absent text and values that are not finite give 0, so no NaN or infinity reaches the projection;
// the range of degrees is not checked.
double degreesOf(const std::optional<std::string_view>& text) {
  if (!text) return 0;
  const double value = platform::text::doubleValue(*text);
  return std::isfinite(value) ? value : 0;
}

}  // namespace

std::shared_ptr<TLMapModel> TLMapModel::model() {
  return place_memory::makeShared<TLMapModel>();
}

std::shared_ptr<TLMapModel> TLMapModel::modelWithDic(const nlohmann::json& dic) {
  auto made = model();
  made->initWithDic(dic);
  return made;
}

// The block comes from place_memory::allocate(), so it must go back there, not to delete.
void TLMapModel::Texts::Free::operator()(char* bytes) const noexcept {
  place_memory::deallocate(bytes);
}

TLMapModel::Text TLMapModel::Texts::get(Field field) const {
  const auto text = view(field);
  return text ? Text(std::string(*text)) : std::nullopt;
}

// The result points into the block and dies with it, so it must not be kept across set() or
// setAll().
std::optional<std::string_view> TLMapModel::Texts::view(Field field) const {
  if (!block_) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(block_.get());
  const unsigned present = bytes[0];
  if (!(present & (1u << field))) return std::nullopt;
  // All the lengths are passed before the first text begins, so the loop runs on after `field` is
  // found; `before` sums the texts ahead of it.
  std::size_t at = 1, before = 0, length = 0;
  for (int f = 0; f < kFields; ++f) {
    if (!(present & (1u << f))) continue;
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
      const unsigned char b = bytes[at++];
      n |= static_cast<std::size_t>(b & 0x7f) << shift;
      if (b < 0x80) break;
    }
    if (f < field) before += n;
    if (f == field) length = n;
  }
  return std::string_view(block_.get() + at + before, length);
}

// Packed texts cannot change in place: every call rebuilds the block, carrying the other fields
// over.
void TLMapModel::Texts::set(Field field, const Text& text) {
  std::array<std::optional<std::string_view>, kFields> all;
  for (int f = 0; f < kFields; ++f) all[f] = view(static_cast<Field>(f));
  all[field] = text ? std::optional<std::string_view>(*text) : std::nullopt;
  // The new block is made before the old one goes: the views read it.
  Texts made;
  made.setAll(all);
  block_ = std::move(made.block_);
}

// Layout: a byte of presence bits, the present fields' lengths in 7-bit groups, low group first,
// then the texts unseparated. Fields 0 and 2 with 3 and 200 bytes give 05, 03, C8 01 and 203 bytes
// of text, 207 in all; field 2 starts at 4 + 3 = 7.
void TLMapModel::Texts::setAll(const std::array<std::optional<std::string_view>, kFields>& texts) {
  unsigned present = 0;
  std::size_t size = 1;
  for (int f = 0; f < kFields; ++f) {
    if (!texts[f]) continue;
    present |= 1u << f;
    for (std::size_t n = texts[f]->size();; n >>= 7) {
      ++size;
      if (n < 0x80) break;
    }
    size += texts[f]->size();
  }
  if (!present) {
    block_.reset();
    return;
  }
  std::unique_ptr<char[], Free> block(static_cast<char*>(place_memory::allocate(size, 1)));
  auto* bytes = reinterpret_cast<unsigned char*>(block.get());
  std::size_t at = 0;
  bytes[at++] = static_cast<unsigned char>(present);
  for (const auto& text : texts) {
    if (!text) continue;
    for (std::size_t n = text->size();; n >>= 7) {
      bytes[at++] = static_cast<unsigned char>(n < 0x80 ? n : (n & 0x7f) | 0x80);
      if (n < 0x80) break;
    }
  }
  for (const auto& text : texts) {
    // An empty text keeps its bit and a zero length, so it still differs from an absent one.
    if (!text || text->empty()) continue;
    std::memcpy(block.get() + at, text->data(), text->size());
    at += text->size();
  }
  block_ = std::move(block);
}

void TLMapModel::setLongitude(const Text& v) {
  texts_.set(kLongitude, v);
  reckonCoordinate();
}

void TLMapModel::setLatitude(const Text& v) {
  texts_.set(kLatitude, v);
  reckonCoordinate();
}

void TLMapModel::reckonCoordinate() {
  const auto latitude = this->latitude(), longitude = this->longitude();
  setCoordinate({degreesOf(latitude), degreesOf(longitude)});
}

void TLMapModel::setCoordinate(CLLocationCoordinate2D coordinate) {
  coordinate_ = coordinate;
  worldFraction_ = platform::mercator::worldFraction(coordinate);
}

// Anything but an object leaves the record as it was; in an object, a missing key clears its
// field.
void TLMapModel::setDataWithDic(const nlohmann::json& dic) {
  if (!dic.is_object()) return;
  itemId_ = integerForKey(dic, "id").value_or(0);
  districtId_ = integerForKey(dic, "districtId").value_or(0);
  typeId_ = integerForKey(dic, "typeId").value_or(0);
  // Texts as they came, read in place; coordinates as the text they show.
  const auto text = [&](std::string_view key) -> std::optional<std::string_view> {
    const auto* value = platform::json::find(dic, key);
    if (!value || !value->is_string()) return std::nullopt;
    return std::string_view(value->get_ref<const std::string&>());
  };
  // These strings must outlive setAll(), which copies from views of them.
  std::optional<std::string> longitude = descriptionForKey(dic, "lot");
  std::optional<std::string> latitude = descriptionForKey(dic, "lat");
  const auto view = [](const std::optional<std::string>& s) {
    return s ? std::optional<std::string_view>(*s) : std::nullopt;
  };
  texts_.setAll({text("name"), text("icon"), view(longitude), view(latitude), text("imageUrl")});
  setCoordinate({degreesOf(view(latitude)), degreesOf(view(longitude))});
}
