// PostDetailDAO: a post with all its comments ("getPostInfo"). dataArr()
// holds the one PostInfoModel of the last good reply, and nothing after a
// refused one. A reply's post and comments are made where the reply is
// read, on a worker for a long one, and with them each comment's row
// height as the row estimate set for the call guesses it: a list of ten
// thousand comments then takes its heights ready instead of walking every
// comment's text on the main thread.
//
// Ownership: shared, owned by the post detail, its delegate (held weakly).
// Thread: main; the row estimate runs where the reply is read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forum/PostCallDAO.h"
#include "platform/graphics/Geometry.h"

class CommentInfoModel;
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

  // A comment's row height before the row is shown. It reads nothing but
  // the comment it is given (a worker runs it); the one set when a call
  // starts is the one its reply's rows are guessed by.
  using RowEstimate = std::function<CGFloat(const CommentInfoModel&)>;
  void setRowEstimate(RowEstimate estimate) { rowEstimate_ = std::move(estimate); }

  void getPostInfo();
  std::shared_ptr<PostInfoModel> info() const;
  // The guessed height of each of info()'s comments, in order; empty when
  // the call had no estimate, or its reply was not read through the record.
  const std::vector<CGFloat>& estimatedRowHeights() const { return estimatedRowHeights_; }

 protected:
  void willReportAccepted(const nlohmann::json& reply) override;
  void willReportRefused() override;
  TLRequestSetup::ReplyRecordMaker replyRecordMaker() const override;

 private:
  // What a good reply is read into, where it is read.
  struct Reply {
    std::shared_ptr<PostInfoModel> info;
    std::vector<CGFloat> rowHeights;
  };

  std::int64_t postId_ = 0;
  std::string paySubmit_;
  RowEstimate rowEstimate_;
  std::vector<CGFloat> estimatedRowHeights_;
};
