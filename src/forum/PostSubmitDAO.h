// PostSubmitDAO: a new post ("postAddSubmit") or an edit of one's own
// ("postEditSubmit"), built from the editor's PostsModel, with a HUD over
// the key window while the call runs ("发布中..." / "提交中..."). An edit
// carries no "location"; a new post carries PaySubmit only for the talk
// board ("1") and the job board ("2").
//
// Ownership: shared, owned by the post editor, its delegate (held weakly).
// Thread: main.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "forum/PostCallDAO.h"

class PostsModel;

inline constexpr const char* kPostAddSubmitFunctionId = "postAddSubmit";
inline constexpr const char* kPostEditSubmitFunctionId = "postEditSubmit";

class PostSubmitDAO : public PostCallDAO {
 public:
  static constexpr const char* kAddingText = "发布中...";
  static constexpr const char* kEditingText = "提交中...";

  // "talk_postSubmit$value$" for "1", "job_postSubmit$value$" for "2", else none.
  static std::optional<std::string> locationForType(const std::string& postType);
  // [{"url": …}] of the record's pictures, in order.
  static nlohmann::json imageItemsParam(const PostsModel& post);

  const std::string& PaySubmit() const { return paySubmit_; }
  void setPaySubmit(std::string tag) { paySubmit_ = std::move(tag); }

  void postAddSubmit(const PostsModel& post);
  void postEditSubmit(const PostsModel& post);

 private:
  std::string paySubmit_;
};
