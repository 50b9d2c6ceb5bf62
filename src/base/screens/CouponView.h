// CouponView: the coupon overlay that the root shows when a coupon arrives
// (by push or after a payment): a dimmed screen with a card that shows the
// amount in couponMoney, a look button and a remove button. Each button
// runs its callback with the overlay itself; the overlay does nothing else
// on its own (the root decides what removing and looking mean).
//
// Made with viewFromNIB() (built in code: there are no interface files
// here). Ownership: shared; whoever shows it keeps it (the root keeps one
// for its whole life); couponMoney is the overlay's own subview, so the
// overlay hands it out weakly. Thread: main.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIView.h"

class UIButton;
class UILabel;

class CouponView : public UIView {
 public:
  using Click = std::function<void(CouponView& view)>;

  // Accessibility ids of the two buttons.
  static constexpr const char* kLookButtonId = "couponLook";
  static constexpr const char* kRemoveButtonId = "couponRemove";
  // The dimmed overlay itself.
  static constexpr const char* kOverlayId = "couponOverlay";

  static std::shared_ptr<CouponView> viewFromNIB();
  using UIView::UIView;

  std::shared_ptr<UILabel> couponMoney() const { return couponMoney_.lock(); }
  void setRemoveCouponClick(Click click) { removeCouponClick_ = std::move(click); }
  void setLookCouponClick(Click click) { lookCouponClick_ = std::move(click); }

  const std::shared_ptr<UIButton>& lookButton() const { return lookButton_; }
  const std::shared_ptr<UIButton>& removeButton() const { return removeButton_; }

 private:
  void build();
  void lookAction();
  void removeAction();
  void runClick(const Click& click);

  std::weak_ptr<UILabel> couponMoney_;
  std::shared_ptr<UIButton> lookButton_;
  std::shared_ptr<UIButton> removeButton_;
  Click removeCouponClick_;
  Click lookCouponClick_;
};
