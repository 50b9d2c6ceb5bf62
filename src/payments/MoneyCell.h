// MoneyCell: one amount tile of the wallet recharge screen, registered
// under "MoneyCell": the amount text centred on a stretched picture, white
// on "recharge_money_btn_selected.png" when chosen, "#686868" on
// "recharge_money_btn.png" otherwise.
//
// Ownership: a collection-view cell, reused by its collection view.
// Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UICollectionViewCell.h"

class MoneyModel;
class UIImageView;
class UILabel;

class MoneyCell : public UICollectionViewCell {
 public:
  static constexpr const char* kIdentifier = "MoneyCell";
  static constexpr const char* kImage = "recharge_money_btn.png";
  static constexpr const char* kSelectedImage = "recharge_money_btn_selected.png";

  using UICollectionViewCell::UICollectionViewCell;
  ~MoneyCell() override;

  const std::shared_ptr<MoneyModel>& model() const { return model_; }
  void setModel(std::shared_ptr<MoneyModel> model);

  const std::shared_ptr<UIImageView>& bgView() const { return bgView_; }
  const std::shared_ptr<UILabel>& moneyLabel() const { return moneyLabel_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIImageView> bgView_;
  std::shared_ptr<UILabel> moneyLabel_;
  std::shared_ptr<MoneyModel> model_;
};
