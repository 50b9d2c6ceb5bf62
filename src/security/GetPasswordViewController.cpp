/*
 * Runs a recovery form whose one submit button leads to one of two requests, chosen by a mode flag
 * that is set before the form is built. A successful code request swaps the code button for a
 * countdown, and the countdown's end swaps them back. The three request objects, each made on
 * first use and kept, share one pair of delegate methods, which tell them apart by address. In
 * payment mode, text-change notifications also feed a watch that trims the password fields during
 * typing, and the submission checks the digits again.
 */
#include "security/GetPasswordViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "account/FindPasswordDAO.h"
#include "account/LoginViewController.h"
#include "account/RandomCodeDAO.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "net/TLNetKeys.h"
#include "payments/FindPayPasswordDAO.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "security/SecurityForm.h"
#include "ui/TLTextField.h"
#include "ui/TLViewControllerTLPrompt.h"

namespace {

// Only the length of the number is tested against this; its characters are not examined.
constexpr std::size_t kNumberLength = 11;
constexpr std::size_t kShortestPassword = 6;
constexpr std::size_t kLongestPassword = 20;
// Serves both as the length the typing watch cuts to and as the exact length the submission
// demands.
constexpr std::size_t kPayPasswordLength = 6;

// Lengths count UTF-16 units, as the phone counted them; nothing is trimmed.
std::size_t lengthOf(const std::string& text) {
  return platform::text::utf16Length(text);
}

void showAlert(const char* message) {
  // The delegate is empty, so closing the alert calls nothing in this screen.
  auto alert = UIView::make<UIAlertView>(
      GetPasswordViewController::kAlertTitle, message, std::weak_ptr<UIAlertViewDelegate>(),
      GetPasswordViewController::kAlertButton, std::vector<std::string>{});
  alert->show();
}

// The text without its last character (a whole code point, never half of one).
std::string withoutLastCharacter(std::string text) {
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    // UTF-8 continuation bytes have the form 10xxxxxx, so popping goes on until a lead or ASCII
    // byte has gone. For "12中" (31 32 E4 B8 AD) AD and B8 are removed and the loop continues, then
    // E4 is removed and ends it, leaving "12". Empty text comes back empty.
    if ((byte & 0xC0) != 0x80) break;
  }
  return text;
}

}  // namespace

