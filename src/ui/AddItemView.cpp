#include "ui/AddItemView.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "ui/ImageItemModel.h"
#include "ui/UIImageViewTLWebCache.h"

void AddItemView::setUp() {
  UIView::setUp();
  const CGFloat w = bounds().width();
  iconView_ = UIView::make<UIImageView>(bounds());
  iconView_->setBackgroundColor(UIColor::clearColor());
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
  setImageWithURL(*iconView_, model->imageUrl().value_or(""), nullptr);
}

void AddItemView::deleteAction() {
  if (auto delegate = delegate_.lock()) delegate->deleteBtnTapped(model_);
}
