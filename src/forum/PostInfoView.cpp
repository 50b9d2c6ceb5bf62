/*
 * Builds a post's head from a PostsModel and sets its own height to fit. setModel runs the layout
 * top down: the header row, the title and content, then the pictures. The order matters, because
 * the content is placed from the title's frame and the pictures from both texts. Fixed subviews
 * are made once, on first need, and refilled for later posts; the post's own pictures are made
 * anew each time. Taps and loaded images come back through the PostImageViewDelegate methods,
 * which tell the views apart by pointer or tag.
 */
#include "forum/PostInfoView.h"

#include <string>

#include "forum/PostsModel.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageViewTLWebCache.h"
#include "ui/UIViewTLCategory.h"

namespace {

constexpr CGFloat kBodyX = 60;
constexpr CGFloat kGap = 15;
constexpr CGFloat kImageGap = 18;
constexpr CGFloat kMaxTextHeight = 50000;
// The time's line is taller than the 12 points the row leaves below the
// author, and the row clips: the label takes the whole line above the
// row's bottom, and the clock sits on its middle.
constexpr CGFloat kTimeTop = 33;
// 33 + 17 = 50, the row's bottom edge.
constexpr CGFloat kTimeHeight = 17;
// 35.5 + 12 / 2 = 41.5, the same middle as the time's 33 + 17 / 2.
constexpr CGFloat kClockTop = 35.5;

std::shared_ptr<UILabel> makeLabel(const CGRect& frame, std::shared_ptr<UIFont> font,
                                   const char* colour) {
  auto label = UIView::make<UILabel>(frame);
  label->setFont(std::move(font));
  label->setTextColor(colorWithHex(colour));
  label->setTextAlignment(NSTextAlignment::Left);
  label->setBackgroundColor(UIColor::clearColor());
  return label;
}

// The height the label's text takes at `width`, by words; 0 for none.
CGFloat measuredHeight(const UILabel& label, CGFloat width) {
  if (label.text().empty()) return 0;
  return platform::boundingSizeOfText(label.text(), *label.font(),
                                      CGSizeMake(width, kMaxTextHeight))
      .height;
}

}  // namespace

PostInfoView::PostInfoView(Key key, const CGRect& frame) : UIView(key, frame) {}
PostInfoView::~PostInfoView() = default;

CGFloat PostInfoView::bodyWidth() {
  // 60 points go to the left of the column and 28 to its right: a 320-point screen gives 232.
  return UIScreen::mainScreen()->bounds().width() - 88;
}

CGFloat PostInfoView::getInfoViewHeightWithModel(const std::shared_ptr<PostsModel>& model,
                                                 PostInfoView& sample) {
  // Runs the real layout, so a measured head and a shown one agree. A null model skips the layout,
  // and the answer is then the height the sample already had.
  sample.setModel(model);
  return sample.frame().height();
}

void PostInfoView::setModel(const std::shared_ptr<PostsModel>& model) {
  if (model) {
    model_ = model;
    layoutPostInfo();
  }
  setNeedsDisplay();
}

void PostInfoView::makeHeaderRow() {
  postPublishDecContainer_ =
      UIView::make<UIView>(CGRectMake(0, 0, kHeaderRowWidth, kHeaderRowHeight));
  postPublishDecContainer_->setClipsToBounds(true);
  addSubview(postPublishDecContainer_);

  postIconV_ = PostImageView::initWithFrame(CGRectMake(10, 10, 40, 40));
  // Half the 40-point side: with the clipping below, the picture becomes a circle.
  postIconV_->layer()->setCornerRadius(20);
  postIconV_->setClipsToBounds(true);
  postIconV_->setContentMode(UIViewContentMode::ScaleAspectFill);
  postIconV_->setAnimationType(1);
  postIconV_->setUserInteractionEnabled(true);
  // Handed over weakly, since this view owns the picture and a strong link back would keep both
  // alive.
  postIconV_->setDelegate(weakSelf<PostInfoView>());
  postIconV_->setAccessibilityIdentifier("post.avatar");
  postPublishDecContainer_->addSubview(postIconV_);

  author_ = makeLabel(CGRectMake(60, 12, 120, 15), UIFont::systemFontOfSize(15), "#686868");
  postPublishDecContainer_->addSubview(author_);

  moreBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  // Ends at 250 + 70 = 320, the row's right edge.
  moreBtn_->setFrame(CGRectMake(250, 0, 70, 50));
  moreBtn_->setImage(UIImage::imageNamed(kMoreImage), UIControlState::Normal);
  moreBtn_->setImage(UIImage::imageNamed(kMoreHighlightedImage), UIControlState::Highlighted);
  moreBtn_->setImageEdgeInsets({10, 0, 0, -12});
  moreBtn_->addTarget(sharedSelf<PostInfoView>(), &PostInfoView::moreBtnTap,
                      UIControlEvents::TouchUpInside);
  // Read once, while the first post is laid out: a later setShowMoreBtn does not reach this
  // button.
  moreBtn_->setHidden(!showMoreBtn_);
  moreBtn_->setAccessibilityIdentifier("post.headerMore");
  postPublishDecContainer_->addSubview(moreBtn_);
}

