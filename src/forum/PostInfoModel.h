// PostInfoModel: the reply to the post-detail request: the post's texts as
// the server has them now and its comments in reply order. "imageItems"
// stays the reply's own list, unconverted.
//
// Ownership: shared; held by the PostDetailDAO that read it. Thread: made
// where its reply is read (a worker for a long one), then used on main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class CommentInfoModel;

class PostInfoModel : public TLModelOf<PostInfoModel> {
 public:
  using Text = std::optional<std::string>;

  void setDataWithDic(const nlohmann::json& dic) override;

  const Text& content() const { return content_; }
  const Text& title() const { return title_; }
  const Text& authorNickName() const { return authorNickName_; }
  const Text& authorIcon() const { return authorIcon_; }
  const Text& imageTag() const { return imageTag_; }
  // The reply's list as it came; null when absent.
  const nlohmann::json& imageItems() const;
  std::int64_t commentTotal() const { return commentTotal_; }
  const std::vector<std::shared_ptr<CommentInfoModel>>& commentItems() const {
    return commentItems_;
  }

 private:
  Text content_, title_, authorNickName_, authorIcon_, imageTag_;
  std::shared_ptr<const nlohmann::json> imageItems_;
  std::int64_t commentTotal_ = 0;
  std::vector<std::shared_ptr<CommentInfoModel>> commentItems_;
};
