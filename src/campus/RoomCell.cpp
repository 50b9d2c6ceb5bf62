/*
 * Shows one building of a list: its name at the left, its room count at the right, and an arrow
 * and separator lines painted in the drawing pass. setUp makes the labels, setModel fills their
 * texts, layoutSubviews places them from the current bounds, and drawRect reads the two row flags.
 * The setters only mark the cell for a later layout or drawing pass.
 */
#include "campus/RoomCell.h"

#include <algorithm>

#include "account/SchoolModel.h"
#include "campus/CampusRows.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "ui/RowGround.h"
#include "ui/UIColorQorvCategory.h"

RoomCell::RoomCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

RoomCell::~RoomCell() = default;

void RoomCell::setUp() {
  UITableViewCell::setUp();
  auto name = textLabel();
  name->setFont(UIFont::systemFontOfSize(15));
  name->setTextColor(colorWithHex("#252525"));
  name->setBackgroundColor(UIColor::clearColor());
  contentLabel_ = UIView::make<UILabel>();
  contentLabel_->setFont(UIFont::systemFontOfSize(14));
  contentLabel_->setTextColor(colorWithHex("#686868"));
  contentLabel_->setBackgroundColor(UIColor::clearColor());
  contentLabel_->setTextAlignment(NSTextAlignment::Right);
  contentView()->addSubview(contentLabel_);
}

void RoomCell::setModel(const std::shared_ptr<RoomModel>& model) {
  if (model) {
    model_ = model;
    textLabel()->setText(model->dName().value_or(""));
    contentLabel_->setText("总共" + std::to_string(model->num()) + "间");
  }
  // A new layout is needed because the count label's frame follows the width of its text, which
  // grows with the number of digits.
  setNeedsLayout();
  setNeedsDisplay();
}

void RoomCell::setIsFirtRow(bool first) {
  isFirtRow_ = first;
  setNeedsDisplay();
}

void RoomCell::setIsLastRow(bool last) {
  isLastRow_ = last;
  setNeedsDisplay();
}

void RoomCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const CGFloat w = bounds().width(), h = bounds().height();
  textLabel()->setFrame(CGRectMake(10, (h - 15) / 2, 100, 15));
  CGSize fitted = contentLabel_->sizeThatFits(CGSizeMake(100, 15));
  fitted.width = std::min<CGFloat>(fitted.width, 100);
  fitted.height = std::min<CGFloat>(fitted.height, 15);
  // The width is subtracted from a fixed right edge: in a cell 320 wide, a 60-point text starts at
  // 320 - 10 - 25 - 60 = 225 and ends at 285.
  contentLabel_->setFrame(
      CGRectMake(w - 10 - 25 - fitted.width, (h - fitted.height) / 2, fitted.width, fitted.height));
}

void RoomCell::drawRect(CGContext& context, const CGRect&) {
  campus::drawRowArrow(context, bounds());
  drawRowLines(context, bounds(), isFirtRow_, isLastRow_);
}