void PostInfoView::layoutPostInfo() {
  if (!postPublishDecContainer_) makeHeaderRow();
  const auto& nick = model_->authorNickName();
  author_->setText(nick && !nick->empty() ? *nick : kAnonymous);

  const auto& time = model_->dateTime();
  if (time && !time->empty()) {
    // The clock and the time label are made together, so testing the label answers for both.
    if (!publishTime_) {
      clock_ = UIView::make<UIImageView>(CGRectMake(60, kClockTop, 12, 12));
      clock_->setImage(UIImage::imageNamed(kClockImage));
      postPublishDecContainer_->addSubview(clock_);
      publishTime_ = makeLabel(CGRectMake(77, kTimeTop, 125, kTimeHeight),
                               UIFont::systemFontOfSize(12), "#999999");
      postPublishDecContainer_->addSubview(publishTime_);
    }
    publishTime_->setText(*time);
    clock_->setHidden(false);
    publishTime_->setHidden(false);
  } else if (publishTime_) {
    // A reused header must not show the time of the post it showed before.
    publishTime_->setText("");
    clock_->setHidden(true);
    publishTime_->setHidden(true);
  }
  auto row = postPublishDecContainer_->frame();
  // The avatar's bottom, 10 + 40 = 50, gives the same height as kHeaderRowHeight, from which the
  // parts below are placed.
  row.size.height = postIconV_->frame().maxY();
  postPublishDecContainer_->setFrame(row);

  layoutPostInfoForText();
  postIconV_->loadImgWithURLStr(model_->authorIcon(), UIImage::imageNamed(kAvatarPlaceholder));
  layoutImages();
}

void PostInfoView::layoutPostInfoForText() {
  const CGFloat width = bodyWidth();
  if (!topicTitle_) {
    topicTitle_ = makeLabel(CGRectZero, UIFont::boldSystemFontOfSize(15), "#333333");
    // Zero lines means no limit, so the label may wrap over its whole measured height.
    topicTitle_->setNumberOfLines(0);
    addSubview(topicTitle_);
  }
  topicTitle_->setText(model_->title().value_or(""));
  // The gap comes only with a title. Without one the empty label sits at 50, and the content adds
  // a single gap of its own.
  const CGFloat titleTop = topicTitle_->text().empty() ? kHeaderRowHeight : kHeaderRowHeight + kGap;
  topicTitle_->setFrame(CGRectMake(kBodyX, titleTop, width, measuredHeight(*topicTitle_, width)));

  if (!topicContent_) {
    topicContent_ = makeLabel(CGRectZero, UIFont::systemFontOfSize(15), "#333333");
    topicContent_->setNumberOfLines(0);
    addSubview(topicContent_);
  }
  topicContent_->setText(model_->content().value_or(""));
  // A title 18 points high puts the content at 65 + 18 + 15 = 98; with no title it starts at 50 +
  // 0 + 15 = 65.
  const CGFloat contentTop = topicContent_->text().empty() ? topicTitle_->frame().minY()
                                                           : topicTitle_->frame().maxY() + kGap;
  topicContent_->setFrame(
      CGRectMake(kBodyX, contentTop, width, measuredHeight(*topicContent_, width)));
}

