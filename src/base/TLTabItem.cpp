/*
 * Builds a tab item by stacking an icon and a title, then switches both between their normal and
 * highlighted looks. The title's place is worked out from the icon's frame, so the icon must be
 * laid out first.
 */
#include "base/TLTabItem.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {
// With all four margins flexible and neither size flexible, a resized item moves its icon and
// title but doesn't stretch them.
constexpr auto kFloating =
    UIViewAutoresizing::FlexibleLeftMargin | UIViewAutoresizing::FlexibleRightMargin |
    UIViewAutoresizing::FlexibleTopMargin | UIViewAutoresizing::FlexibleBottomMargin;
}  // namespace

std::shared_ptr<TLTabItem> TLTabItem::initWithFrame(const CGRect& frame,
                                                    std::shared_ptr<UIImage> icon,
                                                    std::shared_ptr<UIImage> selectedIcon,
                                                    const std::string& title,
                                                    std::shared_ptr<UIColor> textColor,
                                                    std::shared_ptr<UIColor> selectedColor) {
  auto item = UIView::make<TLTabItem>(frame);
  const CGFloat width = frame.size.width;

  item->iconV_ = UIView::make<UIImageView>();
  if (icon) {
    // The icon keeps its natural size, 7 points from the top. One 24 points high ends at 31, which
    // puts the title at 33 to 48.
    item->iconV_->setFrame(CGRect{{0, 7}, icon->size()});
    item->iconV_->setImage(icon);
    item->iconV_->setHighlightedImage(std::move(selectedIcon));
  } else {
    // Without an icon an empty frame at y 10 still anchors the title, which then starts at 12; the
    // selected icon is not used.
    item->iconV_->setFrame(CGRectMake(0, 10, 0, 0));
  }
  item->iconV_->setCenter({width / 2, item->iconV_->center().y});
  item->iconV_->setAutoresizingMask(kFloating);
  item->addSubview(item->iconV_);

  // A reference to the item's own field, so the assignment below fills titleLabel_ itself.
  auto& label = item->titleLabel_;
  label = UIView::make<UILabel>(CGRectMake(0, item->iconV_->frame().maxY() + 2, width, 15));
  label->setBackgroundColor(UIColor::clearColor());
  label->setFont(UIFont::systemFontOfSize(10));
  label->setText(title);
  label->setTextAlignment(NSTextAlignment::Center);
  label->setTextColor(std::move(textColor));
  label->setHighlightedTextColor(std::move(selectedColor));
  label->setAutoresizingMask(kFloating);
  item->addSubview(label);
  return item;
}

TLTabItem::~TLTabItem() = default;

void TLTabItem::setSelected(bool selected) {
  selected_ = selected;
  if (iconV_) iconV_->setHighlighted(selected);
  if (titleLabel_) titleLabel_->setHighlighted(selected);
}
