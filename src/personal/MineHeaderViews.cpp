/*
 * Provides the two headers of the personal page, with and without a user, and the cell for its
 * rows. The headers build their subviews in setUp with positions scaled from the screen size; the
 * cell creates its views there but places them in layoutSubviews. The user header is filled by
 * setModel and passes a tap to a weak delegate, while the other posts a notification for the
 * login. Setters write straight into subviews without checking them, so setUp has to run first.
 */
#include "personal/MineHeaderViews.h"

#include <cmath>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

CGSize screenSize() {
  return UIScreen::mainScreen()->bounds().size;
}

// Has neither frame nor text yet; the caller sets both and adds the label to a view.
std::shared_ptr<UILabel> mineLabel(CGFloat size, const char* hex) {
  auto label = UIView::make<UILabel>();
  label->setFont(UIFont::systemFontOfSize(size));
  label->setTextColor(colorWithHex(hex));
  label->setBackgroundColor(UIColor::clearColor());
  return label;
}

// The avatar's side in both headers.
CGFloat avatarSide(CGFloat w) {
  // A screen 320 wide gives 68 points.
  return 0.2125 * w;
}

}  // namespace

// --- UserLoginView ----------------------------------------------------------

UserLoginView::UserLoginView(Key key, const CGRect& frame) : UIView(key, frame) {}

void UserLoginView::setUp() {
  UIView::setUp();
  const auto [w, h] = screenSize();
  setBackgroundColor(UIColor::clearColor());
  // The picture's height follows the screen width and not the view's own height: 192 points at
  // 320.
  auto background = UIView::make<UIImageView>(CGRectMake(0, 0, bounds().width(), 0.6 * w));
  background->setImage(UIImage::imageNamed(kBackgroundImage));
  addSubview(background);

  const CGFloat side = avatarSide(w);
  headerView_ = UIView::make<UIImageView>(CGRectMake(0.5 * w - side / 2, 0.09375 * w, side, side));
  // A radius of half the side makes the square a circle, 34 for a side of 68. Clipping is needed
  // as well, or the picture would keep its corners.
  headerView_->layer()->setCornerRadius(side / 2);
  headerView_->setClipsToBounds(true);
  headerView_->layer()->setBorderWidth(0.5);
  headerView_->layer()->setBorderColor(UIColor::whiteColor());
  headerView_->setImage(UIImage::imageNamed(kPlaceholderImage));
  addSubview(headerView_);

  // Gets no frame here because its place depends on the length of the nickname, which setModel
  // knows.
  vipImg_ = UIView::make<UIImageView>();
  vipImg_->setImage(UIImage::imageNamed(kVipImage));
  addSubview(vipImg_);

  auto tap = std::make_shared<UITapGestureRecognizer>(
      weakSelf<UserLoginView>(), platform::weakBind(this, &UserLoginView::headBtnTapped));
  // Attached to the whole header, so a tap beside the avatar is reported as well.
  addGestureRecognizer(tap);

  // The rows below hang from this edge. At 320 by 568 it is 98, which puts the nickname at 105,
  // the user name at about 135 and the school at about 154.
  const CGFloat avatarBottom = headerView_->frame().maxY();
  nickName_ = mineLabel(17, "#ff9800");
  nickName_->setTextAlignment(NSTextAlignment::Center);
  nickName_->setText(kNoNickName);
  nickName_->setFrame(CGRectMake(0.5 * w - 0.28125 * w, avatarBottom + 7, 0.5625 * w, 0.0352 * h));
  addSubview(nickName_);

  // A caption that fits its text, and the value right after it.
  auto line = [&](const char* caption, CGFloat x, CGFloat y, CGFloat shorter) {
    auto label = mineLabel(12, "#535353");
    label->setText(caption);
    // The text must be set before this, and the width it yields is read by the next line; the
    // height is then fixed at 15.
    label->sizeToFit();
    label->setFrame(CGRectMake(x, y, label->frame().width(), 15));
    addSubview(label);
    auto value = mineLabel(12, "#535353");
    // Starts where the caption ends, so a longer caption pushes its value to the right.
    value->setFrame(CGRectMake(label->frame().maxX(), y, bounds().width() - shorter, 15));
    addSubview(value);
    return value;
  };
  userName_ = line("用户名：", 0.3406 * w, avatarBottom + 0.0352 * h + 17, 150);
  schoolName_ = line("学校：", 0.3531 * w, avatarBottom + 0.0352 * h + 36, 160);
}

