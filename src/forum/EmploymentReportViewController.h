// EmploymentReportViewController: the post editor as the lists open it, for
// a new post ("发布帖子") or an edit of one's own ("编辑帖子"). For now a
// stand-in that keeps what the list hands it: the post, the board and the
// block that refreshes the list after a post is sent.
//
// Ownership: shared, pushed by a list. Thread: main.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/base/TLSubViewController.h"

class PostsModel;

class EmploymentReportViewController : public TLSubViewController {
 public:
  static constexpr const char* kNewTitle = "发布帖子";
  static constexpr const char* kEditTitle = "编辑帖子";

  void viewDidLoad() override;

  void sendRefreshCallbackFunctionBlock(std::function<void()> block) {
    refreshBlock_ = std::move(block);
  }
  const std::shared_ptr<PostsModel>& model() const { return model_; }
  void setModel(std::shared_ptr<PostsModel> model) { model_ = std::move(model); }
  bool editPost() const { return editPost_; }
  void setEditPost(bool edit) { editPost_ = edit; }
  std::int64_t postType() const { return postType_; }
  void setPostType(std::int64_t type) { postType_ = type; }

 private:
  std::function<void()> refreshBlock_;
  std::shared_ptr<PostsModel> model_;
  bool editPost_ = false;
  std::int64_t postType_ = 1;
};
