// ShoppingCartView: the yellow cart bar at the foot of the shop lists: the
// cart amount (shoppingPrice, "￥ 0" until its owner writes one) and
// "去结算". The owner adds the tap that opens the cart. The bar shows no
// count and no cart picture of its own: the goods shop lays its own cart
// icon with the badge over the bar's left end.
//
// Ownership: a view (UIView::make with its frame), owned by its list
// screen. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UIView.h"

class UILabel;

class ShoppingCartView : public UIView {
 public:
  static constexpr CGFloat kHeight = 50;
  static constexpr const char* kCheckout = "去结算";
  static constexpr const char* kStartPrice = "￥ 0";

  using UIView::UIView;

  const std::shared_ptr<UILabel>& shoppingPrice() const { return shoppingPrice_; }
  // A count the bar keeps for its owner and does not show.
  int currentShoppingNumber() const { return currentShoppingNumber_; }
  void setCurrentShoppingNumber(int count) { currentShoppingNumber_ = count; }

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UILabel> shoppingPrice_;
  int currentShoppingNumber_ = 0;
};
