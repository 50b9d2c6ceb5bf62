/*
 * Drives the form through two requests, one for a code and one for the submission. Each is made at
 * its first use, kept for later taps, and reports to the same didFinishDAO and didFailDAO, which
 * tell them apart by address. A code that was sent starts the countdown; an accepted submission
 * ends the session and leaves the screen.
 */
#include "security/ChangeMobileViewController.h"

#include <nlohmann/json.hpp>

#include "account/RandomCodeDAO.h"
#include "account/UserInfoDAO.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "security/SecurityForm.h"
#include "ui/TLTextField.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIViewTLCategory.h"

namespace {

constexpr std::size_t kNumberLength = 11;

}  // namespace

ChangeMobileViewController::~ChangeMobileViewController() = default;

void ChangeMobileViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setupUI();
}

void ChangeMobileViewController::setupUI() {
  setTitle(kTitle);
  const CGFloat width = view()->bounds().width();
  auto self = sharedSelf<ChangeMobileViewController>();
  contentView_ = security_form::makeForm(
      *view(), self, platform::weakBind(this, &ChangeMobileViewController::hideKeyBoard));

  phoneNumberField_ =
      makeField({{10, 12}, {width - 146, 44}}, "请填写新的手机号", "changeMobile.phone");
  // The first row fills the width with 10 points left at each side. At 320 wide the field runs
  // from 10 to 184, and the button from 202 to 310.
  const CGRect codeFrame{{right(*phoneNumberField_) + 18, 12}, {108, 44}};
  getIdentifyBtn_ = security_form::makeCodeButton(codeFrame);
  getIdentifyBtn_->setAccessibilityIdentifier("changeMobile.getCode");
  getIdentifyBtn_->addTarget(self, &ChangeMobileViewController::getIdentifyAction,
                             UIControlEvents::TouchUpInside);
  contentView_->addSubview(getIdentifyBtn_);
  // Shares the button's frame, so only one of the two may show at a time; beginCountdownTime and
  // countdownLabelTimeup swap them.
  countDownLabel_ = TLCountdownLabel::codeCountdown(codeFrame);
  countDownLabel_->setDelegate(weakSelf<ChangeMobileViewController>());
  contentView_->addSubview(countDownLabel_);

  identifyField_ = makeField({{10, bottom(*phoneNumberField_) + 8}, {width - 20, 44}},
                             "请输入手机验证码", "changeMobile.code");

  submitBtn_ =
      security_form::makeSubmitButton({{29, bottom(*identifyField_) + 28}, {width - 57, 40}});
  submitBtn_->setAccessibilityIdentifier("changeMobile.submit");
  submitBtn_->addTarget(self, &ChangeMobileViewController::submitAction,
                        UIControlEvents::TouchUpInside);
  contentView_->addSubview(submitBtn_);
}

std::shared_ptr<TLTextField> ChangeMobileViewController::makeField(const CGRect& frame,
                                                                   const char* placeholder,
                                                                   const char* identifier) {
  auto field = security_form::makeField(*contentView_, frame, placeholder, identifier,
                                        weakSelf<ChangeMobileViewController>());
  field->setKeyboardType(UIKeyboardType::NumberPad);
  return field;
}

void ChangeMobileViewController::hideKeyBoard() {
  for (const auto& field : {identifyField_, phoneNumberField_}) {
    // The fields are null until setupUI has made them.
    if (field) field->resignFirstResponder();
  }
}

void ChangeMobileViewController::getIdentifyAction() {
  if (!randomDAO_) {
    randomDAO_ = std::make_shared<RandomCodeDAO>();
    randomDAO_->setDelegate(weakSelf<ChangeMobileViewController>());
  }
  randomDAO_->setRequestType(kChangeCodeType);
  // The code proves the present number, the account's name.
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  // With nobody logged in there is no number to prove, so the tap ends without a request or a
  // message.
  if (!user) return;
  const std::string name = user->userName().value_or("");
  // Only the length is tested, in UTF-16 units: a name of 10 digits stops here, one of 11 goes on.
  if (name.empty() || platform::text::utf16Length(name) != kNumberLength) {
    return ::showLoadedFailedView(*this, std::string(kBadAccountText));
  }
  // The countdown does not start here but when the request reports success, so after a failure the
  // button is still there for another try.
  randomDAO_->getRandomCode(*user);
}

