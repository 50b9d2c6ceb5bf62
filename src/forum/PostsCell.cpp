/*
 * Lays out a post row as an info view above a bar of edit, more and comment buttons, and passes
 * taps to the delegate with the row's index path. setUp builds the views once; each setModel then
 * refills them and places the buttons from right to left. The subclasses change only the more
 * button and the visibility of edit, through updateMore, which runs before anything that depends
 * on its title or on whether edit is hidden.
 */
#include "forum/PostsCell.h"

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "forum/PostsModel.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kEdge = 10;
constexpr CGFloat kButtonGap = 30;

std::shared_ptr<UIButton> makeBarButton(const std::string& id) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
  button->setTitleColor(colorWithHex("#686868"), UIControlState::Normal);
  button->setBackgroundColor(UIColor::clearColor());
  button->setAccessibilityIdentifier(id);
  return button;
}

// An empty title takes no width, so such a button is sized from its icon and padding alone. The
// room argument is the width offered to the text when it is measured.
CGFloat titleWidth(UIButton& button, CGFloat room) {
  const auto title = button.titleForState(UIControlState::Normal);
  if (title.empty()) return 0;
  return platform::boundingSizeOfText(title, *button.titleLabel()->font(), CGSizeMake(room, 14))
      .width;
}

CGFloat widthOf(const std::shared_ptr<UIImage>& image) {
  return image ? image->size().width : 0;
}
CGFloat heightOf(const std::shared_ptr<UIImage>& image) {
  return image ? image->size().height : 0;
}

void setLeftFrame(UIButton& button, CGFloat x, CGFloat width) {
  button.setFrame(CGRectMake(x, 0, width, PostsCell::kButtonHeight));
}

}  // namespace

PostsCell::PostsCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

PostsCell::~PostsCell() = default;

// The wiring is done here and not in the constructor because it hands out weak and shared pointers
// to the cell, which need a shared_ptr that already owns it.
void PostsCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  const CGFloat width = UIScreen::mainScreen()->bounds().width();

  // The height starts at 0; updateBottomView reads the view's bottom edge only after the view has
  // received its model.
  postInfoView_ = UIView::make<PostInfoView>(CGRectMake(0, 0, width, 0));
  postInfoView_->setDelegate(weakSelf<PostsCell>());
  postInfoView_->setShowMoreBtn(true);
  contentView()->addSubview(postInfoView_);

  bottomOperateV_ = UIView::make<UIView>(CGRectMake(0, 0, width, kBarHeight));
  contentView()->addSubview(bottomOperateV_);
  // Beneath the buttons: a tap between them ends here and selects no row.
  auto backing = UIView::make<UIView>(bottomOperateV_->bounds());
  backing->setBackgroundColor(UIColor::clearColor());
  backing->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>());
  bottomOperateV_->addSubview(backing);

  editBtn_ = makeBarButton("post.edit");
  editBtn_->setImage(UIImage::imageNamed(kEditImage), UIControlState::Normal);
  editBtn_->setTitle(kEditTitle, UIControlState::Normal);
  editBtn_->addTarget(sharedSelf<PostsCell>(), &PostsCell::editAction,
                      UIControlEvents::TouchUpInside);
  bottomOperateV_->addSubview(editBtn_);

  moreBtn_ = makeBarButton("post.more");
  moreBtn_->setImage(UIImage::imageNamed(kLikeImage), UIControlState::Normal);
  moreBtn_->setImage(UIImage::imageNamed(kLikedImage), UIControlState::Selected);
  moreBtn_->addTarget(sharedSelf<PostsCell>(), &PostsCell::moreAction,
                      UIControlEvents::TouchUpInside);
  bottomOperateV_->addSubview(moreBtn_);

  commentBtn_ = makeBarButton("post.comment");
  commentBtn_->setImage(UIImage::imageNamed(kCommentImage), UIControlState::Normal);
  commentBtn_->addTarget(sharedSelf<PostsCell>(), &PostsCell::commentAction,
                         UIControlEvents::TouchUpInside);
  bottomOperateV_->addSubview(commentBtn_);

  auto line = UIView::make<UIView>(CGRectMake(0, kBarHeight - 1, width, 0.5));
  line->setBackgroundColor(colorWithHex("#d7d7d7"));
  bottomOperateV_->addSubview(line);
}

