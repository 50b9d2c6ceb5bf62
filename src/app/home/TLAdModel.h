// TLAdModel: one home-page banner, read from one element of the banner
// list's "schoolItems". A JSON null counts as absent; a model made from no
// dictionary has every field absent. TLAdList is the banner list the banner
// request fills and the carousel shows; it is shared so that its holders can
// tell a refilled list (the same object) from a new one.
//
// Ownership: shared (modelWithDic()), held by the banner list. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class TLAdModel : public TLModelOf<TLAdModel> {
 public:
  using Text = std::optional<std::string>;

  // "imgUrl": the banner picture.
  const Text& adImgUrl() const { return adImgUrl_; }
  // "id": sent back when the banner is opened.
  const Text& adId() const { return adId_; }
  // "title": the detail page's title.
  const Text& title() const { return title_; }
  // "detailUrl": the detail page's address.
  const Text& detailUrl() const { return detailUrl_; }
  // "content": the detail page's HTML, used when there is no address.
  const Text& content() const { return content_; }

  void setDataWithDic(const nlohmann::json& dic) override;

 private:
  Text adImgUrl_, adId_, title_, detailUrl_, content_;
};

using TLAdList = std::vector<std::shared_ptr<TLAdModel>>;
