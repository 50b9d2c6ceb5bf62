// PasswordView: the row of six boxes on the payment-password sheet, with
// the hidden field that receives the digits from the number pad. Each change
// of the field moves one dot: shorter than before hides the dot of the old
// length, longer shows the dot of the new length; the sixth digit ends the
// entry and hands the digits to the delegate, after which the field is
// emptied (silently, so no dot moves) and keeps no copy.
//
// Box n (1 to 6) carries the tag 300 + n and exactly one subview, its dot;
// the delegate finds the dot by that tag.
//
// The hidden field is zero-size and secure, so neither the screen nor a
// search by text can show the digits; it takes the focus as soon as it is in
// a window. The digits are never logged.
//
// Ownership: a view (make with initPasswordView), owned by its sheet; the
// delegate is held weakly. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIView.h"

class NSNotification;
class PasswordView;
class UITextField;

class PasswordViewDelegate {
 public:
  virtual ~PasswordViewDelegate() = default;
  // Box numbers run from 1 to 6.
  virtual void setHeiDianHidden(int box, PasswordView& sendView) = 0;
  virtual void setheiDianShow(int box, PasswordView& sendView) = 0;
  // The six digits; the caller wipes its own copy afterwards.
  virtual void comfirmationCipherInPasswordView(const std::string& digits) = 0;
};

class PasswordView : public UIView {
 public:
  static constexpr const char* kBoxImage = "mine_Paymentpassword";
  static constexpr const char* kDotImage = "黑点";
  static constexpr int kDigits = 6;
  // Box n carries kBoxTagBase + n.
  static constexpr int kBoxTagBase = 300;

  static std::shared_ptr<PasswordView> initPasswordView(const CGRect& frame);
  explicit PasswordView(Key key);
  ~PasswordView() override;

  // Back to no digits: the length seen is 0 and every dot hidden.
  void refreshImgs();
  const std::shared_ptr<UITextField>& textfield() const { return textfield_; }
  // The text length seen at the last change.
  int textLength() const { return textLength_; }

  std::shared_ptr<PasswordViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<PasswordViewDelegate>& delegate) { delegate_ = delegate; }

  // Empties the hidden field without a change notification, overwriting
  // the digits it held first.
  void clearTextSilently();

 private:
  void TextFieldValueChange(const NSNotification& notification);

  std::shared_ptr<UITextField> textfield_;
  int textLength_ = 0;
  std::weak_ptr<PasswordViewDelegate> delegate_;
};