// A null user is ignored and leaves the header as it was. Absent texts become empty strings.
void UserLoginView::setModel(const std::shared_ptr<UserModel>& user) {
  if (!user) return;
  model_ = user;
  schoolName_->setText(user->schoolName().value_or(""));
  userName_->setText(user->userName().value_or(""));
  vipImg_->setHidden(user->memberFlag() != 1);
  const std::string nick = user->nickName().value_or("");
  nickName_->setText(nick);
  const std::size_t length = platform::text::utf16Length(nick);
  // The table has one horizontal position per nickname length, counted from 1. The lower bound
  // keeps length - 1 from wrapping round at 0, and the upper one keeps it inside the table;
  // outside these bounds the frame is not touched.
  if (length >= 1 && length <= std::size(kVipFactors)) {
    const auto [w, h] = screenSize();
    const CGFloat side = 0.04687 * w;
    // The badge's side is about 15 points at a width of 320, and its top is 10 points below the
    // avatar.
    vipImg_->setFrame(
        CGRectMake(w * kVipFactors[length - 1], headerView_->frame().maxY() + 10, side, side));
  }
  if (const auto& avatar = user->avatarUrl(); avatar && !avatar->empty()) {
    // Remembered so that a later setHeadUrl with the same address does not load the picture again.
    headUrl_ = *avatar;
    setPictureWithURL(*headerView_, *avatar, UIImage::imageNamed(kPlaceholderImage));
  }
  // Replaces the empty text set above, after the length has been taken from the real nickname, so
  // the default text does not place the badge.
  if (nick.empty()) nickName_->setText(kNoNickName);
}

void UserLoginView::setHeadUrl(const std::string& url) {
  // Skips the reload, which would start over from the placeholder picture.
  if (url == headUrl_) return;
  headUrl_ = url;
  setPictureWithURL(*headerView_, url, UIImage::imageNamed(kPlaceholderImage));
}

void UserLoginView::headBtnTapped() {
  // The delegate is held weakly; once it is gone a tap has no effect.
  if (auto delegate = delegate_.lock()) delegate->didHeadViewTapped();
}

// --- UserUnLoginView --------------------------------------------------------

UserUnLoginView::UserUnLoginView(Key key, const CGRect& frame) : UIView(key, frame) {}

void UserUnLoginView::setUp() {
  UIView::setUp();
  const CGFloat w = screenSize().width;
  setBackgroundColor(UIColor::clearColor());
  // Leaves the lowest 17 points of the header without a picture.
  auto background =
      UIView::make<UIImageView>(CGRectMake(0, 0, bounds().width(), bounds().height() - 17));
  background->setImage(UIImage::imageNamed(kBackgroundImage));
  background->setContentMode(UIViewContentMode::ScaleAspectFill);
  // Aspect fill can draw beyond the frame, so the overflow is cut off here.
  background->setClipsToBounds(true);
  background->setBackgroundColor(UIColor::clearColor());
  addSubview(background);

  const CGFloat side = avatarSide(w);
  headImageView_ =
      UIView::make<UIImageView>(CGRectMake(0.5 * w - side / 2, 0.11875 * w, side, side));
  headImageView_->setImage(UIImage::imageNamed(kDefaultAvatar));
  addSubview(headImageView_);

  loginBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  // The button gets no action of its own, since the tap area added last lies over it. At a width
  // of 320 that area spans 60 to 260 across and 38 to 168 down, around the avatar at 38 to 106 and
  // this button at 118 to 148.
  loginBtn_->setFrame(CGRectMake(0.5 * w - 75, headImageView_->frame().maxY() + 12, 150, 30));
  loginBtn_->setTitle(kLoginTitle, UIControlState::Normal);
  loginBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  loginBtn_->setTitleColor(colorWithHex("#aaaaaa"), UIControlState::Normal);
  addSubview(loginBtn_);

  // Above the avatar and the button, so a tap on either lands here.
  tapArea_ = UIView::make<UIView>(CGRectMake(0.5 * w - 100, 0.11875 * w, 200, 130));
  tapArea_->setBackgroundColor(UIColor::clearColor());
  tapArea_->setUserInteractionEnabled(true);
  tapArea_->setAccessibilityIdentifier("mine.login");
  tapArea_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      weakSelf<UserUnLoginView>(), platform::weakBind(this, &UserUnLoginView::loginAction)));
  addSubview(tapArea_);
}

