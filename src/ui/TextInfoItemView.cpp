/*
 * Builds a paragraph view from a text, a width and an optional icon. The label is measured first,
 * and the view then takes its height from the text alone, so a taller icon does not enlarge it.
 */
#include "ui/TextInfoItemView.h"

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

TextInfoItemView::~TextInfoItemView() = default;

std::shared_ptr<TextInfoItemView> TextInfoItemView::initWithTitle(const std::string& text,
                                                                  CGFloat width,
                                                                  std::shared_ptr<UIImage> icon) {
  auto view = UIView::make<TextInfoItemView>(CGRectZero);
  const CGFloat fontSize = icon ? kItemFontSize : kLeadFontSize;
  auto font = UIFont::systemFontOfSize(fontSize);
  const CGSize iconSize = icon ? icon->size() : CGSizeZero;

  // Centres the icon on the font size, then lowers it by 2: a 16-point icon beside 12-point text
  // gets y = (12 - 16) / 2 + 2 = 0.
  view->iconView_ = UIView::make<UIImageView>(
      CGRectMake(10, (fontSize - iconSize.height) / 2 + 2, iconSize.width, iconSize.height));
  view->iconView_->setImage(std::move(icon));
  view->addSubview(view->iconView_);

  // At width 300 with a 14-point icon the text starts at 24 and may take 266, leaving 10 on the
  // right.
  const CGSize textSize =
      platform::boundingSizeOfText(text, *font, {width - iconSize.width - 20, 1000});
  view->titleLabel_ = UIView::make<UILabel>(CGRect{{iconSize.width + 10, 0}, textSize});
  view->titleLabel_->setFont(font);
  view->titleLabel_->setTextColor(colorWithHex("#686868"));
  view->titleLabel_->setBackgroundColor(UIColor::clearColor());
  view->titleLabel_->setText(text);
  view->titleLabel_->setNumberOfLines(0);
  view->addSubview(view->titleLabel_);

  setSize(*view, {width, textSize.height});
  return view;
}
