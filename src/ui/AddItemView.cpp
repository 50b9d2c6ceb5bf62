#include "ui/AddItemView.h"

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "ui/ImageItemModel.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageViewTLWebCache.h"

void AddItemView::setUp() {
  UIView::setUp();
  const CGFloat w = bounds().width();
  iconView_ = UIView::make<UIImageView>(bounds());
  iconView_->setBackgroundColor(UIColor::clearColor());
  // A photo fills its square, cut to it rather than squeezed into it.
  iconView_->setContentMode(UIViewContentMode::ScaleAspectFill);
  iconView_->setClipsToBounds(true);
  addSubview(iconView_);

  deleteBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  deleteBtn_->setBackgroundColor(UIColor::clearColor());
  deleteBtn_->setFrame({{w - kDeleteSide, -kDeleteRise}, {kDeleteSide, kDeleteSide}});
  deleteBtn_->setImage(UIImage::imageNamed(kDeleteIcon), UIControlState::Normal);
  deleteBtn_->addTarget(sharedSelf<AddItemView>(), &AddItemView::deleteAction,
                        UIControlEvents::TouchUpInside);
  addSubview(deleteBtn_);
}

void AddItemView::setModel(const std::shared_ptr<ImageItemModel>& model) {
  if (!model) return;
  model_ = model;
  // Grey until the picture arrives; set before the load, since a picture
  // the memory cache holds arrives within it (each layout of the strip
  // makes its items anew) and must keep the white it brings.
  setBackgroundColor(UIColor::colorWithWhite(0.5, 1));
  setImageWithURL(*iconView_, model->imageUrl().value_or(""), nullptr,
                  platform::weakBind(this, &AddItemView::pictureArrived), nullptr);
}

void AddItemView::pictureArrived(const std::shared_ptr<UIImage>& image) {
  if (!image) return;
  // A picture of a few pixels is shown at its own size, not blown up into
  // a flat square; and every picture sits on white with the add button's
  // edge, so what it leaves see-through never shows the waiting grey.
  fitPicture(*iconView_, UIViewContentMode::ScaleAspectFill);
  showPictureGround(*this);
}

void AddItemView::deleteAction() {
  if (auto delegate = delegate_.lock()) delegate->deleteBtnTapped(model_);
}
