/*
 * Shows one order as a table whose header view carries the delivery details and whose single
 * section lists the goods. `viewDidLoad` builds the table, which in turn builds the header view,
 * and then `loadModelData` copies the order into it. The header, the rows and the section heading
 * read the same `orderModel_`, and setting a new one refreshes nothing, so the order has to be in
 * place before the view loads. `usedCoupon` decides both the height and the content of the section
 * heading, which keeps the two in step.
 */
#include "ordering/orders/MyOrderDetailController.h"

#include <algorithm>

#include "ordering/OrderRecords.h"
#include "ordering/forms/CommodityOrderTableViewCell.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr const char* kHeadingColor = "#f6f6f6";
constexpr const char* kRimColor = "#e5e5e5";
constexpr const char* kCaptionColor = "#535353";

std::shared_ptr<UILabel> headingLabel(const CGRect& frame, const std::string& text, CGFloat size) {
  auto label = UIView::make<UILabel>(frame);
  label->setBackgroundColor(UIColor::clearColor());
  label->setFont(UIFont::systemFontOfSize(size));
  label->setText(text);
  return label;
}

void rim(UIView& view) {
  view.layer()->setBorderWidth(1);
  view.layer()->setBorderColor(colorWithHex(kRimColor));
}

}  // namespace

MyOrderDetailController::MyOrderDetailController() = default;
MyOrderDetailController::~MyOrderDetailController() = default;

void MyOrderDetailController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  view()->addSubview(listTabelView());
  loadModelData();
}

// Builds the table once and returns the stored pointer afterwards. The controller owns the table,
// while the table gets weak references back, so the two don't keep each other alive.
const std::shared_ptr<UITableView>& MyOrderDetailController::listTabelView() {
  if (!listTabelView_) {
    const CGSize screen = UIScreen::mainScreen()->bounds().size;
    const CGFloat top = kTopStripHeight;
    listTabelView_ = UIView::make<UITableView>(
        CGRectMake(0, top, screen.width, screen.height - top), UITableViewStyle::Plain);
    listTabelView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    listTabelView_->setDataSource(weakSelf<MyOrderDetailController>());
    listTabelView_->setDelegate(weakSelf<MyOrderDetailController>());
    // Registration lets the dequeue in `cellForRowAtIndexPath` create cells itself, which is why
    // that method has no code to make one.
    listTabelView_->registerClass<CommodityOrderTableViewCell>(
        CommodityOrderTableViewCell::kIdentifier);
    listTabelView_->setAccessibilityIdentifier("orderDetail.list");
    listTabelView_->setTableHeaderView(hearView());
  }
  return listTabelView_;
}

const std::shared_ptr<CommodityOrderHeaderView>& MyOrderDetailController::hearView() {
  if (!hearView_) {
    hearView_ = UIView::make<CommodityOrderHeaderView>(CGRectZero);
    hearView_->setDelegate(weakSelf<MyOrderDetailController>());
  }
  return hearView_;
}

// Works on the lazily made header view, so it may run before or after the table is built. Missing
// texts become empty strings. Without an order it returns early and the fields are neither filled
// nor disabled.
void MyOrderDetailController::loadModelData() {
  if (!orderModel_) return;
  const auto& header = hearView();
  const auto lock = [](UITextField& field, const std::optional<std::string>& text) {
    field.setText(text.value_or(""));
    field.setEnabled(false);
  };
  lock(*header->receivingPersonField(), orderModel_->name());
  lock(*header->phoneNumberField(), orderModel_->phone());
  header->schoolNameLabel()->setText(orderModel_->school().value_or(""));
  header->dormitoryButton()->setTitle(orderModel_->dormRoom().value_or(""), UIControlState::Normal);
  header->dormitoryButton()->setTitleColor(colorWithHex("#252525"), UIControlState::Normal);
  lock(*header->dormitoryNumberField(), orderModel_->dormNo());
  lock(*header->beizhuField(), orderModel_->desc());
  header->dormitoryButton()->setEnabled(false);
}

// An absent flag compares unequal to "t", as does any other text, so both count as no coupon. A
// true result also proves that `orderModel_` is set, which `viewForHeaderInSection` relies on when
// it reads the coupon's name.
bool MyOrderDetailController::usedCoupon() const {
  return orderModel_ && orderModel_->isUsedTicket() == std::optional<std::string>("t");
}

int MyOrderDetailController::numberOfRowsInSection(UITableView&, int) {
  return orderModel_ ? static_cast<int>(orderModel_->listArr().size()) : 0;
}

std::shared_ptr<UITableViewCell> MyOrderDetailController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<CommodityOrderTableViewCell>(
      table.dequeueReusableCellWithIdentifier(CommodityOrderTableViewCell::kIdentifier));
  if (!cell) return cell;
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  // A negative row is raised to 0 before the cast; -1 would otherwise wrap to a huge unsigned
  // number.
  const auto row = static_cast<std::size_t>(std::max(path.row(), 0));
  if (orderModel_ && row < orderModel_->listArr().size())
    cell->refreshOrderModel(orderModel_->listArr()[row]);
  return cell;
}

std::optional<CGFloat> MyOrderDetailController::heightForRowAtIndexPath(UITableView&,
                                                                        const NSIndexPath&) {
  return CommodityOrderTableViewCell::kRowHeight;
}

// Has to use the same test as `viewForHeaderInSection`, or the table would reserve 48 points for
// the 128-point heading or the reverse.
std::optional<CGFloat> MyOrderDetailController::heightForHeaderInSection(UITableView&, int) {
  return usedCoupon() ? kHeadingWithCoupon : kHeadingWithoutCoupon;
}

std::shared_ptr<UIView> MyOrderDetailController::viewForHeaderInSection(UITableView&, int) {
  const CGFloat w = UIScreen::mainScreen()->bounds().width();
  if (!usedCoupon()) {
    auto heading = UIView::make<UIView>(CGRectMake(0, 0, w, kHeadingWithoutCoupon));
    heading->setBackgroundColor(colorWithHex(kHeadingColor));
    rim(*heading);
    heading->addSubview(headingLabel(CGRectMake(10, 0, 200, 50), kLinesCaption, 18));
    return heading;
  }
  // The coupon heading stacks three bands: the caption from 0 to 30, the white strip from 30 to 78
  // and the list caption from 78 to 126, which fits within the 128 points. Changing one band's
  // height means moving those below it.
  auto heading = UIView::make<UIView>(CGRectMake(0, 0, w, kHeadingWithCoupon));
  heading->setBackgroundColor(colorWithHex(kHeadingColor));
  rim(*heading);
  auto caption = headingLabel(CGRectMake(10, 0, 200, 30), kCouponCaption, 16);
  caption->setTextColor(colorWithHex(kCaptionColor));
  heading->addSubview(caption);
  auto strip = UIView::make<UIView>(CGRectMake(0, 30, w, 48));
  strip->setBackgroundColor(UIColor::whiteColor());
  rim(*strip);
  auto coupon =
      headingLabel(CGRectMake(10, 0, 200, 48), orderModel_->ticketName().value_or(""), 16);
  coupon->setTextColor(colorWithHex("#ff0000"));
  coupon->setAccessibilityIdentifier("orderDetail.coupon");
  strip->addSubview(coupon);
  heading->addSubview(strip);
  heading->addSubview(headingLabel(CGRectMake(10, 78, 200, 48), kLinesCaption, 18));
  return heading;
}

void MyOrderDetailController::scrollViewDidScroll(UIScrollView&) {
  view()->endEditing(true);
}
