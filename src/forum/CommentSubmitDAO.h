// CommentSubmitDAO: sends one comment on a post ("commentSubmit") with the
// loading box "发送中..." in its delegate's view while the call runs.
//
// Ownership: shared, owned by the post detail, its delegate (held weakly).
// Thread: main.
#pragma once

#include <cstdint>
#include <string>

#include "forum/PostCallDAO.h"

inline constexpr const char* kCommentSubmitFunctionId = "commentSubmit";

class CommentSubmitDAO : public PostCallDAO {
 public:
  static constexpr const char* kSendingText = "发送中...";

  // The tag by the post's type: "talk_comment$value$" for "1" …
  static std::string locationForType(const std::string& postType);

  std::int64_t postId() const { return postId_; }
  void setPostId(std::int64_t id) { postId_ = id; }
  const std::string& content() const { return content_; }
  void setContent(std::string text) { content_ = std::move(text); }
  const std::string& PaySubmit() const { return paySubmit_; }
  void setPaySubmit(std::string tag) { paySubmit_ = std::move(tag); }

  void commentSubmit();

 private:
  std::int64_t postId_ = 0;
  std::string content_;
  std::string paySubmit_;
};
