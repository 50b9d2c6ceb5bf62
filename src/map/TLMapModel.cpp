#include "map/TLMapModel.h"

#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "map/PlaceMemory.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Text.h"

namespace {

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

void TLMapModel::Texts::Free::operator()(char* bytes) const noexcept {
  place_memory::deallocate(bytes);
}

TLMapModel::Text TLMapModel::Texts::get(Field field) const {
  if (!(present_ & (1u << field))) return std::nullopt;
  return std::string(view(field));
}

std::string_view TLMapModel::Texts::view(Field field) const {
  const std::uint32_t begin = field == 0 ? 0 : ends_[field - 1];
  return {bytes_.get() + begin, ends_[field] - begin};
}

void TLMapModel::Texts::set(Field field, const Text& text) {
  std::array<std::optional<std::string_view>, kFields> all;
  for (int f = 0; f < kFields; ++f) {
    if (present_ & (1u << f)) all[f] = view(static_cast<Field>(f));
  }
  all[field] = text ? std::optional<std::string_view>(*text) : std::nullopt;
  // The new block is made before the old one goes: the views read it.
  Texts made;
  made.setAll(all);
  *this = std::move(made);
}

void TLMapModel::Texts::setAll(const std::array<std::optional<std::string_view>, kFields>& texts) {
  std::size_t total = 0;
  for (const auto& text : texts) total += text ? text->size() : 0;
  std::unique_ptr<char[], Free> bytes(total ? static_cast<char*>(place_memory::allocate(total, 1))
                                            : nullptr);
  std::uint32_t end = 0;
  std::uint8_t present = 0;
  for (int f = 0; f < kFields; ++f) {
    if (const auto& text = texts[f]) {
      if (!text->empty()) std::memcpy(bytes.get() + end, text->data(), text->size());
      end += static_cast<std::uint32_t>(text->size());
      present |= static_cast<std::uint8_t>(1u << f);
    }
    ends_[f] = end;
  }
  bytes_ = std::move(bytes);
  present_ = present;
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
  coordinate_ = {degreesOf(latitude), degreesOf(longitude)};
}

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
  std::optional<std::string> longitude = descriptionForKey(dic, "lot");
  std::optional<std::string> latitude = descriptionForKey(dic, "lat");
  const auto view = [](const std::optional<std::string>& s) {
    return s ? std::optional<std::string_view>(*s) : std::nullopt;
  };
  texts_.setAll({text("name"), text("icon"), view(longitude), view(latitude), text("imageUrl")});
  coordinate_ = {degreesOf(view(latitude)), degreesOf(view(longitude))};
}
