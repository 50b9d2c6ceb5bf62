// EmploymentDetailViewController: the post detail as the lists open it. For
// now a stand-in that shows the list's title in its bar and keeps the post
// it was given, so the lists' road can be walked before the detail exists.
//
// Ownership: shared, pushed by a list; it holds the list's own record.
// Thread: main.
#pragma once

#include <memory>
#include <string>

#include "app/base/TLSubViewController.h"

class PostsModel;

class EmploymentDetailViewController : public TLSubViewController {
 public:
  void viewDidLoad() override;

  const std::shared_ptr<PostsModel>& model() const { return model_; }
  void setModel(std::shared_ptr<PostsModel> model) { model_ = std::move(model); }
  const std::string& cusTitle() const { return cusTitle_; }
  void setCusTitle(std::string title) { cusTitle_ = std::move(title); }

 private:
  std::shared_ptr<PostsModel> model_;
  std::string cusTitle_;
};
