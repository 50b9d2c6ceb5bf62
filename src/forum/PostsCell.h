// PostsCell: a row of the talk board: a post header (with its more button)
// above an action bar of edit, more and comment buttons, right-aligned,
// each as wide as its title and icon. PostOtherCell (the job board) and
// MypostsCell (one's own posts) differ only in what the more button shows
// and when edit shows, so they derive from this one and answer updateMore.
//
// The row reports every tap to its list with its index path; the header's
// more button and the bar's send the same message. A tap on the bar between
// the buttons is swallowed by a backing view, so it selects no row.
//
// Ownership: a view (UIView::make), owned by its table; the delegate is
// weak. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "forum/PostInfoView.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UITableViewCell.h"

class PostsCell;
class PostsModel;
class UIButton;
class UIImage;

// What a row reports; the same for the three row kinds.
class PostsCellDelegate {
 public:
  virtual ~PostsCellDelegate() = default;
  virtual void didCommentButtonTappedWithIndexPath(PostsCell&, const NSIndexPath&) {}
  virtual void didMoreButtonTapedWithIndexPath(PostsCell&, const NSIndexPath&) {}
  virtual void didEditButtonTapedWithIndexPath(PostsCell&, const NSIndexPath&) {}
  virtual void didTapHeadImgWithIndexPath(PostsCell&, const NSIndexPath&) {}
  virtual void didTapCoverImgWithIndexPath(PostsCell&, const NSIndexPath&) {}
  virtual void didTapCoverImgWithIndexPath(PostsCell&, const NSIndexPath&, std::int64_t) {}
};
using PostOtherCellDelegate = PostsCellDelegate;

class PostsCell : public UITableViewCell, public PostInfoViewDelegate {
 public:
  static constexpr const char* kIdentifier = "PostsCell";
  static constexpr const char* kEditTitle = "编辑";
  static constexpr const char* kDeleteTitle = "删除";
  static constexpr const char* kEditImage = "post_edit_icon.png";
  static constexpr const char* kCommentImage = "comment_icon.png";
  static constexpr const char* kLikeImage = "bbs_btn_like_nor.png";
  static constexpr const char* kLikedImage = "bbs_btn_like_pre.png";
  static constexpr const char* kReportImage = "post_report_icon.png";
  static constexpr const char* kDeleteImage = "post_delete_icon.png";
  static constexpr CGFloat kBarHeight = 30;
  static constexpr CGFloat kRowGap = 12;
  static constexpr CGFloat kButtonHeight = 25;

  PostsCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier);
  ~PostsCell() override;

  // H + 30 + 12, H the header's height for the post.
  static CGFloat getPostCellHeightWithModel(const std::shared_ptr<PostsModel>& model,
                                            PostInfoView& sample);
  static CGFloat getBottomOperateViewHeight() { return kBarHeight; }
  // The comment button's title: n, with "+" above 9999.
  static std::string commentTitle(std::int64_t count);

  const std::shared_ptr<PostsModel>& model() const { return model_; }
  // None keeps the post shown.
  void setModel(const std::shared_ptr<PostsModel>& model);
  const NSIndexPath& indexPath() const { return indexPath_; }
  void setIndexPath(const NSIndexPath& path);
  std::shared_ptr<PostsCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PostsCellDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<PostInfoView>& postInfoView() const { return postInfoView_; }
  const std::shared_ptr<UIView>& bottomOperateV() const { return bottomOperateV_; }
  const std::shared_ptr<UIButton>& editBtn() const { return editBtn_; }
  const std::shared_ptr<UIButton>& moreBtn() const { return moreBtn_; }
  const std::shared_ptr<UIButton>& commentBtn() const { return commentBtn_; }

  // The header's taps, passed on with the row's index path.
  void postInfoViewDidTapUserHeadImg(PostInfoView&) override;
  void postInfoViewDidTapMoreBtn(PostInfoView&) override;
  void postInfoViewDidTapCoverImg(PostInfoView&) override;
  void postInfoviewDidTapCoverImgInIndex(std::int64_t index) override;

 protected:
  void setUp() override;
  // Sets the more button's title and image and the edit button's
  // visibility; answers the icon whose width the button is measured with.
  virtual std::shared_ptr<UIImage> updateMore();
  // Whether the post is the logged-in user's own (none is when logged out).
  bool isOwnPost() const;
  void setMoreImage(const char* name);

 private:
  void updateBottomView();
  void updateEdit();
  void sizeMore(const std::shared_ptr<UIImage>& measuringIcon);
  void updateComment(std::int64_t count);
  void editAction();
  void moreAction();
  void commentAction();

  std::shared_ptr<PostsModel> model_;
  NSIndexPath indexPath_;
  std::weak_ptr<PostsCellDelegate> delegate_;
  std::shared_ptr<PostInfoView> postInfoView_;
  std::shared_ptr<UIView> bottomOperateV_;
  std::shared_ptr<UIButton> editBtn_;
  std::shared_ptr<UIButton> moreBtn_;
  std::shared_ptr<UIButton> commentBtn_;
};

// The job board's row: "举报 n" on others' posts, "删除" and edit on one's own.
class PostOtherCell : public PostsCell {
 public:
  using PostsCell::PostsCell;

 protected:
  void setUp() override;
  std::shared_ptr<UIImage> updateMore() override;
};

// One's own posts: "删除" (not selected) and edit on an own post, "赞 n" on
// another's.
class MypostsCell : public PostsCell {
 public:
  using PostsCell::PostsCell;

 protected:
  void setUp() override;
  std::shared_ptr<UIImage> updateMore() override;
};
