/*
 * Builds the brand yellow and the buttons that sit on it, so that screens share one fill and one
 * way of rounding corners.
 */
#include "base/TLBrand.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"

namespace talvenor {

// The steps come to 255/255 = 1, 213/255 or about 0.835, and 79/255 or about 0.310, at full
// opacity.
std::shared_ptr<UIColor> brandYellow() {
  // Single-precision steps, as colorWithHex reads a hex text, so both give
  // the very same colour.
  return UIColor::colorWithRed(static_cast<float>(0xff) / 255.0f, static_cast<float>(0xd5) / 255.0f,
                               static_cast<float>(0x4f) / 255.0f, 1);
}

std::shared_ptr<UIButton> makeBrandButton(const CGRect& frame, const std::string& title,
                                          std::shared_ptr<UIColor> titleColor, CGFloat fontSize,
                                          CGFloat cornerRadius) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  if (!title.empty()) button->setTitle(title, UIControlState::Normal);
  button->setTitleColor(std::move(titleColor), UIControlState::Normal);
  if (fontSize > 0) button->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize));
  button->setBackgroundColor(brandYellow());
  // A radius of 0 or less leaves the layer untouched: neither rounding nor clipping is set.
  if (cornerRadius > 0) {
    button->layer()->setCornerRadius(cornerRadius);
    button->layer()->setMasksToBounds(true);
  }
  return button;
}

}  // namespace talvenor
