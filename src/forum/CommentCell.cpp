#include "forum/CommentCell.h"

#include <cmath>

#include "forum/CommentDetailView.h"
#include "forum/CommentInfoModel.h"
#include "forum/CommentManager.h"
#include "forum/TLEmojiManager.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScreen.h"
#include "ui/PostImageView.h"
#include "ui/UIColorQorvCategory.h"

namespace {

CGFloat measuredHeight(const CommentInfoModel& comment) {
  const auto text = CommentManager::transferToAttributeString(comment.content().value_or(""));
  return CommentManager::heightForAttributedString(*text, CommentCell::textWidth());
}

CGFloat roundedUp(CGFloat height) {
  return static_cast<CGFloat>(std::ceil(static_cast<float>(height)));
}

}  // namespace

CommentCell::CommentCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

CommentCell::~CommentCell() = default;

CGFloat CommentCell::textWidth() {
  return UIScreen::mainScreen()->bounds().width() - 73;
}

CGFloat CommentCell::cellHeight(const std::shared_ptr<CommentInfoModel>& comment) {
  if (!comment) return 0;
  return static_cast<CGFloat>(static_cast<float>(roundedUp(measuredHeight(*comment))) +
                              static_cast<float>(kExtraHeight));
}

void CommentCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());

  avatar_ = PostImageView::initWithFrame(CGRectMake(10, 15, 40, 40));
  avatar_->setCircularCorer(true);
  addSubview(avatar_);
  avatarButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  avatarButton_->setFrame(CGRectMake(0, 0, 40, 40));
  avatarButton_->addTarget(sharedSelf<CommentCell>(), &CommentCell::headerImageTapped,
                           UIControlEvents::TouchUpInside);
  avatar_->addSubview(avatarButton_);

  commentView_ = UIView::make<CommentDetailView>();
  addSubview(commentView_);
}

void CommentCell::setCommentModel(std::shared_ptr<CommentInfoModel> comment) {
  commentModel_ = std::move(comment);
  if (!commentModel_) return;
  const auto text =
      CommentManager::transferToAttributeString(commentModel_->content().value_or(""));
  const CGFloat h = CommentManager::heightForAttributedString(*text, textWidth());
  commentView_->setFrame(CGRectMake(kTextLeft, kTextTop, textWidth(), roundedUp(h)));
  commentView_->setCommentText(text);
  commentView_->setAccessibilityLabel(TLEmojiManager::shareEmojiMangager().getTransferTextWithKey(
      commentModel_->content().value_or("")));
  avatar_->loadImgWithURLStr(commentModel_->authorIcon(), UIImage::imageNamed(kAvatarPlaceholder));
  setNeedsDisplay();
}

void CommentCell::headerImageTapped() {
  // The detail sets no delegate, so the tap does nothing there.
  if (auto delegate = delegate_.lock()) delegate->didUserImageTapped(commentModel_);
}

void CommentCell::drawRect(CGContext& context, const CGRect& rect) {
  UITableViewCell::drawRect(context, rect);
  if (!commentModel_) return;
  const CGFloat w = textWidth();
  const CGFloat h = measuredHeight(*commentModel_);
  context.drawText(commentModel_->authorNickName().value_or(""), CGRectMake(kTextLeft, 18, w, 14),
                   *UIFont::systemFontOfSize(14), *colorWithHex(kNameColor), NSTextAlignment::Left,
                   NSLineBreakMode::ByTruncatingTail, 1);
  context.drawText(commentModel_->dateTime().value_or(""),
                   CGRectMake(kTextLeft, kTextTop + h + 15, w, 20), *UIFont::systemFontOfSize(12),
                   *colorWithHex(kTimeColor), NSTextAlignment::Left,
                   NSLineBreakMode::ByTruncatingTail, 1);
  context.setStrokeColor(*colorWithHex(kLineColor));
  context.beginPath();
  context.moveToPoint(10, kTextTop + h + 42);
  context.addLineToPoint(bounds().width() - 10, kTextTop + h + 42.5);
  context.strokePath();
}
