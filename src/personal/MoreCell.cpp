/*
 * Adds a right-hand detail text or an arrow to the row that SecurityCell builds. The flag
 * isShowDetail_ steers both: setIsShowDetail hides or shows the label and asks for a repaint, and
 * drawRect reads the flag to decide on the arrow.
 */
#include "personal/MoreCell.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

MoreCell::MoreCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : SecurityCell(key, style, std::move(reuseIdentifier)) {}

MoreCell::~MoreCell() = default;

void MoreCell::setUp() {
  SecurityCell::setUp();
  setBackgroundColor(UIColor::whiteColor());
  detailLabel_ = UIView::make<UILabel>(CGRectZero);
  detailLabel_->setFont(UIFont::systemFontOfSize(12));
  detailLabel_->setTextColor(colorWithHex("#bbbbbb"));
  detailLabel_->setBackgroundColor(UIColor::clearColor());
  detailLabel_->setTextAlignment(NSTextAlignment::Right);
  contentView()->addSubview(detailLabel_);
}

void MoreCell::setIsShowDetail(bool show) {
  isShowDetail_ = show;
  detailLabel_->setHidden(!show);
  // The arrow is painted, not a subview, so it comes or goes only with a repaint.
  setNeedsDisplay();
}

void MoreCell::layoutSubviews() {
  SecurityCell::layoutSubviews();
  const CGFloat w = bounds().width(), h = bounds().height();
  // Ends 10 points from the right edge: a cell 320 wide and 49 high puts it at x 160, y 18.5.
  detailLabel_->setFrame(CGRectMake(w - 160, (h - 12) / 2, 150, 12));
}

void MoreCell::drawRect(CGContext& context, const CGRect& rect) {
  SecurityCell::drawRect(context, rect);
  if (isShowDetail_) return;
  if (auto arrow = UIImage::imageNamed(kArrowImage)) {
    const CGFloat w = bounds().width(), h = bounds().height();
    context.drawImageInRect(*arrow, CGRectMake(w - 35, (h - 25) / 2, 25, 25));
  }
}
