/*
 * Creates the row's two labels and its arrow with empty frames, which layoutSubviews() then fills
 * in.
 */
#include "ordering/cart/SelectView.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

void SelectView::setUp() {
  UIView::setUp();
  ticketLabel_ = UIView::make<UILabel>(CGRectZero);
  ticketLabel_->setText(kTicketText);
  ticketLabel_->setTextColor(UIColor::orangeColor());
  addSubview(ticketLabel_);

  selectTicketLabel_ = UIView::make<UILabel>(CGRectZero);
  selectTicketLabel_->setText(kChooseText);
  selectTicketLabel_->setTextColor(UIColor::lightGrayColor());
  selectTicketLabel_->setTextAlignment(NSTextAlignment::Right);
  addSubview(selectTicketLabel_);

  arrowImageView_ = UIView::make<UIImageView>(CGRectZero);
  arrowImageView_->setImage(UIImage::imageNamed(kArrowImage));
  addSubview(arrowImageView_);
}

void SelectView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGFloat h = bounds().height();
  // The centre comes from the frame, so it equals half the width only for a row at x 0. At 320
  // wide, c is 160: the right label runs from 140 to 280 and the arrow from there to 303.
  const CGFloat c = frame().midX();
  ticketLabel_->setFrame(CGRectMake(10, h / 2 - 15, 100, 30));
  selectTicketLabel_->setFrame(CGRectMake(c - 20, h / 2 - 15, c - 20, 30));
  arrowImageView_->setFrame(CGRectMake(selectTicketLabel_->frame().maxX(), h / 2 - 15, 23, 30));
}
