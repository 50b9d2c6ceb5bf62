// ShoppingCartTableViewCell: one line of the cart screen: the picture, the
// name, the unit price (never the line total), the quantity stepper and the
// delete button. Every part sits on the cell itself, so the screen finds
// the row of a tapped delete button through the button's parent.
//
// The stepper reports through the cell: a flash or member sale line may not
// go past its per-person cap; a count past it goes back to the cap, shows
// the cap's own text and reports nothing, so the cart keeps the line's
// quantity. A sale line without a readable cap (cap 0) keeps showing the
// line's quantity and reports nothing. Other lines count up freely.
//
// Ownership: a cell (UIView::make), owned by the cart's list; its line is
// kept, its delegate (the cart screen) is weak. Thread: main.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/UITableViewCell.h"
#include "ui/TLAdjustableButton.h"

class ShopItemModel;
class ShoppingCartTableViewCell;
class UIButton;
class UIImageView;
class UILabel;

class ShoppingCartTableViewCellDelegate {
 public:
  virtual ~ShoppingCartTableViewCellDelegate() = default;
  virtual void tapDeleteButtonDelegateAction(UIButton& /*button*/) {}
  virtual void tapAdjustableButtonDelegateAction(std::int64_t /*quantity*/,
                                                 ShoppingCartTableViewCell& /*sender*/) {}
};

class ShoppingCartTableViewCell : public UITableViewCell, public TLAdjustableButtonDelegate {
 public:
  static constexpr CGFloat kHeight = 110;
  static constexpr const char* kReuseIdentifier = "shopCartCell";
  static constexpr const char* kPlaceholderImage = "default_Pravel";
  static constexpr const char* kDeleteImage = "fendrel_menu_clear@2x";

  using UITableViewCell::UITableViewCell;
  ~ShoppingCartTableViewCell() override;

  static CGFloat getHeight() { return kHeight; }

  // Keeps and shows `line`; none leaves the cell as it was.
  void setModel(const std::shared_ptr<ShopItemModel>& line);
  const std::shared_ptr<ShopItemModel>& model() const { return model_; }
  std::shared_ptr<ShoppingCartTableViewCellDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<ShoppingCartTableViewCellDelegate>& d) { delegate_ = d; }
  // Names the stepper's buttons and the delete button for scripts:
  // "cart.plus.ROW", "cart.minus.ROW", "cart.count.ROW", "cart.delete.ROW".
  void setRowIdentifiers(int row);

  void updateCurrentValue() override;
  void deleteButtonAction();

  const std::shared_ptr<UIImageView>& commodityImageView() const { return commodityImageView_; }
  const std::shared_ptr<UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<UILabel>& priceLabel() const { return priceLabel_; }
  const std::shared_ptr<TLAdjustableButton>& adjustableButton() const { return adjustableButton_; }
  const std::shared_ptr<UIButton>& deleteButton() const { return deleteButton_; }

  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  void showCount(std::int64_t count, const std::string& text);

  std::shared_ptr<ShopItemModel> model_;
  std::weak_ptr<ShoppingCartTableViewCellDelegate> delegate_;
  std::shared_ptr<UIImageView> commodityImageView_;
  std::shared_ptr<UILabel> nameLabel_;
  std::shared_ptr<UILabel> priceLabel_;
  std::shared_ptr<TLAdjustableButton> adjustableButton_;
  std::shared_ptr<UIButton> deleteButton_;
};
