// UITextView: several lines of text the user edits.
//
// Editing works like the text field's: becoming first responder asks the
// delegate; each user edit (typing, a line break, deleting, the input
// method's composition) asks shouldChangeTextInRange (UTF-16 ranges),
// changes the text, tells textViewDidChange and posts
// UITextViewTextDidChangeNotification. setText() says nothing.
//
// Text taller than the view scrolls: while scrolling is enabled the content
// offset follows the caret (which stays at the end of the text), so the
// line being typed is always in view; the renderer draws the text moved up
// by the offset and clipped to the view's text area.
//
// Ownership: shared like any view; the delegate is held weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/TextLayout.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/UIKeyInput.h"
#include "platform/ui/UITextInputTraits.h"
#include "platform/ui/UIView.h"

class UIFont;
class UITextView;

inline constexpr const char* UITextViewTextDidBeginEditingNotification =
    "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* UITextViewTextDidChangeNotification =
    "UITextViewTextDidChangeNotification";
inline constexpr const char* UITextViewTextDidEndEditingNotification =
    "UITextViewTextDidEndEditingNotification";

// Each should-function answers none when the delegate has no opinion, which
// counts as yes.
class UITextViewDelegate {
 public:
  virtual ~UITextViewDelegate() = default;
  virtual std::optional<bool> textViewShouldBeginEditing(UITextView&) { return std::nullopt; }
  virtual void textViewDidBeginEditing(UITextView&) {}
  virtual std::optional<bool> textViewShouldEndEditing(UITextView&) { return std::nullopt; }
  virtual void textViewDidEndEditing(UITextView&) {}
  virtual std::optional<bool> shouldChangeTextInRange(UITextView&, NSRange,
                                                      const std::string& /*replacement*/) {
    return std::nullopt;
  }
  virtual void textViewDidChange(UITextView&) {}
};

class UITextView : public UIView, public UITextInput {
 public:
  explicit UITextView(Key key);
  UITextView(Key key, const CGRect& frame);
  ~UITextView() override;

  const std::string& text() const { return editing_.text; }
  // The program's change: no delegate call, no notification.
  void setText(std::string text);
  // Default: the system font at 12 points.
  const std::shared_ptr<UIFont>& font() const { return font_; }
  void setFont(std::shared_ptr<UIFont> font);
  // Default: black.
  const std::shared_ptr<UIColor>& textColor() const { return textColor_; }
  void setTextColor(std::shared_ptr<UIColor> color);
  NSTextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(NSTextAlignment alignment);
  // Space around the text; default 8 points above and below.
  UIEdgeInsets textContainerInset() const { return textContainerInset_; }
  void setTextContainerInset(UIEdgeInsets inset);

  UIKeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(UIKeyboardType type) { keyboardType_ = type; }
  UIReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
  // While the view is empty the return key does nothing (the window's
  // Enter, a typed "\n").
  void setEnablesReturnKeyAutomatically(bool enables) { enablesReturnKeyAutomatically_ = enables; }

  // The scrolling of text taller than the view (see above). Without
  // scrolling the offset stays 0.
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  CGPoint contentOffset() const { return contentOffset_; }
  // Accepted and kept; the text view shows no indicator and no status bar scrolls it.
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
  UIEdgeInsets scrollIndicatorInsets() const { return scrollIndicatorInsets_; }
  void setScrollIndicatorInsets(UIEdgeInsets insets) { scrollIndicatorInsets_ = insets; }

  std::shared_ptr<UITextViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UITextViewDelegate>& delegate) { delegate_ = delegate; }

  bool isEditing() const { return isEditing_; }

  void setFrame(const CGRect& frame) override;
  void setBounds(const CGRect& bounds) override;

  bool canBecomeFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  bool hasText() const override { return !editing_.text.empty(); }
  // A line break is text here, not the end of editing.
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  void setMarkedText(const std::string& text) override;
  void unmarkText() override;
  std::optional<NSRange> markedTextRange() const override { return editing_.marked; }
  std::shared_ptr<UITextInputMode> textInputMode() const override;

  // The text wrapped within size.width, plus the insets and line padding.
  CGSize sizeThatFits(CGSize size) const override;

  // The view keeps its touches; a tap starts editing.
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 protected:
  void dropFirstResponderStatus() override;

 private:
  bool askShouldChange(NSRange range, const std::string& replacement);
  void userChangedText();
  // Moves the offset so the caret's line shows.
  void scrollToCaret();

  platform::ui_detail::TextEditing editing_;
  std::shared_ptr<UIFont> font_;
  std::shared_ptr<UIColor> textColor_;
  NSTextAlignment textAlignment_ = NSTextAlignment::Left;
  UIEdgeInsets textContainerInset_{8, 0, 8, 0};
  bool selectable_ = true;
  bool isEditing_ = false;
  UIKeyboardType keyboardType_ = UIKeyboardType::Default;
  UIReturnKeyType returnKeyType_ = UIReturnKeyType::Default;
  bool enablesReturnKeyAutomatically_ = false;
  bool scrollEnabled_ = true;
  bool scrollsToTop_ = true;
  CGPoint contentOffset_{0, 0};
  UIEdgeInsets scrollIndicatorInsets_{0, 0, 0, 0};
  std::weak_ptr<UITextViewDelegate> delegate_;
};
