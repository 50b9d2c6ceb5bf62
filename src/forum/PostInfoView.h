// PostInfoView: the head of one post: avatar, author and time in a header
// row (with an optional more button), then the title, the content and up to
// three pictures in one row. It lays itself out in code from a PostsModel
// and sets its own height; the lists measure their rows on a sample of it
// (getInfoViewHeightWithModel), the detail shows one as its table header.
//
// Heights: 50 + [15 + title] + [15 + content] + [18 + D] + 15, each bracket
// only when its part shows; D is 155 for one picture, else 75. Texts are
// measured at S − 88 wide with the same engine the labels draw with, so a
// measured text never clips. The header row is 320 wide whatever the screen.
//
// One tap gives one report: the avatar, an image (its index) or the strip
// outside its images; the more button reports on release.
//
// Ownership: a view (UIView::make), owned by its row or screen; the
// delegate is weak. Thread: main.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UIView.h"
#include "ui/PostImageView.h"

class PostInfoView;
class PostsModel;
class UIButton;
class UIImageView;
class UILabel;

class PostInfoViewDelegate {
 public:
  virtual ~PostInfoViewDelegate() = default;
  virtual void postInfoViewDidTapUserHeadImg(PostInfoView&) {}
  virtual void postInfoViewDidTapMoreBtn(PostInfoView&) {}
  virtual void postInfoViewDidTapCoverImg(PostInfoView&) {}
  virtual void postInfoviewDidTapCoverImgInIndex(std::int64_t /*index*/) {}
};

class PostInfoView : public UIView, public PostImageViewDelegate {
 public:
  static constexpr const char* kAnonymous = "佚名";
  static constexpr const char* kAvatarPlaceholder = "user_head_placehold.png";
  static constexpr const char* kClockImage = "clock_icon.png";
  static constexpr const char* kMoreImage = "topic_more_n.png";
  static constexpr const char* kMoreHighlightedImage = "topic_more_s.png";
  static constexpr int kFirstImageTag = 1001;
  static constexpr CGFloat kHeaderRowWidth = 320;
  static constexpr CGFloat kHeaderRowHeight = 50;
  static constexpr CGFloat kSingleImageSide = 155;
  static constexpr CGFloat kImageSide = 75;

  explicit PostInfoView(Key key, const CGRect& frame = CGRectZero);
  ~PostInfoView() override;

  // Sets the post on the sample and answers its height.
  static CGFloat getInfoViewHeightWithModel(const std::shared_ptr<PostsModel>& model,
                                            PostInfoView& sample);
  // The width of the title and content column: the screen's less 88.
  static CGFloat bodyWidth();

  const std::shared_ptr<PostsModel>& model() const { return model_; }
  // None only asks for a redraw.
  void setModel(const std::shared_ptr<PostsModel>& model);
  std::shared_ptr<PostInfoViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PostInfoViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  // Read when the more button is made, at the first layout.
  bool showMoreBtn() const { return showMoreBtn_; }
  void setShowMoreBtn(bool show) { showMoreBtn_ = show; }

  const std::shared_ptr<UIView>& postPublishDecContainer() const {
    return postPublishDecContainer_;
  }
  const std::shared_ptr<PostImageView>& postIconV() const { return postIconV_; }
  const std::shared_ptr<UILabel>& author() const { return author_; }
  const std::shared_ptr<UILabel>& publishTime() const { return publishTime_; }
  const std::shared_ptr<UIButton>& moreBtn() const { return moreBtn_; }
  const std::shared_ptr<UILabel>& topicTitle() const { return topicTitle_; }
  const std::shared_ptr<UILabel>& topicContent() const { return topicContent_; }
  const std::shared_ptr<PostImageView>& contentImgV() const { return contentImgV_; }

  void touchImageView(PostImageView& view) override;
  void willRenderLoadedImg(PostImageView& view, const std::shared_ptr<UIImage>& image) override;

 private:
  void layoutPostInfo();
  void makeHeaderRow();
  void layoutPostInfoForText();
  void layoutImages();
  void moreBtnTap();

  std::shared_ptr<PostsModel> model_;
  std::weak_ptr<PostInfoViewDelegate> delegate_;
  bool showMoreBtn_ = false;
  std::shared_ptr<UIView> postPublishDecContainer_;
  std::shared_ptr<PostImageView> postIconV_;
  std::shared_ptr<UILabel> author_;
  std::shared_ptr<UIImageView> clock_;
  std::shared_ptr<UILabel> publishTime_;
  std::shared_ptr<UIButton> moreBtn_;
  std::shared_ptr<UILabel> topicTitle_;
  std::shared_ptr<UILabel> topicContent_;
  std::shared_ptr<PostImageView> contentImgV_;
};
