// MapPlaceItemCell: one place type in the place-type grid: its icon (S × S
// points, S = W × 35 / 320; "map_default_icon.png" until the icon comes, or
// for good when the type has none) over its name in "#686868".
//
// Ownership: shared; made and reused by the grid's collection view.
// Thread: main.
#pragma once

#include <memory>

#include "platform/ui/UICollectionViewCell.h"

class MapTypeModel;
class UIImageView;
class UILabel;

class MapPlaceItemCell : public UICollectionViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "MapPlaceItemCell";
  static constexpr const char* kDefaultIcon = "map_default_icon.png";

  using UICollectionViewCell::UICollectionViewCell;

  const std::shared_ptr<MapTypeModel>& model() const { return model_; }
  // None keeps what the cell shows.
  void setModel(const std::shared_ptr<MapTypeModel>& model);

  const std::shared_ptr<UIImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

  void layoutSubviews() override;

 protected:
  void setUp() override;

 private:
  std::shared_ptr<UIImageView> iconView_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<MapTypeModel> model_;
};
