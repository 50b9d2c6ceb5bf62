// ShoppingCartViewController: the cart "购物车" both shops push from their
// cart bar (set through TLShoppingCartScreen where it was opened from). It
// shows the one cart's lines with a stepper and a delete button each, the
// coupon row, the total and "我要买单"; with an empty cart only the empty
// view "购物车快饿扁了  T T" with "去逛逛", which goes back. Which of the two
// is fixed at opening; deleting the last line lays the empty view over
// everything under the bar.
//
// The screen holds no cart data: the stepper writes the quantity into the
// cart's own line (the record the shop row shows), a confirmed delete
// removes it, the coupon picker's choice replaces the cart's coupon. The
// total is the cart's exact total; with a coupon, the amount after it in
// red and the full total struck through. Reappearing rebuilds nothing.
// Checkout pushes the goods order form when opened from the goods shop,
// else the dish order form (which ignores the coupon); the forms read the
// cart themselves.
//
// Ownership: shared; pushed on a navigation controller, which owns it. It
// owns its views; the coupon picker's callback holds it weakly.
// Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/TLSubViewController.h"
#include "base/screens/TLShoppingCartScreen.h"
#include "ordering/cart/ShoppingCartTableViewCell.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UITableView.h"
#include "ui/TLTableView.h"

class NSAttributedString;
class SelectView;
class UILabel;

class ShoppingCartViewController : public TLSubViewController,
                                   public TLShoppingCartScreen,
                                   public UITableViewDataSource,
                                   public TLTableViewDelegate,
                                   public ShoppingCartTableViewCellDelegate,
                                   public UIAlertViewDelegate {
 public:
  static constexpr const char* kTitle = "购物车";
  static constexpr const char* kCheckout = "我要买单";
  static constexpr const char* kEmptyText = "购物车快饿扁了  T T";
  static constexpr const char* kGoShopping = "去逛逛";
  static constexpr const char* kEmptyImage = "shopping_cart_empty";
  static constexpr const char* kDeleteQuestion = "确定要删除%@?";

  ShoppingCartViewController();
  ~ShoppingCartViewController() override;

  void viewDidLoad() override;

  int comefromStyle() const { return comefromStyle_; }
  void setComefromStyle(int style) override { comefromStyle_ = style; }

  // --- the list ---
  int numberOfRowsInSection(UITableView&, int section) override;
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& path) override;
  std::optional<CGFloat> heightForRowAtIndexPath(TLTableView&, const NSIndexPath&) override;

  // --- the lines ---
  void tapDeleteButtonDelegateAction(UIButton& button) override;
  void tapAdjustableButtonDelegateAction(std::int64_t quantity,
                                         ShoppingCartTableViewCell& sender) override;
  void clickedButtonAtIndex(UIAlertView& alert, int buttonIndex) override;

  // --- actions ---
  void goSettlementAction();
  void goBackCommodityList();
  void clickTicket();

  void updatasummationLabelAndSumPrice();
  void showSummationValue();
  // `whole` with the first `content` red at 18 points, then the first
  // `strike` at 14 points and struck through.
  static std::shared_ptr<NSAttributedString> totalStr(const std::string& whole,
                                                      const std::string& content,
                                                      const std::string& strike);

  // The cart total in yuan before any coupon ("19.80").
  const std::string& sumPrice() const { return sumPrice_; }
  const std::optional<NSIndexPath>& delectIndexPath() const { return delectIndexPath_; }
  const std::shared_ptr<UILabel>& summationLabel() const { return summationLabel_; }
  const std::shared_ptr<TLTableView>& cartListView() const { return cartListView_; }
  const std::shared_ptr<UIView>& emptyCartView() const { return emptyCartView_; }
  const std::shared_ptr<UIView>& footView() const { return footView_; }
  const std::shared_ptr<SelectView>& selectView() const { return selectView_; }

 private:
  CGFloat listTop() const;
  void buildCartList();
  void buildFootView();
  void buildSelectView();
  void showEmptyCartView();
  void couponChosen(const std::string& ticketID, const std::string& ticketName,
                    const std::string& couponMoney);

  int comefromStyle_ = kFromGoodsShop;
  std::string sumPrice_ = "0.00";
  std::optional<NSIndexPath> delectIndexPath_;
  std::shared_ptr<UILabel> summationLabel_;
  std::shared_ptr<TLTableView> cartListView_;
  std::shared_ptr<UIView> emptyCartView_;
  std::shared_ptr<UIView> footView_;
  std::shared_ptr<SelectView> selectView_;
};
