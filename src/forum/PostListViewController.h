// PostListViewController: the three post lists in one implementation: the
// talk board (EmploymentViewController, a like on every row), the job board
// (EmploymentOtherViewController, report or delete through a sheet) and
// one's own posts (MypostsViewController, delete at once or like). Posts
// come ten at a time with pull-down and load-more; a row opens the detail,
// a picture the full-screen viewer, "发帖" and edit the editor.
//
// Replies and notifications are applied by post id, never by the row last
// touched: the list may have reloaded meanwhile, or another list may be
// open under it. Row heights are measured once per post on the sample
// header and kept until the post's texts or pictures change or page 1
// replaces the list.
//
// Likes on this device are kept under "zanIdSave" as ids joined by ",",
// whoever is logged in.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its list, its request objects and the sample header; all refer to it
// weakly. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "base/screens/TLPostListScreen.h"
#include "forum/PostsCell.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UIActionSheet.h"
#include "ui/TLTableView.h"

class PostDeleteDAO;
class PostInfoView;
class PostReportDAO;
class PostsDAO;
class PostsModel;
class UIButton;
class ZanDAO;

// Posted by the editor after a post is sent or edited (no payload).
inline constexpr const char* kPostListUpdateNotification = "kPostList_Notification_Update";
// Posted by the detail with a post's comment count: userInfo
// {"postId": id, "commentNum": n}.
inline constexpr const char* kPostListCommentNotification = "kPostList_Comment_Notification_Update";
inline constexpr const char* kZanIdSaveKey = "zanIdSave";

class PostListViewController : public TLSubViewController,
                               public TLPostListScreen,
                               public UITableViewDataSource,
                               public TLTableViewDelegate,
                               public PostsCellDelegate,
                               public DAODelegate,
                               public UIActionSheetDelegate {
 public:
  enum class Kind { Talk, Job, Mine };

  static constexpr const char* kJobTitle = "就业兼职";
  static constexpr const char* kWriteTitle = "发帖";
  static constexpr const char* kJobWriteTitle = "去发帖";
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kReportTitle = "举报";

  explicit PostListViewController(Kind kind);
  ~PostListViewController() override;

  // The liked ids stored on this device, in the order they were liked.
  static std::vector<std::string> likedIds();

  void setCusTitle(const std::string& title) override { cusTitle_ = title; }
  void setShowRightBtn(bool show) override { showRightBtn_ = show; }
  void setPostType(int type) override { postType_ = type; }
  const std::string& cusTitle() const { return cusTitle_; }
  bool showRightBtn() const { return showRightBtn_; }
  std::int64_t postType() const { return postType_; }
  Kind kind() const { return kind_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void loadData();
  void reportAction();

  const std::shared_ptr<TLTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<PostsDAO>& postsDAO() const { return postsDAO_; }
  bool needRefresh() const { return needRefresh_; }
  // How many row heights were measured on the sample header so far.
  std::size_t heightMeasurements() const { return heightMeasurements_; }

  // --- the list ---
  int numberOfSectionsInTableView(UITableView&) override { return 1; }
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;
  void didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) override;
  bool tableViewRefresh(TLTableView&) override;
  bool tableViewFetchMoreData(TLTableView&) override;

  // --- the rows ---
  void didCommentButtonTappedWithIndexPath(PostsCell&, const NSIndexPath& path) override;
  void didMoreButtonTapedWithIndexPath(PostsCell& cell, const NSIndexPath& path) override;
  void didEditButtonTapedWithIndexPath(PostsCell&, const NSIndexPath& path) override;
  void didTapHeadImgWithIndexPath(PostsCell&, const NSIndexPath& path) override;
  void didTapCoverImgWithIndexPath(PostsCell&, const NSIndexPath& path) override;
  void didTapCoverImgWithIndexPath(PostsCell&, const NSIndexPath& path,
                                   std::int64_t index) override;

  // --- the requests and the sheet ---
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void clickedButtonAtIndex(UIActionSheet& sheet, int buttonIndex) override;

 private:
  struct CachedHeight {
    std::int64_t postId;
    std::string title, content, imageTag;
    std::size_t pictures;
    CGFloat height;
  };

  std::shared_ptr<PostsModel> postAt(const NSIndexPath& path) const;
  std::optional<NSIndexPath> rowOfPost(std::int64_t postId) const;
  bool isOwn(const PostsModel& post) const;
  void openDetail(const NSIndexPath& path);
  void openEditor(const std::shared_ptr<PostsModel>& post);
  void toggleLike(const PostsModel& post, bool liked);
  void deletePost(const PostsModel& post);
  void reportPost(const PostsModel& post);
  void likeDidFinish();
  void commentCountChanged(const nlohmann::json& userInfo);
  // A pull-down by code; pending until the list request reports.
  void pullDown();

  Kind kind_;
  std::string cusTitle_;
  bool showRightBtn_ = true;
  std::int64_t postType_ = 1;
  bool needRefresh_ = false;
  bool pullPending_ = false;
  std::shared_ptr<TLTableView> tableView_;
  std::shared_ptr<PostInfoView> sampleInfoV_;
  std::shared_ptr<UIButton> writeButton_;
  std::shared_ptr<PostsDAO> postsDAO_;
  std::shared_ptr<PostDeleteDAO> deletaDAO_;
  std::shared_ptr<PostReportDAO> reportDAO_;
  std::shared_ptr<ZanDAO> zanDAO_;
  std::optional<NSIndexPath> selectedindexPath_;
  // The post the job board's sheet was opened for.
  std::shared_ptr<PostsModel> sheetPost_;
  std::unordered_map<const PostsModel*, CachedHeight> heights_;
  std::size_t heightMeasurements_ = 0;
};

class EmploymentViewController : public PostListViewController {
 public:
  EmploymentViewController() : PostListViewController(Kind::Talk) {}
};
class EmploymentOtherViewController : public PostListViewController {
 public:
  EmploymentOtherViewController() : PostListViewController(Kind::Job) {}
};
class MypostsViewController : public PostListViewController {
 public:
  MypostsViewController() : PostListViewController(Kind::Mine) {}
};