GetPasswordViewController::~GetPasswordViewController() {
  // Payment mode registers this screen for two notifications in setupUI; they are withdrawn here
  // by its address.
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

bool GetPasswordViewController::validateNumber(const std::string& text) {
  // The test is per byte, so full-width digits, which take several bytes, fail it. Since empty
  // text passes, a caller that needs content must check the length itself.
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void GetPasswordViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // Must come before setupUI, which reads the flag for the title, the placeholders, the keyboards
  // and the observers. A mode name set after this point no longer changes the mode.
  paymentMode_ = !fromViewName_.empty();
  setupUI();
}

void GetPasswordViewController::setupUI() {
  setTitle(paymentMode_ ? fromViewName_ : std::string(kLoginTitle));
  const CGRect screen = view()->bounds();
  const CGFloat width = screen.size.width;
  auto self = sharedSelf<GetPasswordViewController>();

  contentView_ = security_form::makeForm(
      *view(), self, platform::weakBind(this, &GetPasswordViewController::hideKeyBoard));

  phoneField_ = makeField({{10, 12}, {width - 20, 44}}, "手机号", "recovery.phone");
  phoneField_->setKeyboardType(UIKeyboardType::PhonePad);
  if (paymentMode_) {
    // With no remembered name the field is left empty. The number here is used by the code
    // request; the payment submission does not read it.
    phoneField_->setText(
        NSUserDefaults::standardUserDefaults().stringForKey(kRememberedUserNameKey).value_or(""));
    phoneField_->setUserInteractionEnabled(false);
  }

  // At a width of 320 this field spans x 10 to 184 and the code button 202 to 310, which leaves a
  // gap of 18 and a right margin of 10.
  identifyField_ = makeField({{10, 64}, {width - 146, 44}}, "请输入手机验证码", "recovery.code");
  identifyField_->setKeyboardType(UIKeyboardType::NumberPad);

  // The button and the countdown share this frame, so one must be hidden while the other shows.
  const CGRect codeFrame{{width - 118, 64}, {108, 44}};
  getIdentifyBtn_ = security_form::makeCodeButton(codeFrame);
  getIdentifyBtn_->setAccessibilityIdentifier("recovery.getCode");
  getIdentifyBtn_->addTarget(self, &GetPasswordViewController::getIdentifyAction,
                             UIControlEvents::TouchUpInside);
  contentView_->addSubview(getIdentifyBtn_);

  countDownLabel_ = TLCountdownLabel::codeCountdown(codeFrame);
  countDownLabel_->setDelegate(weakSelf<GetPasswordViewController>());
  contentView_->addSubview(countDownLabel_);

  newPasswordField_ =
      makeField({{10, 116}, {width - 20, 44}},
                paymentMode_ ? "新支付密码(只能是6位数字)" : "新登陆密码", "recovery.password");
  surePasswordField_ =
      makeField({{10, 172}, {width - 20, 44}}, paymentMode_ ? "新支付密码确认" : "新登陆密码确认",
                "recovery.repeat");
  // Both password fields are masked in either mode; the number pad is for the payment password
  // alone, as a login password may hold letters.
  for (const auto& field : {newPasswordField_, surePasswordField_}) {
    field->setSecureTextEntry(true);
    if (paymentMode_) field->setKeyboardType(UIKeyboardType::NumberPad);
  }

  submitBtn_ = security_form::makeSubmitButton({{29, 244}, {width - 57, 40}});
  submitBtn_->setAccessibilityIdentifier("recovery.submit");
  submitBtn_->addTarget(self, &GetPasswordViewController::submitAction,
                        UIControlEvents::TouchUpInside);
  contentView_->addSubview(submitBtn_);

  if (paymentMode_) {
    // The platform posts text-did-change for the user's edits only, so the
    // watch's own replacement (setText) does not call it again.
    auto& center = NSNotificationCenter::defaultCenter();
    // Weak, because the center outlives the screen: a strong reference would keep the screen
    // alive, and the destructor that unregisters it would never run.
    std::weak_ptr<GetPasswordViewController> weak = weakSelf<GetPasswordViewController>();
    // Naming the field as the sender keeps edits of the phone and code fields away from the watch.
    // Each password field has its own handler because the handlers ignore the notification's
    // content.
    center.addObserver(weak, UITextFieldTextDidChangeNotification,
                       platform::weakBind(this, &GetPasswordViewController::textFieldChanged),
                       newPasswordField_);
    center.addObserver(weak, UITextFieldTextDidChangeNotification,
                       platform::weakBind(this, &GetPasswordViewController::textFieldChanged2),
                       surePasswordField_);
  }
}

std::shared_ptr<TLTextField> GetPasswordViewController::makeField(const CGRect& frame,
                                                                  const char* placeholder,
                                                                  const char* identifier) {
  // Needs contentView_ to exist. Masking is left to setupUI, since the phone and code fields stay
  // readable.
  auto field = security_form::makeField(*contentView_, frame, placeholder, identifier,
                                        weakSelf<GetPasswordViewController>());
  return field;
}

void GetPasswordViewController::hideKeyBoard() {
  for (const auto& field : {phoneField_, identifyField_, newPasswordField_, surePasswordField_}) {
    if (field) field->resignFirstResponder();
  }
}

void GetPasswordViewController::watch(UITextField& field) {
  // A copy, because setText below replaces the field's own text.
  const std::string text = field.text();
  // Up to six digits, or an emptied field, stay as they are. "1234567" is cut to "123456", and
  // "12a" goes back to "12". With an "a" put inside "12" the text is "1a2" and becomes "1a".
  if (validateNumber(text)) {
    if (lengthOf(text) <= kPayPasswordLength) return;
    // Cutting by bytes is correct here because the text has just been found to be all ASCII
    // digits, one byte each.
    field.setText(text.substr(0, kPayPasswordLength));
    return showAlert(kTooLongAlert);
  }
  // Only the last character goes, as the phone did; the submission refuses
  // whatever else is left that is not a digit.
  field.setText(withoutLastCharacter(text));
  showAlert(kNotDigitsAlert);
}

void GetPasswordViewController::textFieldChanged(const NSNotification&) {
  if (newPasswordField_) watch(*newPasswordField_);
}

void GetPasswordViewController::textFieldChanged2(const NSNotification&) {
  if (surePasswordField_) watch(*surePasswordField_);
}

void GetPasswordViewController::getIdentifyAction() {
  // Editing goes on: the user types the code next.
  const std::string& number = phoneField_->text();
  if (number.empty()) return ::showLoadedFailedView(*this, std::string(kNoNumberText));
  if (lengthOf(number) != kNumberLength) {
    return ::showLoadedFailedView(*this, std::string(kBadNumberText));
  }
  if (!randomDAO_) {
    randomDAO_ = std::make_shared<RandomCodeDAO>();
    randomDAO_->setDelegate(weakSelf<GetPasswordViewController>());
  }
  // Type and number must be set before getRandomCode. The countdown starts in didFinishDAO, not
  // here, so a failed request leaves the button available for another try.
  randomDAO_->setRequestType(kRecoveryCodeType);
  randomDAO_->setPhoneNumber(number);
  randomDAO_->getRandomCode();
}

void GetPasswordViewController::beginCountdownTime() {
  // The inverse of countdownLabelTimeup; both must switch the two views together, or they would
  // overlap or both be gone.
  getIdentifyBtn_->setHidden(true);
  countDownLabel_->setHidden(false);
  countDownLabel_->setCountDownInterval(security_form::kCountdownSeconds);
}

void GetPasswordViewController::countdownLabelTimeup(TLCountdownLabel&) {
  getIdentifyBtn_->setHidden(false);
  countDownLabel_->setHidden(true);
}

void GetPasswordViewController::submitAction() {
  // Payment mode leaves before the login request is created, so each mode makes only its own
  // submission request.
  if (paymentMode_) return resetPayPassword();
  if (!findPasswordDAO_) {
    findPasswordDAO_ = std::make_shared<FindPasswordDAO>();
    findPasswordDAO_->setDelegate(weakSelf<GetPasswordViewController>());
  }
  const std::string& number = phoneField_->text();
  const std::string& code = identifyField_->text();
  const std::string& password = newPasswordField_->text();
  const std::string& repeat = surePasswordField_->text();
  const char* failure = nullptr;
  // The first failure decides the message. An empty repetition needs no case of its own: the
  // password is known to be non-empty by the last test, so the two differ. The code is checked
  // only for presence.
  if (number.empty()) {
    failure = kNoNumberText;
  } else if (lengthOf(number) != kNumberLength) {
    failure = kBadNumberText;
  } else if (code.empty()) {
    failure = kNoCodeText;
  } else if (password.empty()) {
    failure = kNoPasswordText;
  } else if (lengthOf(password) < kShortestPassword || lengthOf(password) > kLongestPassword) {
    failure = kPasswordLengthText;
  } else if (repeat != password) {
    failure = kDifferentText;
  }
  if (failure) return ::showLoadedFailedView(*this, std::string(failure));
  findPasswordDAO_->setPin(number);
  findPasswordDAO_->setRandomCode(code);
  findPasswordDAO_->setPasswd(platform::crypto::md5HexUpper(password));
  findPasswordDAO_->findPasswd();
}

void GetPasswordViewController::resetPayPassword() {
  // The request is kept in a member because the delegate methods recognise it by address.
  if (!findPayPasswordDAO_) {
    findPayPasswordDAO_ = std::make_shared<FindPayPasswordDAO>();
    findPayPasswordDAO_->setDelegate(weakSelf<GetPasswordViewController>());
  }
  const std::string& code = identifyField_->text();
  const std::string& password = newPasswordField_->text();
  const std::string& repeat = surePasswordField_->text();
  // The length test below counts bytes, which suits ASCII digits. Two Chinese characters also make
  // 6 bytes, but validateNumber refuses them; it accepts empty text, which the earlier test has
  // already caught.
  const char* failure = nullptr;
  if (code.empty()) {
    failure = kNoCodeText;
  } else if (password.empty()) {
    failure = kNoPasswordText;
  } else if (password.size() != kPayPasswordLength || !validateNumber(password)) {
    // Six ASCII digits, not merely six characters: the number-pad payment
    // screens could never enter anything else.
    failure = kPayPasswordText;
  } else if (repeat != password) {
    failure = kDifferentText;
  }
  if (failure) return ::showLoadedFailedView(*this, std::string(failure));
  // The phone number is not handed over in this mode, only the code and the hash.
  findPayPasswordDAO_->setRandomCode(code);
  findPayPasswordDAO_->setPasswd(platform::crypto::md5HexUpper(password));
  findPayPasswordDAO_->findPayPasswd();
}

void GetPasswordViewController::popToSecurityScreen() {
  auto navigation = navigationController();
  if (!navigation) return;
  // Searches from the start of the stack and pops to the first match; with no match nothing moves.
  for (const auto& controller : navigation->viewControllers()) {
    if (controller && talvenor::isScreen(*controller, talvenor::screen::kSecurityViewController)) {
      navigation->popToViewController(controller, true);
      // Returning at once also keeps the loop from stepping on through a list that the pop may
      // have changed.
      return;
    }
  }
}

void GetPasswordViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // A request not made yet is a null pointer and cannot equal the address of dao, so unused
  // branches never match.
  if (&dao == randomDAO_.get()) {
    beginCountdownTime();
  } else if (&dao == findPasswordDAO_.get()) {
    if (auto navigation = navigationController()) {
      // The login screen beneath takes the number whose password changed.
      for (const auto& controller : navigation->viewControllers()) {
        if (auto login = std::dynamic_pointer_cast<LoginViewController>(controller)) {
          // Done before the pop, while this screen is still in the stack. The loop has no break,
          // so each login screen found there gets the number.
          login->passwordWasReset(phoneField_->text());
        }
      }
      navigation->popViewControllerAnimated(true);
    }
  } else if (&dao == findPayPasswordDAO_.get()) {
    popToSecurityScreen();
  }
}

void GetPasswordViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  // Each request has its own fallback text. No branch touches the fields, so the user can correct
  // the entry and submit again.
  if (&dao == randomDAO_.get()) {
    ::showLoadedFailedView(*this, security_form::failureText(userInfo, kCodeFailedText));
  } else if (&dao == findPasswordDAO_.get()) {
    ::showLoadedFailedView(*this, security_form::failureText(userInfo, kLoginFailedText));
  } else if (&dao == findPayPasswordDAO_.get()) {
    ::showLoadedFailedView(*this, security_form::failureText(userInfo, kPayFailedText));
  }
}

std::optional<bool> GetPasswordViewController::textFieldShouldBeginEditing(UITextField& field) {
  return security_form::fieldShouldBeginEditing(field);
}

void GetPasswordViewController::textFieldDidBeginEditing(UITextField&) {
  security_form::fieldDidBeginEditing(contentView_.get());
}

std::optional<bool> GetPasswordViewController::textFieldShouldEndEditing(UITextField&) {
  // Editing may end with an incomplete or wrong entry; the checks wait for the submission.
  return true;
}

std::optional<bool> GetPasswordViewController::textFieldShouldReturn(UITextField& field) {
  return security_form::fieldShouldReturn(field);
}