// The sum has to follow the layout in updateBottomView: the bar starts where the info view ends,
// and kRowGap stays empty below it. A change to one needs the same change in the other, or rows
// overlap or gape.
CGFloat PostsCell::getPostCellHeightWithModel(const std::shared_ptr<PostsModel>& model,
                                              PostInfoView& sample) {
  return PostInfoView::getInfoViewHeightWithModel(model, sample) + kBarHeight + kRowGap;
}

// 9999 gives "9999" and 10000 gives "10000+": the full number stays and only the plus is added.
std::string PostsCell::commentTitle(std::int64_t count) {
  return std::to_string(count) + (count > 9999 ? "+" : "");
}

// A null model leaves the row as it was. Otherwise model_ must be stored first, since
// updateBottomView and the subclasses' updateMore read it without a check.
void PostsCell::setModel(const std::shared_ptr<PostsModel>& model) {
  if (!model) return;
  model_ = model;
  postInfoView_->setModel(model);
  updateBottomView();
}

// The stored path is what every delegate call reports, so a cell reused for another row needs it
// set again.
void PostsCell::setIndexPath(const NSIndexPath& path) {
  indexPath_ = path;
  const auto row = std::to_string(path.row());
  editBtn_->setAccessibilityIdentifier("post.edit." + row);
  moreBtn_->setAccessibilityIdentifier("post.more." + row);
  commentBtn_->setAccessibilityIdentifier("post.comment." + row);
}

// A post without an author, or with an empty one, belongs to nobody, even if the logged-in name is
// empty too. Without a login no post is one's own.
bool PostsCell::isOwnPost() const {
  const auto& pin = model_ ? model_->userPin() : std::nullopt;
  if (!pin || pin->empty()) return false;
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  return user && user->userName() == *pin;
}

void PostsCell::setMoreImage(const char* name) {
  moreBtn_->setImage(UIImage::imageNamed(name), UIControlState::Normal);
}

// The returned icon is used only for measuring in sizeMore and need not be the one shown.
// Overrides must also set the title and the edit button's visibility here, because both affect the
// layout that follows.
std::shared_ptr<UIImage> PostsCell::updateMore() {
  setMoreImage(kLikeImage);
  editBtn_->setHidden(true);
  return UIImage::imageNamed(kReportImage);
}

// The order matters: sizeMore needs the width of edit and whether updateMore hid it, and
// updateComment needs the widths of both. updateMore is evaluated as the argument, so its changes
// are in place before sizeMore starts.
void PostsCell::updateBottomView() {
  updateEdit();
  sizeMore(updateMore());
  updateComment(model_->commentNum());
  auto bar = bottomOperateV_->frame();
  bar.origin.y = postInfoView_->frame().maxY();
  bottomOperateV_->setFrame(bar);
}

void PostsCell::updateEdit() {
  const auto icon = UIImage::imageNamed(kEditImage);
  const CGFloat width = titleWidth(*editBtn_, 90) + 15 + widthOf(icon);
  setLeftFrame(*editBtn_, bottomOperateV_->frame().width() - width - kEdge, width);
  // The top and bottom insets together leave exactly the icon's height: 2 above it and the rest of
  // kButtonHeight below.
  editBtn_->setImageEdgeInsets({2, -7.5, kButtonHeight - heightOf(icon) - 2, 0});
  editBtn_->setTitleEdgeInsets({3, 7.5, 7, 0});
}

// With a bar 375 wide, edit 60 and this button 70, x is 375 - 60 - 70 - 30 - 10 = 205, which ends
// 30 before edit at 305. With edit hidden, x is 295 and the button takes the right edge.
void PostsCell::sizeMore(const std::shared_ptr<UIImage>& measuringIcon) {
  const CGFloat barWidth = bottomOperateV_->frame().width();
  const CGFloat width = titleWidth(*moreBtn_, 55) + widthOf(measuringIcon) + 15;
  const CGFloat x = editBtn_->isHidden()
                        ? barWidth - width - kEdge
                        : barWidth - editBtn_->frame().width() - width - kButtonGap - kEdge;
  setLeftFrame(*moreBtn_, x, width);
  moreBtn_->setImageEdgeInsets({0, -7.5, kButtonHeight - heightOf(measuringIcon), 0});
  moreBtn_->setTitleEdgeInsets({3, 7.5, 7, 0});
}