// Hiding the button keeps a second code from being asked for until countdownLabelTimeup brings it
// back.
void ChangeMobileViewController::beginCountdownTime() {
  getIdentifyBtn_->setHidden(true);
  countDownLabel_->setHidden(false);
  countDownLabel_->setCountDownInterval(security_form::kCountdownSeconds);
}

void ChangeMobileViewController::countdownLabelTimeup(TLCountdownLabel&) {
  getIdentifyBtn_->setHidden(false);
  countDownLabel_->setHidden(true);
}

void ChangeMobileViewController::submitAction() {
  if (!userInfoDAO_) {
    userInfoDAO_ = std::make_shared<UserInfoDAO>();
    userInfoDAO_->setDelegate(weakSelf<ChangeMobileViewController>());
  }
  userInfoDAO_->reloadData();
  const std::string& code = identifyField_->text();
  const std::string& typed = phoneNumberField_->text();
  // The number that passes the check is the one sent: a padded number must
  // not become the account's name.
  const std::string number = platform::text::trimWhitespaceAndNewlines(typed);
  // The first failed check decides the one message shown, so with both fields empty the user is
  // told about the code. The emptiness test reads the text as typed and the length test the
  // trimmed one: three spaces are not empty, but trim to length 0 and get kBadNumberText.
  const char* failure = nullptr;
  if (code.empty()) {
    failure = kNoCodeText;
  } else if (typed.empty()) {
    failure = kNoNumberText;
  } else if (platform::text::utf16Length(number) != kNumberLength) {
    failure = kBadNumberText;
  }
  // Returns before the setters, so a form that fails a check sends nothing.
  if (failure) return ::showLoadedFailedView(*this, std::string(failure));
  userInfoDAO_->setRandomCode(code);
  userInfoDAO_->setPhoneTag("1");
  userInfoDAO_->setPhone(number);
  userInfoDAO_->updateUserInfo();
}

void ChangeMobileViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == randomDAO_.get()) return beginCountdownTime();
  // A report from any other request is ignored, since what follows logs the user out.
  if (&dao != userInfoDAO_.get()) return;
  ::showLoadedSuccessView(*this, std::string(kSucceededText));
  UserManager::sharedUserManager()->logout();
  // Looked up after the logout; when the screen is on no navigation controller by then, there is
  // nothing to pop.
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Shows the failure text and changes nothing else: the typed values stay and the user remains
// logged in, so the same button can be tapped again. The constant passed along differs by request,
// kCodeFailedText for the code and kFailedText for the submission.
void ChangeMobileViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao == randomDAO_.get()) {
    ::showLoadedFailedView(*this, security_form::failureText(userInfo, kCodeFailedText));
  } else if (&dao == userInfoDAO_.get()) {
    ::showLoadedFailedView(*this, security_form::failureText(userInfo, kFailedText));
  }
}

// This hook and the two below hand the field's events to the helpers in security_form, so a change
// of behaviour there reaches this form as well.
std::optional<bool> ChangeMobileViewController::textFieldShouldBeginEditing(UITextField& field) {
  return security_form::fieldShouldBeginEditing(field);
}

void ChangeMobileViewController::textFieldDidBeginEditing(UITextField&) {
  // Passes the scrolling form that holds the fields, as a plain pointer that is null before
  // setupUI.
  security_form::fieldDidBeginEditing(contentView_.get());
}

std::optional<bool> ChangeMobileViewController::textFieldShouldReturn(UITextField& field) {
  return security_form::fieldShouldReturn(field);
}
