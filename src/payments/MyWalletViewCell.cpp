/*
 * Builds the row's labels, icons and three bare tap areas once in setUp(), then places them by
 * fractions of the screen width and the cell's height at each layout. A tap on an area runs the
 * tap action bound to it, which passes the tap on to the delegate. layoutSubviews() uses the views
 * without a null test, so setUp() has to have run before it.
 */
#include "payments/MyWalletViewCell.h"

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/UIColorQorvCategory.h"

namespace {

std::shared_ptr<UILabel> centredLabel(CGFloat size, std::shared_ptr<UIColor> colour) {
  auto label = UIView::make<UILabel>();
  label->setFont(UIFont::systemFontOfSize(size));
  label->setTextAlignment(NSTextAlignment::Center);
  label->setTextColor(std::move(colour));
  return label;
}

}  // namespace

MyWalletViewCell::MyWalletViewCell(Key key, UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(key, style, std::move(reuseIdentifier)) {}

MyWalletViewCell::~MyWalletViewCell() = default;

// Adds the label and icon to the content view at once, so whatever is added after this call lies
// above them.
MyWalletViewCell::Entry MyWalletViewCell::makeEntry(const char* title, const char* image) {
  Entry entry{centredLabel(12, UIColor::lightGrayColor()), UIView::make<UIImageView>()};
  entry.label->setText(title);
  entry.icon->setImage(UIImage::imageNamed(image));
  contentView()->addSubview(entry.label);
  contentView()->addSubview(entry.icon);
  return entry;
}

void MyWalletViewCell::setUp() {
  UITableViewCell::setUp();
  setSelectionStyle(UITableViewCellSelectionStyle::None);
  remainingnumberLabel_ = centredLabel(14, colorWithHex("#ff0000"));
  remainingLabel_ = centredLabel(12, UIColor::lightGrayColor());
  remainingLabel_->setText("余额");
  contentView()->addSubview(remainingnumberLabel_);
  contentView()->addSubview(remainingLabel_);
  recharge_ = makeEntry("充值", "mine_icon_recharge@3x");
  bill_ = makeEntry("账单", "mine_icon_bill");
  ticket_ = makeEntry("优惠券", "mine_icon_quan");
  // The cell holds the areas and they hold their recognizers, so a strong reference to the cell in
  // a callback would close a cycle and keep the cell alive for ever.
  auto weak = weakSelf<MyWalletViewCell>();
  auto area = [&](void (MyWalletViewCell::*action)()) {
    auto made = UIView::make<UIView>();
    made->setUserInteractionEnabled(true);
    made->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>(weak, platform::weakBind(weak, action)));
    contentView()->addSubview(made);
    return made;
  };
  // Made after the three entries, so that the areas come out on top and receive the touches.
  containRechargeView_ = area(&MyWalletViewCell::tapRechargeAction);
  containBillView_ = area(&MyWalletViewCell::tapBillAction);
  containTicketView_ = area(&MyWalletViewCell::tapTicketAction);
  // The areas lie over their labels, so scripts reach them by these.
  containRechargeView_->setAccessibilityIdentifier("mine.wallet.recharge");
  containBillView_->setAccessibilityIdentifier("mine.wallet.bill");
  containTicketView_->setAccessibilityIdentifier("mine.wallet.coupons");
}

void MyWalletViewCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  // Horizontal places follow the screen, not the cell: in a cell narrower than the screen they
  // would still be spread over the full screen width.
  const CGFloat w = UIScreen::mainScreen()->bounds().size.width;
  const CGFloat h = bounds().height();
  remainingnumberLabel_->setFrame({{0, 0.1818 * h}, {w / 4, 0.2727 * h}});
  remainingLabel_->setFrame({{0, 0.618 * h}, {w / 4, 0.2727 * h}});
  struct Place {
    Entry* entry;
    UIView* area;
    CGFloat iconX, labelX, areaWidth;
  };
  // With a screen 320 wide the first icon starts at about 115, its label at about 103, and its
  // area runs from about 105 to 141. The last area is wider, to cover the rest of the row.
  const Place places[] = {
      {&recharge_, containRechargeView_.get(), 0.3593 * w, 0.3218 * w, 0.1125 * w},
      {&bill_, containBillView_.get(), 0.59375 * w, 0.5625 * w, 0.1125 * w},
      {&ticket_, containTicketView_.get(), 0.84375 * w, 0.8125 * w, w / 4},
  };
  for (const auto& place : places) {
    // Both sides come from the width, so the icon stays square whatever the cell's height: 18 by
    // 18 at 320.
    place.entry->icon->setFrame({{place.iconX, 0.145 * h}, {0.05625 * w, 0.05625 * w}});
    place.entry->label->setFrame({{place.labelX, 0.618 * h}, {w / 8, 0.2727 * h}});
    place.area->setFrame({{place.iconX - 10, 0}, {place.areaWidth, h}});
  }
}

void MyWalletViewCell::tapRechargeAction() {
  // The locked pointer keeps the delegate alive until the call returns.
  if (auto delegate = delegate_.lock()) delegate->tapRechargeDelegateAction();
}

void MyWalletViewCell::tapBillAction() {
  if (auto delegate = delegate_.lock()) delegate->tapBillDelegateAction();
}

void MyWalletViewCell::tapTicketAction() {
  if (auto delegate = delegate_.lock()) delegate->tapTicketDelegateAction();
}
