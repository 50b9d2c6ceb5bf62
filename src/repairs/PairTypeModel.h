// PairTypeModel: one repair type the server offers.
//
// Ownership: shared; held by the type request's list. Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class PairTypeModel : public TLModelOf<PairTypeModel> {
 public:
  void setDataWithDic(const nlohmann::json& dic) override;

  std::int64_t typeId() const { return typeId_; }
  const std::optional<std::string>& name() const { return name_; }

 private:
  std::int64_t typeId_ = 0;
  std::optional<std::string> name_;
};
