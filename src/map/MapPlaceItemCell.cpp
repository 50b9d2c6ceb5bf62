/*
 * Draws one place type as an icon over a centred name. setUp makes the two views, setModel fills
 * them and layoutSubviews gives them their final frames; the sizes come from
 * MapPlaceListView::geometryForWidth, so cell and grid agree.
 */
#include "map/MapPlaceItemCell.h"

#include "map/MapPlaceListView.h"
#include "map/MapTypeModel.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageViewTLWebCache.h"

void MapPlaceItemCell::setUp() {
  UICollectionViewCell::setUp();
  const auto g = MapPlaceListView::geometryForWidth(UIScreen::mainScreen()->bounds().width());
  iconView_ = UIView::make<UIImageView>(CGRectMake(0, 0, g.iconSide, g.iconSide));
  contentView()->addSubview(iconView_);
  titleLabel_ = UIView::make<UILabel>(CGRectMake(0, 0, 0, 13));
  titleLabel_->setTextAlignment(NSTextAlignment::Center);
  titleLabel_->setTextColor(colorWithHex("#686868"));
  titleLabel_->setFont(UIFont::systemFontOfSize(13));
  titleLabel_->setBackgroundColor(UIColor::clearColor());
  contentView()->addSubview(titleLabel_);
}

void MapPlaceItemCell::setModel(const std::shared_ptr<MapTypeModel>& model) {
  if (!model) return;
  model_ = model;
  const auto placeholder = UIImage::imageNamed(kDefaultIcon);
  if (model->imageUrl()) {
    setImageWithURL(*iconView_, *model->imageUrl(), placeholder);
  } else {
    // A reused cell may still be loading the icon of its former type; left running, that load
    // could replace the placeholder set next.
    cancelCurrentImageLoad(*iconView_);
    iconView_->setImage(placeholder);
  }
  titleLabel_->setText(model->name().value_or(""));
  setNeedsDisplay();
}

void MapPlaceItemCell::layoutSubviews() {
  UICollectionViewCell::layoutSubviews();
  const auto g = MapPlaceListView::geometryForWidth(UIScreen::mainScreen()->bounds().width());
  CGRect frame = this->frame();
  frame.size = {g.itemWidth, g.itemHeight};
  // Set only when the size differs, so that a layout pass does not needlessly set off another.
  if (this->frame().size != frame.size) setFrame(frame);
  const CGFloat w = bounds().width();
  // On a 320-point screen the item is 80 × 73: the 35-point icon sits at x = 22.5, y = 10, and the
  // name at y = 53, 70 wide, ending at 66.
  iconView_->setFrame(CGRectMake((w - g.iconSide) / 2, 10, g.iconSide, g.iconSide));
  titleLabel_->setFrame(CGRectMake(5, iconView_->frame().maxY() + 8, w - 10, 13));
}
