/*
 * Shows one amount as a tile. setUp() stacks a label on a picture, layoutSubviews() keeps both as
 * large as the content view, and setModel() fills them from the model.
 */
#include "payments/MoneyCell.h"

#include "payments/MoneyModel.h"
#include "payments/PaymentPageViews.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageTLCategory.h"

MoneyCell::~MoneyCell() = default;

void MoneyCell::setUp() {
  UICollectionViewCell::setUp();
  bgView_ = UIView::make<UIImageView>(contentView()->bounds());
  // Added before the label, so the picture lies beneath the text.
  contentView()->addSubview(bgView_);
  moneyLabel_ = UIView::make<UILabel>(contentView()->bounds());
  moneyLabel_->setBackgroundColor(UIColor::clearColor());
  moneyLabel_->setTextAlignment(NSTextAlignment::Center);
  moneyLabel_->setFont(UIFont::systemFontOfSize(15));
  contentView()->addSubview(moneyLabel_);
}

void MoneyCell::layoutSubviews() {
  UICollectionViewCell::layoutSubviews();
  bgView_->setFrame(contentView()->bounds());
  moneyLabel_->setFrame(contentView()->bounds());
}

void MoneyCell::setModel(std::shared_ptr<MoneyModel> model) {
  model_ = std::move(model);
  if (!model_) return;
  // The choice is read only here: after a change in the model the tile looks the same until
  // setModel() runs again. Colour and picture are set either way, so a reused tile keeps no
  // earlier choice.
  const bool chosen = model_->selectState() == MoneyModel::kChosen;
  moneyLabel_->setText(model_->name());
  moneyLabel_->setTextColor(chosen ? UIColor::whiteColor() : colorWithHex("#686868"));
  bgView_->setImage(stretched(chosen ? kSelectedImage : kImage));
}
