// ImageItemModel: one picture of a post or a record — its address. The
// forum's replies, the picked-image grid and the full-screen viewer share
// it, so it lives in the kit, below every subsystem that uses it.
//
// Ownership: shared (model()), held by the lists of the forms and posts.
// Thread: main.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class ImageItemModel : public TLModelOf<ImageItemModel> {
 public:
  using Text = std::optional<std::string>;

  // The picture's URL text; the value is copied in.
  const Text& imageUrl() const { return imageUrl_; }
  void setImageUrl(Text url) { imageUrl_ = std::move(url); }

  // A model of one address.
  static std::shared_ptr<ImageItemModel> itemWithUrl(std::string url);

  // "imageUrl" of a reply's picture; anything but a dictionary leaves the
  // model as it is.
  void setDataWithDic(const nlohmann::json& dic) override;

  std::vector<TLModelField> declaredFields() const override;

 private:
  Text imageUrl_;
};
