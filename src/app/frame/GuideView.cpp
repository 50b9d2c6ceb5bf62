/*
 * Draws a page's picture straight into its own context and lays an image view and two labels over
 * it as subviews. setIconImage stores the picture and asks for a redraw; drawRect then places it
 * with pictureRect.
 */
#include "app/frame/GuideView.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

std::shared_ptr<UILabel> guideLabel(const CGRect& frame) {
  auto label = UIView::make<UILabel>(frame);
  label->setFont(UIFont::systemFontOfSize(12));
  label->setTextColor(UIColor::grayColor());
  label->setBackgroundColor(UIColor::clearColor());
  label->setTextAlignment(NSTextAlignment::Center);
  return label;
}

}  // namespace

GuideView::GuideView(Key key, const CGRect& frame) : UIView(key, frame) {}

GuideView::~GuideView() = default;

void GuideView::setUp() {
  UIView::setUp();
  const CGFloat w = bounds().width(), h = bounds().height();
  bgImageView_ = UIView::make<UIImageView>(bounds());
  bgImageView_->setBackgroundColor(UIColor::clearColor());
  addSubview(bgImageView_);
  titleLabel_ = guideLabel(CGRectMake(10, h / 2 - 40, w, 20));
  addSubview(titleLabel_);
  // Placed from the title's bottom edge: at a height of 568 the title covers 244 to 264 and this
  // label starts at 314.
  contentLabel_ = guideLabel(CGRectMake(10, titleLabel_->frame().maxY() + 50, w, 20));
  addSubview(contentLabel_);
}

// Width and height are decided separately, so proportions may change. A 640 by 500 picture on a
// 320 by 568 page gets x = (320 - 640) / 2 = -160 with width 640, and y = 0 with height 568.
CGRect GuideView::pictureRect(CGSize picture, CGSize page) {
  CGRect rect;
  if (picture.width < page.width) {
    rect.origin.x = 0;
    rect.size.width = page.width;
  } else {
    rect.origin.x = (page.width - picture.width) / 2;
    rect.size.width = picture.width;
  }
  if (picture.height < page.height) {
    rect.origin.y = 0;
    rect.size.height = page.height;
  } else {
    rect.origin.y = (page.height - picture.height) / 2;
    rect.size.height = picture.height;
  }
  return rect;
}

void GuideView::setIconImage(std::shared_ptr<UIImage> image) {
  iconImage_ = std::move(image);
  setNeedsDisplay();
}

void GuideView::drawRect(CGContext& context, const CGRect&) {
  if (!iconImage_) return;
  context.drawImageInRect(*iconImage_, pictureRect(iconImage_->size(), bounds().size));
}
