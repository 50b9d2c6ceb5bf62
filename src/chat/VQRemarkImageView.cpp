/*
 * Lays out a rounded image with a translucent caption over its lower third, and fills both from
 * one user name. The caption is a child of the image view, so it shares its coordinates and its
 * clipping.
 */
#include "chat/VQRemarkImageView.h"

#include <utility>

#include "chat/UserProfileManager.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

VQRemarkImageView::VQRemarkImageView(Key key, const CGRect& frame) : UIView(key, frame) {}

VQRemarkImageView::~VQRemarkImageView() = default;

void VQRemarkImageView::setUp() {
  UIView::setUp();
  const CGFloat w = frame().width(), h = frame().height();
  // The margin is a sixth of the height: a 72 by 72 frame gives m = 12, an image of 60 by 60 at
  // (6, 12), and a caption 20 high starting at y = 40 inside it.
  const CGFloat m = h / 6;
  imageView_ = UIView::make<UIImageView>(CGRectMake(m / 2, m, w - m, h - m));
  imageView_->layer()->setCornerRadius(5);
  // Clipping makes the rounded corners cut the caption strip as well.
  imageView_->setClipsToBounds(true);
  addSubview(imageView_);

  const CGRect inside = imageView_->bounds();
  const CGFloat captionHeight = inside.height() / 3;
  remarkLabel_ = UIView::make<UILabel>(
      CGRectMake(0, inside.height() - captionHeight, inside.width(), captionHeight));
  remarkLabel_->setNumberOfLines(0);
  remarkLabel_->setTextAlignment(NSTextAlignment::Center);
  remarkLabel_->setFont(UIFont::systemFontOfSize(10));
  remarkLabel_->setTextColor(UIColor::whiteColor());
  remarkLabel_->setBackgroundColor(UIColor::colorWithWhite(0.3, 0.5));
  imageView_->addSubview(remarkLabel_);
}

void VQRemarkImageView::setImage(std::shared_ptr<UIImage> image) {
  imageView_->setImage(std::move(image));
}

void VQRemarkImageView::setRemark(const std::string& remark) {
  remark_ = remark;
  setTextWithUsername(*remarkLabel_, remark);
  // Targets the same image view as setImage().
  imageWithUsername(*imageView_, remark, nullptr);
}
