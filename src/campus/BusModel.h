// BusModel: one campus bus notice of "busItems": its id (the list's sort
// key, the integer reading of "id"), title, the address of its picture
// ("detailUrl"), its HTML ("content"), "imageUrl", the server's time text
// ("serverTime", shown as it comes) and "author". A JSON null is absent; a
// value that is not a dictionary fills nothing.
//
// Ownership: shared (modelWithDic()); held by BusDAO and the rows.
// Thread: main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class BusModel : public TLModelOf<BusModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  std::int64_t busId() const { return busId_; }
  const Text& title() const { return title_; }
  const Text& detailUrl() const { return detailUrl_; }
  const Text& content() const { return content_; }
  const Text& imageUrl() const { return imageUrl_; }
  const Text& dateTime() const { return dateTime_; }
  const Text& author() const { return author_; }

 private:
  std::int64_t busId_ = 0;
  Text title_, detailUrl_, content_, imageUrl_, dateTime_, author_;
};
