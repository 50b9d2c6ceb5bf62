// GroupModel: one service group of the discovery page, one of the nine
// built-in groups or read from one element of "getDiscoveryList"'s "items".
// Only a dictionary fills it; a JSON null counts as absent. Groups and home
// entries are matched by name: three built-in groups share the id "1".
//
// Ownership: shared (model(), modelWithDic()), held by FoundDAO. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class GroupModel : public TLModelOf<GroupModel> {
 public:
  using Text = std::optional<std::string>;

  // "id", as the decimal text of its integer value.
  const Text& groupId() const { return groupId_; }
  // "title".
  const Text& name() const { return name_; }
  // "content": the one-line description.
  const Text& content() const { return content_; }
  // "icon".
  const Text& imgUrl() const { return imgUrl_; }
  // The built-in icon's name (set in code).
  const Text& placeHolderImg() const { return placeHolderImg_; }
  void setPlaceHolderImg(Text name) { placeHolderImg_ = std::move(name); }

  void setDataWithDic(const nlohmann::json& dic) override;
  // Whether the dictionary it was made from was one.
  bool isRecord() const { return isRecord_; }

  // The nine groups the page lists, in order.
  static std::vector<std::shared_ptr<GroupModel>> builtInGroups();

 private:
  Text groupId_, name_, content_, imgUrl_, placeHolderImg_;
  bool isRecord_ = false;
};
