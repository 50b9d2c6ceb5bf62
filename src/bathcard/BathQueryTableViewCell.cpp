/*
 * Lays out one input row: a caption, a number field and a thin line below them. setUp() creates
 * the three views without frames, and layoutSubviews() gives them their places at each layout
 * pass.
 */
#include "bathcard/BathQueryTableViewCell.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "ui/UIColorQorvCategory.h"

BathQueryTableViewCell::BathQueryTableViewCell(Key key, UITableViewCellStyle style,
                                               std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

BathQueryTableViewCell::~BathQueryTableViewCell() = default;

void BathQueryTableViewCell::setUp() {
  UITableViewCell::setUp();
  cardIdLabel_ = UIView::make<UILabel>();
  cardIdLabel_->setFont(UIFont::systemFontOfSize(15));
  cardIdLabel_->setTextColor(colorWithHex("#535353"));
  contentView()->addSubview(cardIdLabel_);
  cardIdTextField_ = UIView::make<UITextField>();
  cardIdTextField_->setKeyboardType(UIKeyboardType::NumberPad);
  cardIdTextField_->setTextColor(colorWithHex("#aaaaaa"));
  contentView()->addSubview(cardIdTextField_);
  lineView_ = UIView::make<UIView>();
  lineView_->setBackgroundColor(colorWithHex("#e5e5e5"));
  contentView()->addSubview(lineView_);
}

void BathQueryTableViewCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  // Widths are taken from the screen and heights from the row, so the row's own width plays no
  // part.
  const CGFloat screen = UIScreen::mainScreen()->bounds().size.width;
  const CGFloat h = bounds().height();
  // Centres the 20-point caption in the row: a height of 48 puts it at 14.
  cardIdLabel_->setFrame(CGRectMake(10, (h - 20) / 2, 70, 20));
  cardIdTextField_->setFrame(CGRectMake(85, 0, screen, h));
  // The line stays 48 points down whatever the row's height is.
  lineView_->setFrame(CGRectMake(0, 48, screen, 0.5));
}
