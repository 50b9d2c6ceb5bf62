/*
 * Draws one group row: icon, name, description and, at the right, either an add button or a drawn
 * delete hint. The subviews are built once in setup, filled from the model, and placed at each
 * layout. The row lines and the hint are painted directly, so setters that affect them ask for a
 * redraw. The cell decides nothing about the grid itself: its owner hides or shows the button, and
 * a tap is passed back with the model.
 */
#include "app/home/GroupCell.h"

#include "app/home/GroupModel.h"
#include "app/home/NoticeCell.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/PostImageView.h"
#include "ui/UIColorQorvCategory.h"

GroupCell::GroupCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

GroupCell::~GroupCell() = default;

void GroupCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  auto name = textLabel();
  name->setFont(UIFont::systemFontOfSize(18));
  name->setTextColor(colorWithHex("#252525"));
  name->setBackgroundColor(UIColor::clearColor());

  contentLabel_ = UIView::make<UILabel>();
  contentLabel_->setFont(UIFont::systemFontOfSize(12));
  contentLabel_->setTextColor(colorWithHex("#aaaaaa"));
  contentLabel_->setBackgroundColor(UIColor::clearColor());

  iconView_ = PostImageView::initWithFrame(CGRectMake(0, 0, 48, 48));
  iconView_->layer()->setCornerRadius(19);
  iconView_->layer()->setBorderWidth(0);
  iconView_->layer()->setMasksToBounds(true);
  iconView_->setClipsToBounds(true);
  iconView_->setContentMode(UIViewContentMode::ScaleAspectFill);
  iconView_->setAnimationType(1);
  iconView_->setPlaceHolderImg(UIImage::imageNamed(kAddTappedImage));

  addBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  addBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  addBtn_->setBackgroundImage(UIImage::imageNamed(kAddImage), UIControlState::Normal);
  addBtn_->setBackgroundImage(UIImage::imageNamed(kAddTappedImage), UIControlState::Highlighted);
  addBtn_->setTitle(kAddTitle, UIControlState::Normal);
  addBtn_->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  addBtn_->addTarget(sharedSelf<GroupCell>(), &GroupCell::addAction,
                     UIControlEvents::TouchUpInside);

  contentView()->addSubview(iconView_);
  contentView()->addSubview(contentLabel_);
  contentView()->addSubview(addBtn_);
}

// A null model changes nothing but the redraw request: the previous group stays shown and is still
// the one a tap reports.
void GroupCell::setModel(const std::shared_ptr<GroupModel>& model) {
  if (model) {
    model_ = model;
    textLabel()->setText(model->name().value_or(""));
    contentLabel_->setText(model->content().value_or(""));
    if (model->imgUrl() && !model->imgUrl()->empty()) {
      iconView_->loadImgWithURLStr(model->imgUrl(), UIImage::imageNamed(kIconPlaceholder));
    } else {
      // The bundled image is set after the load call, so that it is the last one assigned. A
      // reused cell would otherwise risk showing the image of its previous group.
      iconView_->loadImgWithURLStr(std::nullopt, iconView_->placeHolderImg());
      iconView_->setImage(UIImage::imageNamed(model->placeHolderImg().value_or("")));
    }
  }
  setNeedsDisplay();
}

void GroupCell::setIsFirstRow(bool first) {
  isFirstRow_ = first;
  setNeedsDisplay();
}

void GroupCell::setIsLastRow(bool last) {
  isLastRow_ = last;
  setNeedsDisplay();
}

// The button's visibility is the only record of this state, so there is no second flag to keep in
// step.
bool GroupCell::showsDeleteHint() const {
  return addBtn_->isHidden();
}

// Passes the model, not a row number, so the receiver needs no lookup. If the delegate is gone,
// the tap does nothing.
void GroupCell::addAction() {
  if (auto receiver = delegate_.lock()) receiver->addBtnTapped(model_);
}

// Deliberately empty: the base class's selection handling is not called, so selecting the row
// leaves its look unchanged.
void GroupCell::setSelected(bool, bool) {}

void GroupCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat w = bounds().width(), h = bounds().height();
  // Half of the 48-point icon is 24, which centres it: in a content view 76 high it runs from 14
  // to 62. The text then starts at 15 + 48 + 13 = 76.
  iconView_->setFrame(CGRectMake(15, contentView()->bounds().height() / 2 - 24, 48, 48));
  const CGFloat textX = iconView_->frame().maxX() + 13;
  auto name = textLabel();
  name->setFrame(CGRectMake(textX, 17, w - 132, 15));
  name->setTextColor(colorWithHex("#535353"));
  contentLabel_->setFrame(CGRectMake(textX, 42, w - 132, 14));
  // In a cell 320 wide the button runs from 250 to 310, leaving 10 points at the right.
  addBtn_->setFrame(CGRectMake(w - 70, (h - 30) / 2, 60, 30));
}

// The row lines are drawn in either state, the hint only without the button. Its box ends at the
// same right edge as the button: for a width of 320 it runs from 210 to 310, with the text aligned
// right.
void GroupCell::drawRect(CGContext& context, const CGRect&) {
  drawListRowLines(context, bounds(), isFirstRow_, isLastRow_);
  if (!showsDeleteHint()) return;
  const CGFloat w = bounds().width();
  context.drawText(kDeleteHint, CGRectMake(w - 110, 46, 100, 10), *UIFont::systemFontOfSize(10),
                   *colorWithHex("#999999"), NSTextAlignment::Right,
                   NSLineBreakMode::ByTruncatingTail, 1);
}
