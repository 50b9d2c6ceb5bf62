/*
 * Wraps a JSON object, copied when made, as an NSObject; valueOf gets it back by a dynamic cast,
 * so a null pointer or another type gives null.
 */
#include "platform/foundation/NSDictionary.h"

#include <nlohmann/json.hpp>

NSDictionary::NSDictionary(const nlohmann::json& value)
    : value_(std::make_unique<const nlohmann::json>(value.is_object() ? value
                                                                      : nlohmann::json::object())) {
}

NSDictionary::~NSDictionary() = default;

const nlohmann::json* NSDictionary::valueOf(const std::shared_ptr<NSObject>& object) {
  const auto* dictionary = dynamic_cast<const NSDictionary*>(object.get());
  return dictionary ? &dictionary->value() : nullptr;
}
