/*
 * Shows payment-password progress as dots while an invisible field takes the typing. Each change
 * notification reaches TextFieldValueChange, which compares the new length with the remembered one
 * and tells the delegate which dot to show or hide. A complete entry is handed over once, and
 * refreshImgs prepares the row for another.
 */
#include "payments/PasswordView.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITextField.h"

PasswordView::PasswordView(Key key) : UIView(key) {}

PasswordView::~PasswordView() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<PasswordView> PasswordView::initPasswordView(const CGRect& frame) {
  auto view = UIView::make<PasswordView>();
  view->setFrame(frame);
  view->setBackgroundColor(UIColor::clearColor());
  // Boxes are squares a sixth of the width, whatever the frame's height: a width of 300 gives
  // boxes of 50, each with a 25-point dot set in by 12.5.
  const CGFloat w = frame.size.width / kDigits;
  const auto boxImage = UIImage::imageNamed(kBoxImage);
  const auto dotImage = UIImage::imageNamed(kDotImage);
  for (int i = 0; i < kDigits; ++i) {
    auto box = UIView::make<UIImageView>(CGRectMake(i * w, 0, w, w));
    box->setImage(boxImage);
    box->setTag(kBoxTagBase + 1 + i);
    auto dot = UIView::make<UIImageView>(CGRectMake(w / 4, w / 4, w / 2, w / 2));
    dot->setImage(dotImage);
    dot->setHidden(true);
    box->addSubview(dot);
    view->addSubview(box);
  }

  auto field = UIView::make<UITextField>(CGRectZero);
  field->setKeyboardType(UIKeyboardType::NumberPad);
  field->setSecureTextEntry(true);
  field->setAccessibilityIdentifier("payPassword.digits");
  view->textfield_ = field;
  view->addSubview(field);
  // Only this field's changes: other fields of the page type elsewhere.
  NSNotificationCenter::defaultCenter().addObserver(
      view->weakSelf<PasswordView>(), UITextFieldTextDidChangeNotification,
      platform::weakBind(view.get(), &PasswordView::TextFieldValueChange), field);
  // Outside a window the wish is kept until the sheet is shown.
  field->becomeFirstResponder();
  return view;
}

void PasswordView::TextFieldValueChange(const NSNotification&) {
  // A delegate call may release the last outside reference to this view, and the members are still
  // used afterwards.
  auto keepAlive = sharedSelf<PasswordView>();
  // Longer text, such as eight pasted digits, is cut to six before its length is compared.
  if (auto cut = platform::text::cutToCap(textfield_->text(), kDigits)) {
    clearTextSilently();
    textfield_->setText(std::move(*cut));
  }
  const int n = static_cast<int>(platform::text::utf16Length(textfield_->text()));
  const int p = textLength_;
  auto d = delegate();
  // Going from 4 digits to 3 hides dot 4, and from 3 to 4 shows dot 4; an equal length moves
  // nothing.
  if (d && n < p) d->setHeiDianHidden(p, *this);
  if (d && n > p) d->setheiDianShow(n, *this);
  // Stays at 6 after a full entry, so refreshImgs must run before the next one, or its first digit
  // would count as a deletion.
  textLength_ = n;
  if (n != kDigits || !d) return;
  std::string digits = textfield_->text();
  textfield_->resignFirstResponder();
  // The sheet is kept by its page between uses: nothing of the entry stays.
  clearTextSilently();
  // The text is wiped right after this returns, so a delegate that needs it longer must copy it.
  d->comfirmationCipherInPasswordView(digits);
  platform::crypto::wipe(digits);
}

void PasswordView::clearTextSilently() {
  // Overwritten in place first, so the field's own buffer keeps no digit.
  textfield_->setText(std::string(textfield_->text().size(), '\0'));
  textfield_->setText(std::string());
}

void PasswordView::refreshImgs() {
  textLength_ = 0;
  for (int n = 1; n <= kDigits; ++n) {
    auto box = viewWithTag(kBoxTagBase + n);
    // The emptiness test matters because front() on an empty list is undefined.
    if (box && !box->subviews().empty()) box->subviews().front()->setHidden(true);
  }
}