void PostsCell::updateComment(std::int64_t count) {
  commentBtn_->setTitle(commentTitle(count), UIControlState::Normal);
  const auto icon = UIImage::imageNamed(kCommentImage);
  const CGFloat width = titleWidth(*commentBtn_, 150) + widthOf(icon) + 15;
  // Continuing with those widths and a comment button of 40, x is 235, then 145 after edit and its
  // gap, then 135 after the edge: it ends at 175, 30 before the more button. A hidden edit button
  // keeps its width, so it has to be left out explicitly.
  CGFloat x = bottomOperateV_->frame().width() - width - kButtonGap - moreBtn_->frame().width();
  if (!editBtn_->isHidden()) x -= editBtn_->frame().width() + kButtonGap;
  setLeftFrame(*commentBtn_, x - kEdge, width);
  commentBtn_->setImageEdgeInsets({0, -7.5, kButtonHeight - heightOf(icon), 0});
  commentBtn_->setTitleEdgeInsets({3, 7.5, 7, 0});
}

void PostsCell::editAction() {
  if (auto d = delegate()) d->didEditButtonTapedWithIndexPath(*this, indexPath_);
}
void PostsCell::moreAction() {
  if (auto d = delegate()) d->didMoreButtonTapedWithIndexPath(*this, indexPath_);
}
void PostsCell::commentAction() {
  if (auto d = delegate()) d->didCommentButtonTappedWithIndexPath(*this, indexPath_);
}
void PostsCell::postInfoViewDidTapUserHeadImg(PostInfoView&) {
  if (auto d = delegate()) d->didTapHeadImgWithIndexPath(*this, indexPath_);
}
// The info view's own more button takes the same path as the one in the bar, so the delegate
// cannot tell them apart.
void PostsCell::postInfoViewDidTapMoreBtn(PostInfoView&) {
  moreAction();
}
void PostsCell::postInfoViewDidTapCoverImg(PostInfoView&) {
  if (auto d = delegate()) d->didTapCoverImgWithIndexPath(*this, indexPath_);
}
void PostsCell::postInfoviewDidTapCoverImgInIndex(std::int64_t index) {
  if (auto d = delegate()) d->didTapCoverImgWithIndexPath(*this, indexPath_, index);
}

// --- the job board ---

void PostOtherCell::setUp() {
  // The base must run first, as it creates the buttons changed below.
  PostsCell::setUp();
  setMoreImage(kReportImage);
  moreBtn()->setImage(nullptr, UIControlState::Selected);
  moreBtn()->setTitle("举报", UIControlState::Normal);
}

// Both branches set title, image and edit visibility, since a reused cell may last have shown the
// other kind of post. A missing report count reads as "0".
std::shared_ptr<UIImage> PostOtherCell::updateMore() {
  if (isOwnPost()) {
    moreBtn()->setTitle(kDeleteTitle, UIControlState::Normal);
    setMoreImage(kDeleteImage);
    editBtn()->setHidden(false);
    return UIImage::imageNamed(kDeleteImage);
  }
  moreBtn()->setTitle("举报 " + model()->reportNum().value_or("0"), UIControlState::Normal);
  setMoreImage(kReportImage);
  editBtn()->setHidden(true);
  return UIImage::imageNamed(kReportImage);
}

// --- one's own posts ---

void MypostsCell::setUp() {
  PostsCell::setUp();
  moreBtn()->setTitle("赞", UIControlState::Normal);
}

std::shared_ptr<UIImage> MypostsCell::updateMore() {
  if (isOwnPost()) {
    moreBtn()->setTitle(kDeleteTitle, UIControlState::Normal);
    setMoreImage(kDeleteImage);
    // A cell that last showed a liked post may still be selected, and would then display the liked
    // image in place of the delete icon.
    moreBtn()->setSelected(false);
    editBtn()->setHidden(false);
    return UIImage::imageNamed(kDeleteImage);
  }
  moreBtn()->setTitle("赞 " + model()->supportNum().value_or("0"), UIControlState::Normal);
  setMoreImage(kLikeImage);
  editBtn()->setHidden(true);
  return UIImage::imageNamed(kReportImage);
}
