// CommodityOrderTableViewCell: one line of an order: picture, name, unit
// price and quantity. The order forms fill it from a cart line (setModel:
// the cart's price of the line for the current user, "数量:%ld"); a goods
// order's detail fills it from a stored order line (refreshOrderModel: the
// school price for a member, else the regular price, "数量: %@"). Prices
// are whole fen shown exactly as "￥%.2f"; an unreadable price shows
// "--". Either fill given no object leaves the cell as it was.
//
// The cell only displays: no buttons, no delegate; owners set no selection
// style and a row height of kRowHeight.
//
// Ownership: a cell (UIView::make), owned by its table. Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UITableViewCell.h"

class OrderCommodityModel;
class ShopItemModel;
class UIImageView;
class UILabel;

class CommodityOrderTableViewCell : public UITableViewCell {
 public:
  static constexpr const char* kIdentifier = "Cell";
  static constexpr CGFloat kRowHeight = 110;
  static constexpr const char* kPlaceholderImage = "default_Pravel";

  using UITableViewCell::UITableViewCell;
  ~CommodityOrderTableViewCell() override;

  // A cart line (a goods item or a dish); kept in model().
  void setModel(const std::shared_ptr<ShopItemModel>& line);
  const std::shared_ptr<ShopItemModel>& model() const { return model_; }
  // A line of a stored goods order; not kept.
  void refreshOrderModel(const std::shared_ptr<OrderCommodityModel>& line);

  const std::shared_ptr<UIImageView>& commodityImageView() const { return commodityImageView_; }
  const std::shared_ptr<UILabel>& commodityNameLabel() const { return commodityNameLabel_; }
  const std::shared_ptr<UILabel>& commodityPriceLabel() const { return commodityPriceLabel_; }
  const std::shared_ptr<UILabel>& commodityNumberLabel() const { return commodityNumberLabel_; }

 protected:
  void setUp() override;

 private:
  void showPicture(const std::string& url);

  std::shared_ptr<UIImageView> commodityImageView_;
  std::shared_ptr<UILabel> commodityNameLabel_, commodityPriceLabel_, commodityNumberLabel_;
  std::shared_ptr<ShopItemModel> model_;
};
