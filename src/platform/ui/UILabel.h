// UILabel: read-only text, plain or attributed, drawn by the renderer within
// the label's bounds.
//
// Setting text drops any attributed text; setting attributed text makes
// text() its characters. Sizes come from the graphics layer's text
// measurement, so sizeToFit() gives the same result on every machine.
//
// Ownership: shared like any view. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/TextLayout.h"
#include "platform/ui/UIView.h"

class NSAttributedString;
class UIFont;

class UILabel : public UIView {
 public:
  explicit UILabel(Key key);
  UILabel(Key key, const CGRect& frame);
  ~UILabel() override;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // The attributed text if set, else none.
  const std::shared_ptr<NSAttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(std::shared_ptr<NSAttributedString> text);

  // Default: the system font at 17 points.
  const std::shared_ptr<UIFont>& font() const { return font_; }
  void setFont(std::shared_ptr<UIFont> font);
  // Default: black.
  const std::shared_ptr<UIColor>& textColor() const { return textColor_; }
  void setTextColor(std::shared_ptr<UIColor> color);
  void setHighlightedTextColor(std::shared_ptr<UIColor> color);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // The colour the text is drawn in now.
  std::shared_ptr<UIColor> currentTextColor() const;
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  NSTextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(NSTextAlignment alignment);
  // Default 1; 0 means as many as the text needs.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  // Default: truncating the tail.
  NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(NSLineBreakMode mode);

  // No shadow while the colour is null.
  const std::shared_ptr<UIColor>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::shared_ptr<UIColor> color);
  // Default (0, -1).
  CGSize shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(CGSize offset);

  bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  CGFloat minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(CGFloat factor);

  // One line: the whole text's size, whatever `size` says. More lines: the
  // text wrapped within size.width (0: unbounded), at most numberOfLines.
  CGSize sizeThatFits(CGSize size) const override;
  // Where the text goes within `bounds`: as tall as the lines need (at most
  // `lines`, 0: any), centred vertically.
  virtual CGRect textRectForBounds(const CGRect& bounds, int lines) const;

 private:
  void textChanged();
  // The text's size at no bound, as sizeThatFits last measured it, while
  // nothing it depends on has changed since.
  const CGSize* unboundedSize() const { return unboundedSizeKnown_ ? &unboundedSize_ : nullptr; }

  std::string text_;
  std::shared_ptr<NSAttributedString> attributedText_;
  std::shared_ptr<UIFont> font_;
  std::shared_ptr<UIColor> textColor_;
  std::shared_ptr<UIColor> highlightedTextColor_;
  std::shared_ptr<UIColor> shadowColor_;
  CGSize shadowOffset_{0, -1};
  NSTextAlignment textAlignment_ = NSTextAlignment::Left;
  NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByTruncatingTail;
  int numberOfLines_ = 1;
  bool highlighted_ = false;
  bool enabled_ = true;
  bool adjustsFontSizeToFitWidth_ = false;
  CGFloat minimumScaleFactor_ = 0;
  CGFloat preferredMaxLayoutWidth_ = 0;
  // A button measures its title to place it and the renderer measures it
  // again to draw it in the place it got: bounds the text fits whole lay it
  // out as no bound does, so the second measurement is the first.
  mutable CGSize unboundedSize_{0, 0};
  mutable bool unboundedSizeKnown_ = false;
};

namespace platform {

// Whether `label`'s own look lets its text, drawn in `color`, blend into
// `backdrop`'s plain background exactly: an opaque colour equal to that
// background, no shadow, attributes or transform, no background of the
// label's own in another colour, and a backdrop square and without shadow.
// Where the text lies and what else is drawn there are the caller's to
// check (the renderer before it draws a label, a button before it places
// its title).
bool textBlendsIntoBackdrop(const UILabel& label, const UIColor& color, const UIView& backdrop);

}  // namespace platform
