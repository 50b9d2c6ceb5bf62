/*
 * Adds one fixed title label in setUp() and centres it vertically at each layout: a height of 60
 * puts its top at 10.
 */
#include "payments/MyWalletView.h"

#include "platform/ui/UILabel.h"

MyWalletView::~MyWalletView() = default;

void MyWalletView::setUp() {
  UIView::setUp();
  MyWalletLabel_ = UIView::make<UILabel>();
  MyWalletLabel_->setText(kTitle);
  addSubview(MyWalletLabel_);
}

void MyWalletView::layoutSubviews() {
  UIView::layoutSubviews();
  MyWalletLabel_->setFrame(CGRectMake(10, bounds().size.height / 2 - 20, 120, 40));
}
