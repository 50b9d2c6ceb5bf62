// EAdviceModel: one advice text of an area ("getAdviceList"): the goods
// shop rolls them, the bath-card hub and the repair list take the first
// one's text as the address of their advertisement picture. A JSON null
// counts as absent.
//
// Ownership: shared (modelWithDic()), held by GetAdviceListDAO's list.
// Thread: main.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class EAdviceModel : public TLModelOf<EAdviceModel> {
 public:
  using Text = std::optional<std::string>;

  const Text& adviceId() const { return adviceId_; }      // "id"
  const Text& adviceText() const { return adviceText_; }  // "text"
  const Text& adviceFlag() const { return adviceFlag_; }  // "flag"

  void setDataWithDic(const nlohmann::json& dic) override;

 private:
  Text adviceId_, adviceText_, adviceFlag_;
};
