#include "payments/PaymentText.h"

#include "base/TLMoneyText.h"
#include "platform/foundation/Decimal.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"
#include "ui/UIColorQorvCategory.h"

namespace payments {

std::shared_ptr<NSAttributedString> redFirstOccurrence(const std::string& whole,
                                                       const std::string& part,
                                                       const std::shared_ptr<UIFont>& font,
                                                       const std::shared_ptr<UIColor>& colour) {
  NSTextAttributes base;
  base.font = font;
  base.foregroundColor = colour;
  auto text = std::make_shared<NSMutableAttributedString>(whole, base);
  const auto at = part.empty() ? std::string::npos : whole.find(part);
  if (at != std::string::npos) {
    NSTextAttributes red;
    red.foregroundColor = UIColor::redColor();
    text->addAttributes(red, {platform::text::byteOffsetToUtf16Index(whole, at),
                              platform::text::utf16Length(part)});
  }
  return text;
}

bool payableYuan(const std::optional<std::string>& yuan) {
  return yuan && talvenor::payableFen(talvenor::readYuanText(*yuan));
}

std::string twoDecimals(const std::string& yuan) {
  const auto value = platform::Decimal::parse(yuan);
  const auto shown = value ? value->rounded(2, platform::DecimalRounding::HalfUp) : std::nullopt;
  return shown ? shown->toString() : "0.00";
}

std::shared_ptr<UILabel> centredLabel(CGFloat size, const char* hex) {
  auto label = UIView::make<UILabel>();
  label->setFont(UIFont::systemFontOfSize(size));
  label->setTextColor(colorWithHex(hex));
  label->setBackgroundColor(UIColor::clearColor());
  label->setTextAlignment(NSTextAlignment::Center);
  return label;
}

CGSize oneLineSize(const UILabel& label, CGFloat width, CGFloat height) {
  return platform::boundingSizeOfText(label.text(), *label.font(), {width, height},
                                      NSLineBreakMode::ByTruncatingTail, 1);
}

}  // namespace payments
