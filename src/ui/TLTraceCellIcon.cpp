/*
 * Builds four image views once in setUp and places them at fixed spots on each layout pass; only
 * the bottom line's length follows the view's height.
 */
#include "ui/TLTraceCellIcon.h"

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "ui/UIViewTLCategory.h"

TLTraceCellIcon::TLTraceCellIcon(Key key, const CGRect& frame) : UIView(key, frame) {}
TLTraceCellIcon::~TLTraceCellIcon() = default;

void TLTraceCellIcon::setUp() {
  UIView::setUp();
  auto line = UIImage::imageNamed(kLineImage);
  trackTopLine_ = UIView::make<UIImageView>(CGRectZero);
  trackTopLine_->setImage(line);
  trackBottomLine_ = UIView::make<UIImageView>(CGRectZero);
  trackBottomLine_->setImage(line);
  trackIcon_ = UIView::make<UIImageView>(CGRectZero);
  trackArrive_ = UIView::make<UIImageView>(CGRectZero);
  trackArrive_->setHidden(true);
  // Later subviews draw over earlier ones, so the 16-point arrived icon, when shown, covers the
  // dot and the start of the line.
  for (const auto& part : {trackTopLine_, trackBottomLine_, trackIcon_, trackArrive_}) {
    addSubview(part);
  }
}

void TLTraceCellIcon::layoutSubviews() {
  UIView::layoutSubviews();
  trackTopLine_->setFrame(CGRectMake(7.5, 0, 1, 0));
  // Single precision, as the row heights are given.
  const auto lineHeight = static_cast<float>(height(*this) - 8);
  // Starts at the dot's lower edge and ends at the view's: a height of 60 gives 52.
  trackBottomLine_->setFrame(CGRectMake(7.5, 8, 1, lineHeight));
  trackIcon_->setFrame(CGRectMake(3.5, 0, 8, 8));
  trackArrive_->setFrame(CGRectMake(0, 0, 16, 16));
}
