// UITextField: one line of editable text.
//
// Editing follows the phone. Becoming first responder (a tap, or
// becomeFirstResponder()) asks the delegate, then sends editing-did-begin;
// resigning asks again and sends editing-did-end. Typing arrives through
// UITextInput (insertText, deleteBackward, the input method's marked text):
// each user edit asks the delegate's shouldChangeCharactersInRange (ranges
// in UTF-16 units), changes the text, sends editing-changed and posts
// UITextFieldTextDidChangeNotification. setText() is the program's own
// change and says nothing. The return key (insertText("\n")) asks
// textFieldShouldReturn and sends editing-did-end-on-exit.
//
// Ownership: shared like any view; the delegate is held weakly. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/TextLayout.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIKeyInput.h"
#include "platform/ui/UITextInputTraits.h"

class NSAttributedString;
class UIButton;
class UIFont;
class UIImage;
class UITextField;

inline constexpr const char* UITextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidChangeNotification =
    "UITextFieldTextDidChangeNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification =
    "UITextFieldTextDidEndEditingNotification";

enum class UITextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// Each should-function answers none when the delegate has no opinion, which
// counts as yes.
class UITextFieldDelegate {
 public:
  virtual ~UITextFieldDelegate() = default;
  virtual std::optional<bool> textFieldShouldBeginEditing(UITextField&) { return std::nullopt; }
  virtual void textFieldDidBeginEditing(UITextField&) {}
  virtual std::optional<bool> textFieldShouldEndEditing(UITextField&) { return std::nullopt; }
  virtual void textFieldDidEndEditing(UITextField&) {}
  virtual std::optional<bool> shouldChangeCharactersInRange(UITextField&, NSRange,
                                                            const std::string& /*replacement*/) {
    return std::nullopt;
  }
  virtual std::optional<bool> textFieldShouldClear(UITextField&) { return std::nullopt; }
  virtual std::optional<bool> textFieldShouldReturn(UITextField&) { return std::nullopt; }
};

class UITextField : public UIControl, public UITextInput {
 public:
  explicit UITextField(Key key);
  UITextField(Key key, const CGRect& frame);
  ~UITextField() override;

  const std::string& text() const { return editing_.text; }
  // The program's change: no delegate question, no event, no notification.
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  // The attributed placeholder if set, else none.
  const std::shared_ptr<NSAttributedString>& attributedPlaceholder() const {
    return attributedPlaceholder_;
  }
  void setAttributedPlaceholder(std::shared_ptr<NSAttributedString> placeholder);
  // What is drawn: the text, or one dot per character for secure entry.
  std::string displayText() const;

  // Default: the system font at 17 points.
  const std::shared_ptr<UIFont>& font() const { return font_; }
  void setFont(std::shared_ptr<UIFont> font);
  // Default: black.
  const std::shared_ptr<UIColor>& textColor() const { return textColor_; }
  void setTextColor(std::shared_ptr<UIColor> color);
  NSTextAlignment textAlignment() const { return textAlignment_; }
  void setTextAlignment(NSTextAlignment alignment);
  const std::shared_ptr<UIImage>& background() const { return background_; }
  void setBackground(std::shared_ptr<UIImage> image);

  const std::shared_ptr<UIView>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<UIView> view);
  void setLeftViewMode(UITextFieldViewMode mode);
  const std::shared_ptr<UIView>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<UIView> view);
  void setRightViewMode(UITextFieldViewMode mode);
  UITextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(UITextFieldViewMode mode);

  bool isSecureTextEntry() const { return secureTextEntry_; }
  void setSecureTextEntry(bool secure);
  UIKeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(UIKeyboardType type) { keyboardType_ = type; }
  UIReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
  void setAutocapitalizationType(UITextAutocapitalizationType type) {
    autocapitalizationType_ = type;
  }

  std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UITextFieldDelegate>& delegate) { delegate_ = delegate; }

  bool isEditing() const { return isEditing_; }

  // --- responder ---
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // --- keyboard ---
  bool hasText() const override { return !editing_.text.empty(); }
  void insertText(const std::string& text) override;
  void deleteBackward() override;
  void setMarkedText(const std::string& text) override;
  void unmarkText() override;
  std::optional<NSRange> markedTextRange() const override { return editing_.marked; }
  std::shared_ptr<UITextInputMode> textInputMode() const override;

  // The clear button's tap: asks textFieldShouldClear, then empties the text
  // as a user edit.
  void clearButtonTapped();

  // --- geometry ---
  virtual CGRect borderRectForBounds(const CGRect& bounds) const;
  virtual CGRect textRectForBounds(const CGRect& bounds) const;
  virtual CGRect placeholderRectForBounds(const CGRect& bounds) const;
  virtual CGRect editingRectForBounds(const CGRect& bounds) const;
  virtual CGRect clearButtonRectForBounds(const CGRect& bounds) const;
  virtual CGRect leftViewRectForBounds(const CGRect& bounds) const;
  virtual CGRect rightViewRectForBounds(const CGRect& bounds) const;
  void layoutSubviews() override;
  CGSize sizeThatFits(CGSize size) const override;

 protected:
  void didTapInside(const UITouch& touch) override;
  void dropFirstResponderStatus() override;

 private:
  bool shows(UITextFieldViewMode mode) const;
  bool showsClearButton() const;
  bool askShouldChange(NSRange range, const std::string& replacement);
  void userChangedText();
  void pressReturn();
  void sendEvent(UIControlEvents event, const char* notification);
  std::shared_ptr<UIButton> clearButton();

  platform::ui_detail::TextEditing editing_;
  std::string placeholder_;
  std::shared_ptr<NSAttributedString> attributedPlaceholder_;
  std::shared_ptr<UIFont> font_;
  std::shared_ptr<UIColor> textColor_;
  NSTextAlignment textAlignment_ = NSTextAlignment::Left;
  std::shared_ptr<UIImage> background_;
  std::shared_ptr<UIView> leftView_;
  std::shared_ptr<UIView> rightView_;
  std::shared_ptr<UIButton> clearButton_;
  UITextFieldViewMode leftViewMode_ = UITextFieldViewMode::Never;
  UITextFieldViewMode rightViewMode_ = UITextFieldViewMode::Never;
  UITextFieldViewMode clearButtonMode_ = UITextFieldViewMode::Never;
  bool clearsOnBeginEditing_ = false;
  bool secureTextEntry_ = false;
  bool isEditing_ = false;
  UIKeyboardType keyboardType_ = UIKeyboardType::Default;
  UIReturnKeyType returnKeyType_ = UIReturnKeyType::Default;
  UITextAutocorrectionType autocorrectionType_ = UITextAutocorrectionType::Default;
  UITextAutocapitalizationType autocapitalizationType_ = UITextAutocapitalizationType::Sentences;
  std::weak_ptr<UITextFieldDelegate> delegate_;
};
