/*
 * Prepares, lays out and paints one list row. The icon is created in setUp, which must run before
 * layoutSubviews places it, and the two position flags ask for a redraw when set because drawRect
 * turns them into lines.
 */
#include "security/SecurityCell.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/RowGround.h"
#include "ui/UIColorQorvCategory.h"

SecurityCell::SecurityCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

SecurityCell::~SecurityCell() = default;

void SecurityCell::setUp() {
  UITableViewCell::setUp();
  setBackgroundColor(UIColor::clearColor());
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  auto title = textLabel();
  title->setFont(UIFont::systemFontOfSize(15));
  title->setTextColor(colorWithHex("#252525"));
  title->setBackgroundColor(UIColor::clearColor());

  iconView_ = UIView::make<UIImageView>(CGRectZero);
  iconView_->setClipsToBounds(true);
  // Half the 30-point side set in layoutSubviews, which makes the icon a circle; change them
  // together. Clipping is what cuts the image to that shape.
  iconView_->layer()->setCornerRadius(15);
  iconView_->layer()->setBorderWidth(0);
  iconView_->setContentMode(UIViewContentMode::ScaleAspectFill);
  contentView()->addSubview(iconView_);
}

void SecurityCell::setIsFirstRow(bool first) {
  isFirstRow_ = first;
  setNeedsDisplay();
}

void SecurityCell::setIsLastRow(bool last) {
  isLastRow_ = last;
  setNeedsDisplay();
}

// Left empty without calling the base class, so selection changes nothing in the row.
void SecurityCell::setSelected(bool, bool) {}

void SecurityCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat w = bounds().width(), h = bounds().height();
  iconView_->setFrame(CGRectMake(10, 8, 30, 30));
  // For a 320 by 49 row the title starts at x 53, y 17 and is 188 wide.
  textLabel()->setFrame(CGRectMake(iconView_->frame().maxX() + 13, (h - 15) / 2, w - 132, 15));
}

void SecurityCell::drawRect(CGContext& context, const CGRect&) {
  context.setFillColor(*UIColor::whiteColor());
  // Filled first, as a later fill would cover the lines.
  context.fillRect(bounds());
  drawRowLines(context, bounds(), isFirstRow_, isLastRow_);
}
