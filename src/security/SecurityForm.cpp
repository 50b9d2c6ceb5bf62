/*
 * Builds the scroll view, fields and buttons that the account's security screens lay out, and
 * gives the answers those screens pass back to their text fields. Nothing is kept between calls,
 * so each result depends on the arguments alone. The form has to exist before its fields, because
 * makeField puts each field into it at once. The two button makers return views that have no
 * parent and no action yet; the caller supplies both.
 */
#include "security/SecurityForm.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/KeybordManager.h"
#include "ui/TLCountdownLabel.h"
#include "ui/TLTextField.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageTLCategory.h"

namespace security_form {

std::shared_ptr<KeyboardAvoidingScrollView> makeForm(UIView& host,
                                                     const std::shared_ptr<NSObject>& owner,
                                                     std::function<void()> hideKeyboard) {
  // In a host of 320 by 568 the form's frame is {0, 65, 320, 568}. Its content is given the same
  // 320 by 568, so at rest there is no distance to scroll.
  auto form = UIView::make<KeyboardAvoidingScrollView>(CGRect{{0, kTopStrip}, host.bounds().size});
  form->setContentSize(form->bounds().size);
  form->setShowsVerticalScrollIndicator(false);
  // The form keeps the recognizer, and the recognizer keeps this closure. A `hideKeyboard` that
  // held its screen strongly would therefore close a cycle once the screen holds the form.
  form->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      owner, [hide = std::move(hideKeyboard)](UIGestureRecognizer&) { hide(); }));
  host.addSubview(form);
  return form;
}

std::shared_ptr<TLTextField> makeField(KeyboardAvoidingScrollView& form, const CGRect& frame,
                                       const char* placeholder, const char* identifier,
                                       std::weak_ptr<UITextFieldDelegate> delegate) {
  auto field = TLTextField::initWithFrame(frame);
  field->setPlaceholder(placeholder);
  field->setDelegate(delegate);
  field->setAccessibilityIdentifier(identifier);
  form.addSubview(field);
  return field;
}

bool fieldShouldBeginEditing(UITextField& field) {
  // The announcement goes out before the true is returned, so the manager hears of the field
  // before editing starts.
  KeybordManager::announceEditing(field.sharedSelf());
  return true;
}

void fieldDidBeginEditing(KeyboardAvoidingScrollView* form) {
  if (form) form->scrollToActiveTextInput(true);
}

bool fieldShouldReturn(UITextField& field) {
  field.resignFirstResponder();
  return true;
}

std::shared_ptr<UIButton> makeCodeButton(const CGRect& frame) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  button->setBackgroundColor(UIColor::whiteColor());
  button->layer()->setCornerRadius(5);
  // Cuts the content to the rounded corners set on the layer.
  button->setClipsToBounds(true);
  button->layer()->setBorderWidth(0.5);
  button->layer()->setBorderColor(colorWithHex("#d7d7d7"));
  button->setTitle(kGetCodeTitle, UIControlState::Normal);
  button->setTitleColor(colorWithHex("#252525"), UIControlState::Normal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  return button;
}

std::shared_ptr<UIButton> makeSubmitButton(const CGRect& frame) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  button->setTitle("提交", UIControlState::Normal);
  button->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(18));
  button->setBackgroundImage(stretched("pay_btn.png"), UIControlState::Normal);
  button->setBackgroundImage(stretched("pay_btn_tapped.png"), UIControlState::Highlighted);
  return button;
}

std::string failureText(const nlohmann::json& userInfo, const char* fallback) {
  const auto text = TLModel::textForKey(userInfo, "errorMsg");
  // The pointer-like test comes before the dereference, so an absent text and an empty one both
  // lead to the fallback: {"errorMsg": ""} gives `fallback`, {"errorMsg": "busy"} gives "busy".
  // `fallback` must not be null, as std::string cannot be built from a null pointer.
  return text && !text->empty() ? *text : std::string(fallback);
}

}  // namespace security_form