void PostInfoView::layoutImages() {
  const CGFloat width = bodyWidth();
  if (!contentImgV_) {
    contentImgV_ = PostImageView::initWithFrame(CGRectMake(kBodyX, 0, width, 0));
    contentImgV_->setClipsToBounds(true);
    contentImgV_->setUserInteractionEnabled(true);
    contentImgV_->setDelegate(weakSelf<PostInfoView>());
    contentImgV_->setAccessibilityIdentifier("post.pictures");
    addSubview(contentImgV_);
  }
  // The strip is a container: its own picture views stay, the post's go.
  for (const auto& sub : std::vector(contentImgV_->subviews())) {
    // The loop walks a copy of the list, because removeFromSuperview changes the list it was taken
    // from.
    if (sub->tag() >= kFirstImageTag) sub->removeFromSuperview();
  }

  // Follows the same steps as the text frames: a title of 18 and a content of 36 give 50 + 33 + 51
  // = 134, which is also where the content's frame ends.
  CGFloat sum = kHeaderRowHeight;
  if (!topicTitle_->text().empty()) sum += kGap + topicTitle_->frame().height();
  if (!topicContent_->text().empty()) sum += kGap + topicContent_->frame().height();

  CGFloat height = sum;
  if (model_->showsImages()) {
    const auto& items = model_->imageItems();
    const CGFloat side = items.size() == 1 ? kSingleImageSide : kImageSide;
    contentImgV_->setFrame(CGRectMake(kBodyX, sum + kImageGap, width, side));
    for (std::size_t k = 0; k < items.size(); ++k) {
      // The pictures stand in one row, 5 points apart: with a side of 75 the second starts at 80.
      auto image = PostImageView::initWithFrame(
          CGRectMake(static_cast<CGFloat>(k) * (side + 5), 0, side, side));
      image->setDelegate(weakSelf<PostInfoView>());
      image->setClipsToBounds(true);
      image->setContentMode(UIViewContentMode::ScaleAspectFill);
      image->setAnimationType(1);
      image->setBackgroundColor(UIColor::lightGrayColor());
      // The tag carries the index: the picture at index 2 gets 1003, and touchImageView subtracts
      // 1001 to get 2 back.
      image->setTag(kFirstImageTag + static_cast<int>(k));
      image->setAccessibilityIdentifier("post.picture." + std::to_string(k));
      image->loadImgWithURLStr(model_->imageUrlAt(k), nullptr);
      contentImgV_->addSubview(image);
    }
    // Two pictures under a sum of 134 make 134 + 18 + 75 = 227, and the closing gap brings the
    // view to 242.
    height += kImageGap + side;
  } else {
    // At height 0 the strip, which clips, shows nothing in a reused view.
    contentImgV_->setFrame(CGRectMake(kBodyX, sum, width, 0));
  }
  auto frame = this->frame();
  // Only the height is changed; the position and width given by the owner stay.
  frame.size.height = height + kGap;
  setFrame(frame);
}

void PostInfoView::moreBtnTap() {
  // The locked pointer keeps the delegate alive through the call; with no delegate the tap is
  // dropped.
  if (auto d = delegate()) d->postInfoViewDidTapMoreBtn(*this);
}

void PostInfoView::willRenderLoadedImg(PostImageView& view, const std::shared_ptr<UIImage>&) {
  // The post's pictures, not the round avatar.
  if (view.tag() >= kFirstImageTag) showPictureGround(view);
}

void PostInfoView::touchImageView(PostImageView& view) {
  auto d = delegate();
  if (!d) return;
  // The two fixed views are known by pointer and must be told from the post's pictures, which are
  // known by tag.
  if (&view == postIconV_.get()) return d->postInfoViewDidTapUserHeadImg(*this);
  if (&view == contentImgV_.get()) return d->postInfoViewDidTapCoverImg(*this);
  if (view.tag() >= kFirstImageTag)
    d->postInfoviewDidTapCoverImgInIndex(view.tag() - kFirstImageTag);
}
