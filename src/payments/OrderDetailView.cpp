/*
 * Lays out the five labels of an order summary from a small table, then fills four of them from a
 * recharge model. The labels exist only once setUp has run, and showAmounts writes to them without
 * testing, so setUp has to come first.
 */
#include "payments/OrderDetailView.h"

#include "payments/PaymentText.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// Colour channels are fractions of 1, so 140 of 255 is about 0.55.
std::shared_ptr<UIColor> grey() {
  return UIColor::colorWithRed(140 / 255.0, 140 / 255.0, 140 / 255.0, 1);
}

}  // namespace

OrderDetailView::~OrderDetailView() = default;

std::shared_ptr<OrderDetailView> OrderDetailView::viewFromNIB() {
  return UIView::make<OrderDetailView>(
      CGRectMake(0, 0, UIScreen::mainScreen()->bounds().size.width, kHeight));
}

void OrderDetailView::setUp() {
  UIView::setUp();
  setBackgroundColor(UIColor::whiteColor());
  // Leaves 15 points on each side: a view 375 wide gets labels 345 wide.
  const CGFloat width = bounds().size.width - 30;
  // The information line leads; the four amount lines follow, 24 apart.
  const struct {
    // Points at the member itself, so the loop can store each new label there.
    std::shared_ptr<UILabel>* label;
    CGFloat y, height, size;
  } rows[] = {{&orderInfo_, 12, 24, 17},
              {&totalMoney_, 42, 22, 16},
              {&orderNumber_, 66, 22, 14},
              {&originalMoney_, 88, 22, 14},
              {&privilegeMoney_, 110, 22, 14}};
  for (const auto& row : rows) {
    auto label = UIView::make<UILabel>(CGRectMake(15, row.y, width, row.height));
    label->setFont(UIFont::systemFontOfSize(row.size));
    label->setTextColor(colorWithHex("#252525"));
    label->setBackgroundColor(UIColor::clearColor());
    // Comes before the move below, which leaves the local pointer empty.
    addSubview(label);
    *row.label = std::move(label);
  }
  orderInfo_->setFont(UIFont::boldSystemFontOfSize(17));
  orderInfo_->setText(kOrderInfoText);
}

void OrderDetailView::showAmounts(const RechargeResultModel& model) {
  using platform::text::format;
  // A missing amount becomes empty text, so its line keeps the wording around a blank.
  const std::string total = model.reality_money().value_or("");
  const std::string original = model.order_money().value_or("");
  const std::string privilege = model.coupon_money().value_or("");
  // The amount goes in twice, inside the line and alone, so that it can be found there: "12.00"
  // turns red within "支付金额: 12.00 元". Passing the label's own font keeps the size chosen in setUp.
  totalMoney_->setAttributedText(payments::redFirstOccurrence(
      format(kTotalFormat, total), total, totalMoney_->font(), colorWithHex("#252525")));
  orderNumber_->setText(format(kNumberFormat, model.orderId().value_or("")));
  orderNumber_->setTextColor(grey());
  originalMoney_->setText(format(kOriginalFormat, original));
  originalMoney_->setTextColor(grey());
  privilegeMoney_->setAttributedText(payments::redFirstOccurrence(
      format(kPrivilegeFormat, privilege), privilege, privilegeMoney_->font(), grey()));
}
