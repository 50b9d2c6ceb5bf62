/*
 * Builds the parcel form from two SchoolView fields and a button, and turns their taps into
 * delegate calls. setUp stacks the subviews and registers this view with them; after that
 * showDetail receives a field's id and queryAction the button's press. The form checks no input
 * itself: its owner reads and writes the fields through the accessors.
 */
#include "campus/DeliveryHeadView.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/UIImageTLCategory.h"

DeliveryHeadView::DeliveryHeadView(Key key, const CGRect& frame) : UIView(key, frame) {}

DeliveryHeadView::~DeliveryHeadView() = default;

void DeliveryHeadView::setUp() {
  UIView::setUp();
  setBackgroundColor(UIColor::clearColor());
  const CGFloat w = bounds().width();
  constexpr CGFloat kFieldHeight = 45;
  delView_ = UIView::make<SchoolView>(CGRectMake(10, 15, w - 20, kFieldHeight));
  delView_->setShowArrow(true);
  delView_->setCanEdit(false);
  delView_->setUniqId(std::string(kCompanyUniqId));
  delView_->setPlaceholder("快递公司");
  delView_->setDelegate(weakSelf<DeliveryHeadView>());
  delView_->setAccessibilityIdentifier("delivery.company");
  addSubview(delView_);
  // The courier field ends at 15 + 45 = 60, so y 45 + 25 = 70 leaves 10 points between the two
  // fields.
  delNumberField_ =
      UIView::make<SchoolView>(CGRectMake(10, kFieldHeight + 25, w - 20, kFieldHeight));
  delNumberField_->setShowArrow(false);
  delNumberField_->setCanEdit(true);
  delNumberField_->setUniqId(std::string(kDeliveryNumberUniqId));
  delNumberField_->setPlaceholder("快递编号");
  delNumberField_->setDelegate(weakSelf<DeliveryHeadView>());
  delNumberField_->nameField()->setAccessibilityIdentifier("delivery.number");
  addSubview(delNumberField_);
  query_ = UIButton::buttonWithType(UIButtonType::Custom);
  // Runs from 2 * 45 + 55 = 145 to 185, leaving 20 of the header's 205 points below; a taller
  // field needs kHeight raised as well.
  query_->setFrame(CGRectMake(29, 2 * kFieldHeight + 55, w - 57, 40));
  query_->setTitle(kQueryTitle, UIControlState::Normal);
  query_->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  query_->titleLabel()->setFont(UIFont::systemFontOfSize(18));
  query_->setBackgroundImage(stretched("pay_btn.png"), UIControlState::Normal);
  query_->setBackgroundImage(stretched("pay_btn_tapped.png"), UIControlState::Highlighted);
  query_->setAccessibilityIdentifier("delivery.query");
  query_->addTarget(sharedSelf<DeliveryHeadView>(), &DeliveryHeadView::queryAction,
                    UIControlEvents::TouchUpInside);
  addSubview(query_);
}

std::optional<std::monostate> DeliveryHeadView::showDetail(
    const std::optional<std::string>& uniqId) {
  // Both fields have this view as delegate, so the id tells them apart; another id is passed over.
  if (uniqId == delView_->uniqId()) {
    if (auto d = delegate()) d->didCompanyTapped();
  }
  return std::monostate{};
}

void DeliveryHeadView::queryAction() {
  if (auto d = delegate()) d->didQueryBtnTapped();
}
