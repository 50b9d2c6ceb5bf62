// PostDeleteDAO: deletes one of the user's own posts ("deletePost").
//
// Ownership: shared, owned by a post list, its delegate (held weakly).
// Thread: main.
#pragma once

#include <cstdint>

#include "forum/PostCallDAO.h"

inline constexpr const char* kDeletePostFunctionId = "deletePost";
inline constexpr const char* kDeletePostLocation = "myPost_deletePost$value$";

class PostDeleteDAO : public PostCallDAO {
 public:
  std::int64_t postId() const { return postId_; }
  void setPostId(std::int64_t id) { postId_ = id; }
  void deletePost();

 private:
  std::int64_t postId_ = 0;
};
