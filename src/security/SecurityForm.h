// SecurityForm: what the security forms share (password recovery, login password
// and mobile number changes): the keyboard-avoiding form under the top
// strip, its fields with the answers each screen gives them, the white
// "获取验证码" button, the "提交" button on the stretched pay-button
// pictures, and the failure text of a report.
//
// Free functions; the views they make belong to the caller. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/graphics/Geometry.h"

class KeyboardAvoidingScrollView;
class NSObject;
class TLTextField;
class UIButton;
class UITextField;
class UITextFieldDelegate;
class UIView;

namespace security_form {

inline constexpr CGFloat kTopStrip = 65;
inline constexpr const char* kGetCodeTitle = "获取验证码";
inline constexpr double kCountdownSeconds = 60.0;

// The form: the screen's size at y 65 in `host`, content as large as
// itself, a tap on it runs `hideKeyboard` (held by `owner`'s life).
std::shared_ptr<KeyboardAvoidingScrollView> makeForm(UIView& host,
                                                     const std::shared_ptr<NSObject>& owner,
                                                     std::function<void()> hideKeyboard);
// A field of `form` at `frame` with `placeholder` and `identifier`,
// answered by `delegate` (the screen).
std::shared_ptr<TLTextField> makeField(KeyboardAvoidingScrollView& form, const CGRect& frame,
                                       const char* placeholder, const char* identifier,
                                       std::weak_ptr<UITextFieldDelegate> delegate);
// What a screen answers for its form's fields: a field that begins
// editing is announced to the keyboard manager and scrolled into view (a
// null `form` scrolls nothing); the return key ends editing.
bool fieldShouldBeginEditing(UITextField& field);
void fieldDidBeginEditing(KeyboardAvoidingScrollView* form);
bool fieldShouldReturn(UITextField& field);
std::shared_ptr<UIButton> makeCodeButton(const CGRect& frame);
std::shared_ptr<UIButton> makeSubmitButton(const CGRect& frame);

// The report's "errorMsg" when it is a non-empty text, else `fallback`.
std::string failureText(const nlohmann::json& userInfo, const char* fallback);

}  // namespace security_form
