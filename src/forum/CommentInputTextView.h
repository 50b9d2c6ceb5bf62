// CommentInputTextView: the comment pad's text view: one 16-point line fits
// its 31-point height exactly (its insets are chosen for that, so the pad
// does not jump at the first key), and it shows a placeholder label (tag
// 999, made at the first drawing with a placeholder) while empty. It
// observes every text view's change notification but reads only its own
// text. A touch that begins on it goes no further up the responder chain;
// the platform's release still starts editing.
//
// Ownership: a view (UIView::make), owned by its pad. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITextView.h"

class NSNotification;
class UILabel;
class UIColor;

class CommentInputTextView : public UITextView {
 public:
  static constexpr int kPlaceholderTag = 999;
  static constexpr CGFloat kFontSize = 16;
  static constexpr CGFloat kOneLineHeight = 31;

  using UITextView::UITextView;
  ~CommentInputTextView() override;

  const std::string& placeholder() const { return placeholder_; }
  // Shows at the next drawing.
  void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
  const std::shared_ptr<UIColor>& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(std::shared_ptr<UIColor> color) { placeholderColor_ = std::move(color); }
  const std::shared_ptr<UILabel>& placeHolderLabel() const { return placeHolderLabel_; }

  // Hides the platform's setText: the placeholder follows.
  void setText(std::string text);
  void textChanged();

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void drawRect(CGContext& context, const CGRect& rect) override;

 protected:
  void setUp() override;

 private:
  std::string placeholder_;
  std::shared_ptr<UIColor> placeholderColor_;
  std::shared_ptr<UILabel> placeHolderLabel_;
};
