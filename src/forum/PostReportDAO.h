// PostReportDAO: reports another user's post ("reportPost").
//
// Ownership: shared, owned by the job board, its delegate (held weakly).
// Thread: main.
#pragma once

#include <cstdint>
#include <string>

#include "forum/PostCallDAO.h"

inline constexpr const char* kReportPostFunctionId = "reportPost";

class PostReportDAO : public PostCallDAO {
 public:
  // "talk_reportPost$value$" for "1", "job_reportPost$value$" for "2".
  static std::string locationForType(const std::string& postType);

  std::int64_t postId() const { return postId_; }
  void setPostId(std::int64_t id) { postId_ = id; }
  const std::string& PaySubmit() const { return paySubmit_; }
  void setPaySubmit(std::string tag) { paySubmit_ = std::move(tag); }
  void reportPost();

 private:
  std::int64_t postId_ = 0;
  std::string paySubmit_;
};