void UserUnLoginView::loginAction() {
  // The view opens nothing itself: the login depends on an observer of this notification.
  NSNotificationCenter::defaultCenter().postNotificationName(kUserLoginNotification);
}

// --- MineCell ---------------------------------------------------------------

MineCell::MineCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

void MineCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::whiteColor());
  bgView_ = UIView::make<UIImageView>();
  bgView_->setBackgroundColor(UIColor::clearColor());
  contentView()->addSubview(bgView_);
  textLabel()->setFont(UIFont::systemFontOfSize(15));
  textLabel()->setTextColor(colorWithHex("#535353"));
  textLabel()->setBackgroundColor(UIColor::clearColor());
  // The background was added after the label may have been placed, so the label is raised above
  // it.
  contentView()->bringSubviewToFront(textLabel());
  newMsgView_ = UIView::make<UIImageView>();
  newMsgView_->setImage(UIImage::imageNamed(kNewMsgImage));
  newMsgView_->setHidden(true);
  contentView()->addSubview(newMsgView_);
  lineView_ = UIView::make<UIImageView>();
  lineView_->setBackgroundColor(colorWithHex("#d7d7d7"));
  contentView()->addSubview(lineView_);
  detailLabel_ = mineLabel(12, "#aaaaaa");
  detailLabel_->setTextAlignment(NSTextAlignment::Left);
  contentView()->addSubview(detailLabel_);
}

// The base class lays out first, so the frames set here for its text label are the ones that stay.
// In a cell 320 by 44 the text starts at 14.5 and is 188 wide, the detail text starts at 16 and
// the line lies at 43.5.
void MineCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat width = bounds().width(), height = bounds().height();
  bgView_->setFrame(CGRectMake(0, 0, width, height));
  const char* picture = bgType_ == "top"      ? "mine_cell_top_bg.png"
                        : bgType_ == "middle" ? "mine_cell_middle_bg.png"
                        : bgType_ == "bottom" ? "mine_cell_bottom_bg.png"
                                              : nullptr;
  // An unknown type, including an empty one, leaves the current background picture alone.
  if (picture) {
    if (auto image = UIImage::imageNamed(picture)) {
      bgView_->setImage(image->stretchableImageWithLeftCapWidth(10, 10));
    }
  }
  newMsgView_->setFrame(
      CGRectMake(0.9218 * screenSize().width, contentView()->bounds().height() / 2 - 8, 16, 16));
  textLabel()->setFrame(CGRectMake(13, (height - 15) / 2, width - 132, 15));
  lineView_->setFrame(CGRectMake(0, height - 0.5, width - 97, 0.5));
  detailLabel_->setFrame(CGRectMake(83, (height - 12) / 2, 150, 12));
}

void MineCell::setModel(const std::shared_ptr<MineModel>& model) {
  // The name is read only when a different object is set; the same object with a changed name does
  // not refresh the label. Null clears the text.
  if (model != model_) {
    model_ = model;
    textLabel()->setText(model ? model->name().value_or("") : std::string());
  }
  setNeedsDisplay();
}

void MineCell::setBgType(std::string type) {
  bgType_ = std::move(type);
  // Asks for layout rather than drawing because layoutSubviews is where the type selects the
  // picture.
  setNeedsLayout();
}

void MineCell::setShowNewIcon(bool show) {
  showNewIcon_ = show;
  newMsgView_->setHidden(!show);
  setNeedsDisplay();
}
