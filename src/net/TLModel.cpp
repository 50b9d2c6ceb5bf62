/*
 * Holds the shared behaviour of reply models: filling from a dictionary through two overridable
 * steps, a list of child objects, an optional dictionary kept whole, and field-by-field updating.
 * The static readers turn dictionary entries into optionals, so an absent key yields no value.
 */
#include "net/TLModel.h"

#include <typeinfo>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSONValue.h"

TLModel::TLModel() = default;
TLModel::~TLModel() = default;

void TLModel::initWithDic(const nlohmann::json& dic) {
  // Base data is read first, so setDataWithDic() may rely on it or overwrite it.
  setBaseDataWithDic(dic);
  setDataWithDic(dic);
}

void TLModel::setBaseDataWithDic(const nlohmann::json&) {}
void TLModel::setDataWithDic(const nlohmann::json&) {}

void TLModel::addItem(std::shared_ptr<NSObject> item) {
  elements_.push_back(std::move(item));
}

void TLModel::addItems(const Items& items) {
  elements_.insert(elements_.end(), items.begin(), items.end());
}

const nlohmann::json& TLModel::objDic() const {
  static const nlohmann::json kEmpty = nlohmann::json::object();
  // The reference to a kept dictionary ends at the next setObjDic(), which replaces the object.
  return objDic_ ? *objDic_ : kEmpty;
}

void TLModel::setObjDic(const nlohmann::json& dic) {
  // Made when first set: a reply of thousands of rows makes as many models,
  // few of which ever keep a dictionary.
  objDic_ = std::make_unique<nlohmann::json>(dic.is_object() ? dic : nlohmann::json::object());
}

void TLModel::updateWithModel(const TLModel& other) {
  // Classes must match exactly, since the copiers made by field() cast both models without
  // checking.
  if (typeid(*this) != typeid(other)) return;
  for (const auto& entry : declaredFields()) {
    if (!entry.readOnly && entry.copy) entry.copy(*this, other);
  }
}

std::optional<std::string> TLModel::textForKey(const nlohmann::json& dic, std::string_view key) {
  const auto* value = platform::json::find(dic, key);
  // Only strings pass: the number 5 gives nothing here, while descriptionForKey() turns it into
  // text.
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<std::string> TLModel::descriptionForKey(const nlohmann::json& dic,
                                                      std::string_view key) {
  const auto* value = platform::json::find(dic, key);
  if (!value || value->is_null()) return std::nullopt;
  return platform::json::description(*value);
}

std::optional<long long> TLModel::integerForKey(const nlohmann::json& dic, std::string_view key) {
  const auto* value = platform::json::find(dic, key);
  if (!value || value->is_null()) return std::nullopt;
  return platform::json::integerValue(*value);
}
