/*
 * Builds a form of three masked fields and a submit button, checks the entries locally and sends
 * the two passwords as upper-case MD5 hashes. The form is built when the view loads, and the
 * submission reads the fields without a null check, so it needs a loaded view. One request object,
 * made at the first submission and then reused, reports back through the two delegate methods,
 * which act only when the reporting object is that very request.
 */
#include "security/ChangePasswordViewController.h"

#include <nlohmann/json.hpp>

#include "account/UserInfoDAO.h"
#include "account/UserManager.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "security/SecurityForm.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/TLTextField.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIViewTLCategory.h"

namespace {

// Both bounds are inclusive: 6 and 20 units pass, 5 and 21 are refused. kLengthText spells out the
// same numbers, so they change together.
constexpr std::size_t kShortestPassword = 6;
constexpr std::size_t kLongestPassword = 20;

}  // namespace

ChangePasswordViewController::~ChangePasswordViewController() = default;

void ChangePasswordViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setupUI();
}

void ChangePasswordViewController::setupUI() {
  setTitle(kTitle);
  const CGFloat width = view()->bounds().width();
  auto self = sharedSelf<ChangePasswordViewController>();
  // The keyboard callback is bound weakly because the screen holds the form; a strong binding
  // would let the two keep each other alive.
  contentView_ = security_form::makeForm(
      *view(), self, platform::weakBind(this, &ChangePasswordViewController::hideKeyBoard));

  oldPasswordField_ = makeField({{10, 12}, {width - 20, 44}}, "旧密码", "changePassword.old");
  // Each top follows from the field above: 12 + 44 = 56 puts this one at 64, the next at 108 + 12
  // = 120 and the button at 164 + 28 = 192.
  newPasswordField_ = makeField({{10, bottom(*oldPasswordField_) + 8}, {width - 20, 44}}, "新密码",
                                "changePassword.new");
  surePasswordField_ = makeField({{10, bottom(*newPasswordField_) + 12}, {width - 20, 44}},
                                 "新密码确认", "changePassword.repeat");
  surePasswordField_->setClearButtonMode(UITextFieldViewMode::Always);

  submitBtn_ =
      security_form::makeSubmitButton({{29, bottom(*surePasswordField_) + 28}, {width - 57, 40}});
  submitBtn_->setAccessibilityIdentifier("changePassword.submit");
  submitBtn_->addTarget(self, &ChangePasswordViewController::submitAction,
                        UIControlEvents::TouchUpInside);
  contentView_->addSubview(submitBtn_);
}

std::shared_ptr<TLTextField> ChangePasswordViewController::makeField(const CGRect& frame,
                                                                     const char* placeholder,
                                                                     const char* identifier) {
  // Dereferences contentView_, so the form must exist before the first field is made.
  auto field = security_form::makeField(*contentView_, frame, placeholder, identifier,
                                        weakSelf<ChangePasswordViewController>());
  field->setSecureTextEntry(true);
  return field;
}

void ChangePasswordViewController::hideKeyBoard() {
  // The fields are null until setupUI has run, hence the check on each.
  for (const auto& field : {oldPasswordField_, newPasswordField_, surePasswordField_}) {
    if (field) field->resignFirstResponder();
  }
}

void ChangePasswordViewController::submitAction() {
  // The keyboard stays: a refusal leaves the user typing.
  if (!userInfoDAO_) {
    userInfoDAO_ = std::make_shared<UserInfoDAO>();
    userInfoDAO_->setDelegate(weakSelf<ChangePasswordViewController>());
  }
  userInfoDAO_->reloadData();
  const std::string& old = oldPasswordField_->text();
  const std::string& newer = newPasswordField_->text();
  const std::string& repeat = surePasswordField_->text();
  // Units, not bytes: six Chinese characters take 18 bytes in UTF-8 but count as 6 and pass, while
  // a character outside the basic plane, such as an emoji, counts as 2.
  const std::size_t length = platform::text::utf16Length(newer);
  const char* failure = nullptr;
  // The first match wins, so the order decides the message: the empty new password is caught
  // before the length test, and the empty repetition before the comparison, to give each its own
  // text.
  if (old.empty()) {
    failure = kNoOldText;
  } else if (newer.empty()) {
    failure = kNoNewText;
  } else if (length < kShortestPassword || length > kLongestPassword) {
    failure = kLengthText;
  } else if (repeat.empty()) {
    failure = kNoRepeatText;
  } else if (repeat != newer) {
    failure = kDifferentText;
  }
  // Leaves before the setters and updateUserInfo, so refused entries never reach the request's
  // fields.
  if (failure) return ::showLoadedFailedView(*this, std::string(failure));
  userInfoDAO_->setPasswordTag("1");
  userInfoDAO_->setOldPassword(platform::crypto::md5HexUpper(old));
  userInfoDAO_->setNewerPassword(platform::crypto::md5HexUpper(newer));
  userInfoDAO_->updateUserInfo();
}

void ChangePasswordViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // Compares addresses; before the first submission the pointer is null and matches nothing.
  if (&dao != userInfoDAO_.get()) return;
  showMessag(kSucceededText, nullptr, kSucceededSeconds);
  // The logout request still carries the session it ends.
  UserManager::sharedUserManager()->logout();
  // Without a navigation controller the logout still happens and only the pop is skipped.
  if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

void ChangePasswordViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != userInfoDAO_.get()) return;
  ::showLoadedFailedView(*this, security_form::failureText(userInfo, kFailedText));
}

std::optional<bool> ChangePasswordViewController::textFieldShouldBeginEditing(UITextField& field) {
  return security_form::fieldShouldBeginEditing(field);
}

void ChangePasswordViewController::textFieldDidBeginEditing(UITextField&) {
  security_form::fieldDidBeginEditing(contentView_.get());
}

std::optional<bool> ChangePasswordViewController::textFieldShouldReturn(UITextField& field) {
  return security_form::fieldShouldReturn(field);
}
