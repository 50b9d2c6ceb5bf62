/*
 * Supplies the dish form's own parts to the shared order form: the bottom bar, the list heading,
 * the total's text and the kind of request. The base class calls these hooks while it loads and
 * submits, and holds the state they work on. makeFootView has to run before showTotal, because it
 * creates the label that showTotal writes to.
 */
#include "ordering/forms/OrderFormViewController.h"

#include "base/TLMoneyText.h"
#include "ordering/OrderSubmitDAOs.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// Has to equal the height the base form leaves free below its table, or the bar would leave a gap
// or run off the screen.
constexpr CGFloat kDishBarHeight = 50;
constexpr const char* kDishBandColor = "#F4F4F4";

}  // namespace

// The bar starts where the table ends and is split into total (150), freight (100) and submit
// button (the rest): 125 points on a screen 375 wide.
std::shared_ptr<UIView> DishOrderDetailsViewController::makeFootView(const CGRect& tableFrame) {
  const CGFloat W = UIScreen::mainScreen()->bounds().width();
  auto bar = UIView::make<UIView>(
      CGRectMake(0, tableFrame.origin.y + tableFrame.size.height, W, kDishBarHeight));
  bar->setBackgroundColor(UIColor::whiteColor());
  bar->layer()->setBorderWidth(1);
  bar->layer()->setBorderColor(colorWithHex(kDishBandColor));

  summationLabel_ = UIView::make<UILabel>(CGRectMake(0, 0, 150, kDishBarHeight));
  summationLabel_->setTextColor(UIColor::redColor());
  summationLabel_->setTextAlignment(NSTextAlignment::Center);
  bar->addSubview(summationLabel_);

  freightLabel_ = UIView::make<UILabel>(CGRectMake(150, 0, 100, kDishBarHeight));
  freightLabel_->setTextColor(UIColor::blackColor());
  freightLabel_->setBackgroundColor(UIColor::whiteColor());
  freightLabel_->setTextAlignment(NSTextAlignment::Center);
  freightLabel_->setText(kFreeShipping);
  bar->addSubview(freightLabel_);

  // The base class makes the button, which connects it to the shared submit action; storing it in
  // submitButton_ is left to this method.
  submitButton_ = makeSubmitButton(CGRectMake(250, 0, W - 250, kDishBarHeight));
  submitButton_->setBackgroundColor(UIColor::redColor());
  submitButton_->setTitle(kSubmitTitle, UIControlState::Normal);
  submitButton_->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  bar->addSubview(submitButton_);
  return bar;
}

std::shared_ptr<UIView> DishOrderDetailsViewController::makeSectionHeader() const {
  const CGFloat W = UIScreen::mainScreen()->bounds().width();
  auto band = UIView::make<UIView>(CGRectMake(0, 0, W, sectionHeaderHeight()));
  band->setBackgroundColor(colorWithHex(kDishBandColor));
  auto heading = UIView::make<UILabel>(CGRectMake(5, 0, 200, 50));
  heading->setFont(UIFont::systemFontOfSize(20));
  heading->setBackgroundColor(UIColor::clearColor());
  heading->setText(kListHeading);
  band->addSubview(heading);
  return band;
}

void DishOrderDetailsViewController::showTotal() {
  summationLabel_->setText("合计:" + talvenor::signedYuanTextOr(sumPrice()));
}

std::shared_ptr<OrderSubmitDAO> DishOrderDetailsViewController::makeOrderDAO() const {
  return std::make_shared<PaymentDishDAO>();
}

// The cast is unchecked. It holds because the base form takes its request from makeOrderDAO, which
// makes a PaymentDishDAO; change the type in both places together.
void DishOrderDetailsViewController::sendOrder(OrderSubmitDAO& dao) const {
  static_cast<PaymentDishDAO&>(dao).paymentDishAction();
}
