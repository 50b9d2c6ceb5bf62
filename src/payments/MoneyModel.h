// MoneyModel: one amount tile of the wallet recharge screen: the amount in
// whole yuan as shown ("30", no currency sign) and whether it is chosen
// (selectState 0) or not (1).
//
// Ownership: shared (model()), held by the recharge screen and the tile
// showing it. Thread: main.
#pragma once

#include <cstdint>
#include <string>

#include "net/TLModel.h"

class MoneyModel : public TLModelOf<MoneyModel> {
 public:
  static constexpr std::int32_t kChosen = 0;
  static constexpr std::int32_t kNotChosen = 1;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  std::int32_t selectState() const { return selectState_; }
  void setSelectState(std::int32_t state) { selectState_ = state; }

 private:
  std::string name_;
  std::int32_t selectState_ = kNotChosen;
};
