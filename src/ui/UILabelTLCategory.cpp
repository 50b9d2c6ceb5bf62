/*
 * Creates labels, sizes them to their text and pads text so that it sits at the top. Sizes come
 * from the platform's text measuring, which needs a font and takes 0 as no limit. The callers' own
 * "no limit" number is turned into that 0 before measuring.
 */
#include "ui/UILabelTLCategory.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UILabel.h"

namespace {

constexpr CGFloat kNoLimit = std::numeric_limits<float>::max();

// The text engine reads 0 as unbounded.
CGFloat engineLimit(CGFloat limit) {
  // A width of 320 passes through; the greatest float or anything above it becomes 0.
  return limit >= kNoLimit ? 0 : limit;
}

}  // namespace

std::shared_ptr<UILabel> labelWithFrame(const CGRect& frame, std::string text,
                                        std::shared_ptr<UIColor> textColor,
                                        std::shared_ptr<UIFont> font, int tag, bool hasShadow) {
  auto label = UIView::make<UILabel>(frame);
  label->setText(std::move(text));
  label->setTextColor(std::move(textColor));
  label->setFont(std::move(font));
  label->setTag(tag);
  label->setBackgroundColor(UIColor::clearColor());
  label->setOpaque(false);
  label->setTextAlignment(NSTextAlignment::Left);
  if (hasShadow) {
    label->setShadowColor(UIColor::blackColor());
    label->setShadowOffset(CGSize{0, 1});
  }
  return label;
}

std::shared_ptr<UILabel> labelWithText(std::string text, std::shared_ptr<UIFont> font, CGFloat x,
                                       CGFloat y) {
  return labelWithText(std::move(text), UIColor::blackColor(), std::move(font), x, y);
}

std::shared_ptr<UILabel> labelWithText(std::string text, std::shared_ptr<UIColor> textColor,
                                       std::shared_ptr<UIFont> font, CGFloat x, CGFloat y) {
  // Measured before the text is moved into the label, which would leave nothing to measure.
  // Without a font the size is zero and the label keeps its own font.
  CGSize size = font ? platform::sizeOfText(text, *font) : CGSize{};
  auto label = UIView::make<UILabel>(CGRect{{x, y}, size});
  label->setText(std::move(text));
  if (font) label->setFont(std::move(font));
  label->setTextColor(std::move(textColor));
  label->setBackgroundColor(UIColor::clearColor());
  label->setOpaque(false);
  return label;
}

void setLableText(UILabel& label, std::string text) {
  label.setText(std::move(text));
  CGRect frame = label.frame();
  // Reads the text back from the label because the argument has been moved from. The label must
  // have a font here.
  frame.size = platform::sizeOfText(label.text(), *label.font());
  label.setFrame(frame);
}

void alignTop(UILabel& label) {
  const UIFont& font = *label.font();
  CGFloat lineHeight = platform::sizeOfText(label.text(), font).height;
  // Guards the division by lineHeight below.
  if (lineHeight <= 0) return;
  CGFloat maxHeight = lineHeight * label.numberOfLines();
  // numberOfLines 0 gives an unbounded height here, hence no padding.
  CGSize used =
      platform::boundingSizeOfText(label.text(), font, CGSize{label.frame().size.width, maxHeight},
                                   NSLineBreakMode::ByWordWrapping);
  auto n = static_cast<long>(std::trunc((maxHeight - used.height) / lineHeight));
  if (n < 1) return;
  std::string padded = label.text();
  for (long i = 0; i < n; ++i) padded += "\n ";
  label.setText(std::move(padded));
}

CGSize sizeWithText(std::string_view text, const UIFont& font, CGFloat maxWidth) {
  return platform::boundingSizeOfText(text, font, CGSize{engineLimit(maxWidth), 0});
}

CGSize sizeWithText(std::string_view text, const UIFont& font) {
  // kNoLimit becomes 0 in engineLimit, so the text breaks only at its own line breaks.
  return sizeWithText(text, font, kNoLimit);
}
