// CustomDishesListCell: a row of the canteen: the dish's picture, name,
// sales and two prices, and the cart controls (plus, minus, the count).
// setModel() takes the cart's own record when the dish is in the cart, so
// the row and the cart share one count, and shows the count and the minus
// only then; a reused cell therefore shows its new dish's cart state. The
// draw pass stamps a sold-out dish (isStockout 0) and hides its plus; the
// minus and the count of a sold-out dish in the cart stay.
//
// The screen fills the texts and the picture; the cell only reports its
// touches to its delegate, the dish list, which changes the cart.
//
// Ownership: a cell (made by the list's registered factory), owned by the
// dish list; its delegate is weak. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UITableViewCell.h"

class DishesCommodityModel;
class UIButton;
class UIImageView;
class UILabel;

class CustomDishesListCellDelegate {
 public:
  virtual ~CustomDishesListCellDelegate() = default;
  virtual void addCartDelegateActionForCommodity(const std::shared_ptr<DishesCommodityModel>&,
                                                 UIButton& /*sender*/, UILabel& /*numberLabel*/,
                                                 UIButton& /*deleteButton*/) {}
  virtual void tapImageViewDelegateAction(UIImageView&) {}
  virtual void delectCartDelegateActionForCommodity(const std::shared_ptr<DishesCommodityModel>&,
                                                    UIButton& /*sender*/,
                                                    UILabel& /*numberLabel*/) {}
};

class CustomDishesListCell : public UITableViewCell {
 public:
  static constexpr CGFloat kHeight = 117;
  static constexpr const char* kReuseIdentifier = "DishesListCell";
  static constexpr const char* kStockoutImage = "zhang_qiangguang_max@3x";
  static constexpr CGFloat kStampSize = 100;
  // The stamp's left edge, this far from the cell's right edge.
  static constexpr CGFloat kStampInset = 129;

  using UITableViewCell::UITableViewCell;

  void setModel(const std::shared_ptr<DishesCommodityModel>& model);
  const std::shared_ptr<DishesCommodityModel>& model() const { return model_; }
  std::shared_ptr<CustomDishesListCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<CustomDishesListCellDelegate>& d) { delegate_ = d; }
  // Names the controls for scripts: "dish.add.ROW", "dish.minus.ROW" …
  void setRowIdentifiers(int row);

  const std::shared_ptr<UIImageView>& commodityImage() const { return commodityImage_; }
  const std::shared_ptr<UILabel>& commodityNameLabel() const { return commodityNameLabel_; }
  const std::shared_ptr<UILabel>& commoditySalesLabel() const { return commoditySalesLabel_; }
  const std::shared_ptr<UILabel>& commodityPriceLabel() const { return commodityPriceLabel_; }
  const std::shared_ptr<UILabel>& commodityMemberPriceLabel() const {
    return commodityMemberPriceLabel_;
  }
  const std::shared_ptr<UIButton>& addCartButton() const { return addCartButton_; }
  const std::shared_ptr<UIButton>& deleteCarButton() const { return deleteCarButton_; }
  const std::shared_ptr<UILabel>& addNumberLabel() const { return addNumberLabel_; }

  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  void addCartButtonAction();
  void delectCartButtonAction();
  void tapImageAction();

  std::shared_ptr<DishesCommodityModel> model_;
  std::weak_ptr<CustomDishesListCellDelegate> delegate_;
  std::shared_ptr<UIImageView> commodityImage_;
  std::shared_ptr<UILabel> commodityNameLabel_, commoditySalesLabel_, commodityPriceLabel_,
      commodityMemberPriceLabel_, addNumberLabel_;
  std::shared_ptr<UIButton> addCartButton_, deleteCarButton_;
};
