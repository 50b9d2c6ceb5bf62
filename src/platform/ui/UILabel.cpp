/*
 * Holds a label's text and look and answers how much room the text takes. Setters that change an
 * input of the measurement go through textChanged(), which drops the remembered size and has the
 * parent lay out; the others only ask for a redraw. sizeThatFits() remembers a measurement made
 * without bounds, and textRectForBounds() reuses it where the text fits whole. text_ holds the
 * characters of attributed text too, so checks for emptiness look at it alone.
 */
#include "platform/ui/UILabel.h"

#include <algorithm>

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"

namespace {

// Fonts are immutable: every label that keeps the default shares one, as a
// screen makes dozens of labels that are given their own font at once.
const std::shared_ptr<UIFont>& defaultFont() {
  static const auto font = UIFont::systemFontOfSize(17);
  return font;
}

}  // namespace

UILabel::UILabel(Key key) : UILabel(key, CGRectZero) {}

UILabel::UILabel(Key key, const CGRect& frame)
    : UIView(key, frame), font_(defaultFont()), textColor_(UIColor::blackColor()) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  setContentMode(UIViewContentMode::Redraw);
}

UILabel::~UILabel() = default;

void UILabel::textChanged() {
  // Whatever sizeThatFits() measures by has to come through here when it changes, or
  // textRectForBounds() would go on placing the text by its old size.
  unboundedSizeKnown_ = false;
  setNeedsDisplay();
  // A container that sizes itself around the label lays out again.
  if (auto parent = superview()) parent->setNeedsLayout();
}

void UILabel::setText(std::string text) {
  text_ = std::move(text);
  attributedText_.reset();
  textChanged();
}

void UILabel::setAttributedText(std::shared_ptr<NSAttributedString> text) {
  attributedText_ = std::move(text);
  // Read from the member because the parameter has just been moved from. A null text leaves the
  // label empty, not with its former plain text.
  text_ = attributedText_ ? attributedText_->string() : std::string();
  textChanged();
}

void UILabel::setFont(std::shared_ptr<UIFont> font) {
  // Null brings back the default, so font_ is never null and the measuring code can dereference it
  // unchecked.
  font_ = font ? std::move(font) : defaultFont();
  textChanged();
}

void UILabel::setTextColor(std::shared_ptr<UIColor> color) {
  textColor_ = color ? std::move(color) : UIColor::blackColor();
  setNeedsDisplay();
}

void UILabel::setHighlightedTextColor(std::shared_ptr<UIColor> color) {
  highlightedTextColor_ = std::move(color);
  setNeedsDisplay();
}

void UILabel::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

std::shared_ptr<UIColor> UILabel::currentTextColor() const {
  if (highlighted_ && highlightedTextColor_) return highlightedTextColor_;
  return textColor_;
}

void UILabel::setEnabled(bool enabled) {
  enabled_ = enabled;
  setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
  textAlignment_ = alignment;
  setNeedsDisplay();
}

void UILabel::setNumberOfLines(int lines) {
  // A negative count becomes 0, which means no limit.
  numberOfLines_ = std::max(0, lines);
  textChanged();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode) {
  lineBreakMode_ = mode;
  textChanged();
}

void UILabel::setShadowColor(std::shared_ptr<UIColor> color) {
  shadowColor_ = std::move(color);
  setNeedsDisplay();
}

void UILabel::setShadowOffset(CGSize offset) {
  shadowOffset_ = offset;
  setNeedsDisplay();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool adjusts) {
  adjustsFontSizeToFitWidth_ = adjusts;
  setNeedsDisplay();
}

void UILabel::setMinimumScaleFactor(CGFloat factor) {
  minimumScaleFactor_ = factor;
  setNeedsDisplay();
}

CGSize UILabel::sizeThatFits(CGSize size) const {
  if (text_.empty()) return CGSizeZero;
  // Zero means unbounded. One line keeps both sides at zero whatever size was offered; with more
  // lines only the width is bounded, and the height never is.
  CGSize constraint{0, 0};
  NSLineBreakMode mode = lineBreakMode_;
  if (numberOfLines_ != 1) {
    constraint.width = size.width > 0 ? size.width : preferredMaxLayoutWidth_;
    // With no line limit a truncating label wraps like any other.
    if (numberOfLines_ == 0 && mode != NSLineBreakMode::ByCharWrapping) {
      mode = NSLineBreakMode::ByWordWrapping;
    }
  }
  const CGSize used =
      attributedText_
          ? platform::boundingSizeOfAttributedText(*attributedText_, constraint, mode,
                                                   numberOfLines_, font_.get())
          : platform::boundingSizeOfText(text_, *font_, constraint, mode, numberOfLines_);
  // Only a measurement without bounds is remembered; one made for a given width leaves the earlier
  // result in place, which still holds because the text and its settings have not changed.
  if (constraint == CGSizeZero) {
    unboundedSize_ = used;
    unboundedSizeKnown_ = true;
  }
  return used;
}

CGRect UILabel::textRectForBounds(const CGRect& bounds, int lines) const {
  if (text_.empty()) return {{bounds.origin.x, bounds.midY()}, {0, 0}};
  NSLineBreakMode mode = lineBreakMode_;
  if (lines != 1 && mode != NSLineBreakMode::ByCharWrapping) mode = NSLineBreakMode::ByWordWrapping;
  const CGSize constraint{bounds.width(), bounds.height()};
  // Within bounds the whole text fits, nothing wraps or is cut: a truncating
  // mode wrapping by words (more than one line) wraps nothing either.
  const CGSize* whole = lines == numberOfLines_ ? unboundedSize() : nullptr;
  const bool fits = whole && whole->width <= constraint.width && whole->height <= constraint.height;
  const CGSize used = fits ? *whole
                      : attributedText_
                          ? platform::boundingSizeOfAttributedText(*attributedText_, constraint,
                                                                   mode, lines, font_.get())
                          : platform::boundingSizeOfText(text_, *font_, constraint, mode, lines);
  // Cut to the bounds so that the offset below cannot turn negative: text 20 high in bounds of 40
  // starts 10 down, and text 60 high starts at the top edge. The rectangle begins at the left edge
  // whatever the text alignment.
  const CGFloat height = std::min(used.height, bounds.height());
  return {{bounds.origin.x, bounds.origin.y + (bounds.height() - height) / 2},
          {std::min(used.width, bounds.width()), height}};
}

namespace platform {

bool textBlendsIntoBackdrop(const UILabel& label, const UIColor& color, const UIView& backdrop) {
  if (color.alpha() < 1 || label.shadowColor() || label.attributedText() ||
      !label.transform().isIdentity()) {
    return false;
  }
  // A background of the label's own passes when it is fully clear or equals the text colour; a
  // faint one in another colour already fails, as the text would show against it.
  if (const auto& own = label.backgroundColor(); own && own->alpha() > 0 && !own->isEqual(color)) {
    return false;
  }
  // A backdrop without a background, or with a translucent one, fails: what lies behind would show
  // through and the text would stand out from it.
  const auto& background = backdrop.backgroundColor();
  return background && background->alpha() >= 1 && background->isEqual(color) &&
         backdrop.layer()->cornerRadius() <= 0 && backdrop.layer()->shadowOpacity() <= 0;
}

}  // namespace platform
