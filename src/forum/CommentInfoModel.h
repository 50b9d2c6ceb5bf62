// CommentInfoModel: one comment of a post, as the post detail lists it. Its
// content may hold the server's emoji keys, which the comment view draws
// as pictures.
//
// Ownership: shared; owned by the PostInfoModel of the detail's reply.
// Thread: made with that reply's model, then used on main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class CommentInfoModel : public TLModelOf<CommentInfoModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  std::int64_t commentId() const { return commentId_; }
  const Text& content() const { return content_; }
  const Text& authorNickName() const { return authorNickName_; }
  const Text& authorIcon() const { return authorIcon_; }
  const Text& dateTime() const { return dateTime_; }

 private:
  std::int64_t commentId_ = 0;
  Text content_, authorNickName_, authorIcon_, dateTime_;
};
