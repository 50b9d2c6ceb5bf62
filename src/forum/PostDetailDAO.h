// PostDetailDAO: a post with all its comments ("getPostInfo"). dataArr()
// holds the one PostInfoModel of the last good reply, and nothing after a
// refused one. A reply's post and comments are made where the reply is
// read, on a worker for a long one.
//
// Ownership: shared, owned by the post detail, its delegate (held weakly).
// Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forum/PostCallDAO.h"

class PostInfoModel;

inline constexpr const char* kGetPostInfoFunctionId = "getPostInfo";

class PostDetailDAO : public PostCallDAO {
 public:
  // The tag by the post's type: "talk_postInfo$value$" for "1" …
  static std::string locationForType(const std::string& postType);

  std::int64_t postId() const { return postId_; }
  void setPostId(std::int64_t id) { postId_ = id; }
  const std::string& PaySubmit() const { return paySubmit_; }
  void setPaySubmit(std::string tag) { paySubmit_ = std::move(tag); }

  void getPostInfo();
  std::shared_ptr<PostInfoModel> info() const;

 protected:
  void willReportAccepted(const nlohmann::json& reply) override;
  void willReportRefused() override;
  TLRequestSetup::ReplyRecordMaker replyRecordMaker() const override;

 private:
  std::int64_t postId_ = 0;
  std::string paySubmit_;
};
