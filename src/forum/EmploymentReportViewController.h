// EmploymentReportViewController: the post editor, for a new post
// ("发布帖子") or an edit of one's own ("编辑帖子"): a title of at most 30
// and a content of at most 500 UTF-16 units (cut while typed, never inside
// a character, with a 1-second HUD), up to three photos attached through
// the kit's photo attach, and "发布". After "发布成功" has shown its 2
// seconds the lists are told ("kPostList_Notification_Update"), the editor
// closes and the caller's refresh block runs once.
//
// The editor works on copies: the grid holds its own list and nothing is
// written into the list's record, so a left or failed edit changes nothing
// a list shows; the list reloads after a success. An edit keeps the post on
// its own board (the record's type when it is "1" or "2").
//
// Ownership: shared, pushed by a list; it owns its request object (its
// delegate, held weakly), its photo attach and its views. Observations end
// when it goes. Thread: main.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "ui/AddImageView.h"

class KeyboardAvoidingScrollView;
class PostSubmitDAO;
class PostsModel;
class TLPhotoAttach;
class TLPlaceholderTextView;
class TLTextField;
class UIButton;

class EmploymentReportViewController : public TLSubViewController,
                                       public DAODelegate,
                                       public AddImageViewDelegate,
                                       public UITextFieldDelegate,
                                       public UITextViewDelegate {
 public:
  static constexpr const char* kNewTitle = "发布帖子";
  static constexpr const char* kEditTitle = "编辑帖子";
  static constexpr const char* kTitlePlaceholder = "起个好听点的标题吧";
  static constexpr const char* kContentPlaceholder = "请输入内容，最多不能超过500字！";
  static constexpr const char* kSubmitTitle = "发布";
  // "发布" lies this far under the photo grid.
  static constexpr CGFloat kSubmitGap = 6;
  static constexpr CGFloat kSubmitHeight = 40;
  static constexpr std::size_t kTitleLimit = 30;
  static constexpr std::size_t kContentLimit = 500;
  static constexpr const char* kOverLimit = "您的输入已经超过字符限制";
  static constexpr double kOverLimitSeconds = 1.0;
  static constexpr const char* kEmptyPost = "不能发表空帖子哦";
  static constexpr const char* kTitleTooLong = "您的标题不能超过30个字";
  static constexpr const char* kContentTooLong = "您的内容不能超过500个字";
  static constexpr const char* kPosted = "发布成功";
  static constexpr const char* kPostFailed = "发布失败";
  // The upload's name: only this screen's uploads come back here.
  static constexpr const char* kUploadViewName = "EmploymentReportViewController";

  ~EmploymentReportViewController() override;

  void sendRefreshCallbackFunctionBlock(std::function<void()> block) {
    refreshBlock_ = std::move(block);
  }
  const std::shared_ptr<PostsModel>& model() const { return model_; }
  void setModel(std::shared_ptr<PostsModel> model) { model_ = std::move(model); }
  bool editPost() const { return editPost_; }
  void setEditPost(bool edit) { editPost_ = edit; }
  std::int64_t postType() const { return postType_; }
  void setPostType(std::int64_t type) { postType_ = type; }

  void viewDidLoad() override;
  void submitAction();
  void hideKeyBoard();

  const std::shared_ptr<TLTextField>& titleField() const { return titleField_; }
  const std::shared_ptr<TLPlaceholderTextView>& contentField() const { return contentField_; }
  const std::shared_ptr<AddImageView>& imageGrid() const { return imageGrid_; }
  const std::shared_ptr<UIButton>& submitButton() const { return submitButton_; }
  const std::shared_ptr<TLPhotoAttach>& photoAttach() const { return photoAttach_; }

  // --- delegates ---
  void addBtnTapped() override;
  std::optional<bool> textFieldShouldReturn(UITextField& field) override;
  void textViewDidChange(UITextView& textView) override;
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void dismissLoadedSuccessView() override;
  void dismissLoadedFailedView() override;

 private:
  void setupUI();
  void initNotify();
  void initData();
  void titleChanged();
  // The board an edit or a new post goes to.
  std::string boardType() const;

  std::function<void()> refreshBlock_;
  std::shared_ptr<PostsModel> model_;
  bool editPost_ = false;
  std::int64_t postType_ = 1;
  bool submitted_ = false;
  std::shared_ptr<PostSubmitDAO> submitDAO_;
  std::shared_ptr<TLPhotoAttach> photoAttach_;
  std::shared_ptr<KeyboardAvoidingScrollView> scrollView_;
  std::shared_ptr<TLTextField> titleField_;
  std::shared_ptr<TLPlaceholderTextView> contentField_;
  std::shared_ptr<AddImageView> imageGrid_;
  std::shared_ptr<UIButton> submitButton_;
};
