// NSDictionary: a JSON dictionary as a shared object, for the places that
// pass a dictionary where an object goes (a notification's object, which
// the notification centre types as NSObject). The value is fixed when made.
//
// Ownership: shared (make_shared); immutable, so any thread may read it.
#pragma once

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSObject.h"

class NSDictionary : public NSObject {
 public:
  // Anything that is not a JSON object is kept as an empty dictionary.
  explicit NSDictionary(const nlohmann::json& value);
  ~NSDictionary() override;

  const nlohmann::json& value() const { return *value_; }

  // The dictionary an object carries: its value when it is an NSDictionary,
  // else none (null).
  static const nlohmann::json* valueOf(const std::shared_ptr<NSObject>& object);

 private:
  std::unique_ptr<const nlohmann::json> value_;
};
