// GetPasswordViewController: the screen on which a user sets a new password
// after proving the mobile number with a text-message code (type 2). One
// screen, two modes, fixed when its view loads:
// - the login password ("重置密码"): opened from the login screen with the
//   empty mode name; the number, a code, the new password twice; sends
//   "findPasswd" and on success pops back with no message;
// - the payment password (the mode name, "重置支付密码", as title): opened
//   from the payment password's change screen; the remembered login name
//   stands in the number field and cannot be edited; six digits twice;
//   sends "resetPayPasswd" and on success pops back to the account security
//   screen when one is in the stack, else stays.
// Checks run in on-screen order and stop at the first failure, shown in the
// failure box; nothing is trimmed. In the payment mode the user's edits of
// the two password fields are watched (digits only, at most six) and the
// submission takes only six ASCII digits.
//
// Ownership: shared, made by its opener through the screen table and owned
// by the navigation stack; it owns its requests (cancelled when it goes)
// and its countdown label. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "base/screens/TLPasswordRecoveryScreen.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITextField.h"
#include "ui/TLCountdownLabel.h"

class FindPasswordDAO;
class FindPayPasswordDAO;
class KeyboardAvoidingScrollView;
class NSNotification;
class RandomCodeDAO;
class TLTextField;
class UIButton;

class GetPasswordViewController : public TLSubViewController,
                                  public TLPasswordRecoveryScreen,
                                  public DAODelegate,
                                  public TLCountdownLabelDelegate,
                                  public UITextFieldDelegate {
 public:
  static constexpr const char* kLoginTitle = "重置密码";
  static constexpr std::int64_t kRecoveryCodeType = 2;

  static constexpr const char* kNoNumberText = "请输入您的手机号";
  static constexpr const char* kBadNumberText = "请确认您的手机号是否正确";
  static constexpr const char* kNoCodeText = "您还没有输入验证码";
  static constexpr const char* kNoPasswordText = "您还没有输入密码";
  static constexpr const char* kPasswordLengthText = "您的密码需要6-20个字符哦";
  static constexpr const char* kPayPasswordText = "您的密码需要6位数字";
  // Not registration's "您两次输入的密码不一致".
  static constexpr const char* kDifferentText = "两次输入的密码不一致";
  static constexpr const char* kCodeFailedText = "获取验证码失败";
  static constexpr const char* kLoginFailedText = "找回密码失败";
  static constexpr const char* kPayFailedText = "重置支付密码错误";

  static constexpr const char* kAlertTitle = "提示";
  static constexpr const char* kAlertButton = "好的,我知道了";
  static constexpr const char* kTooLongAlert = "支付密码只能设置6位";
  static constexpr const char* kNotDigitsAlert = "您只能设置数字为支付密码";

  ~GetPasswordViewController() override;

  void viewDidLoad() override;

  void setFromViewName(const std::string& name) override { fromViewName_ = name; }
  // Fixed when the view loads: any mode name but the empty one.
  bool isPaymentMode() const { return paymentMode_; }

  void getIdentifyAction();
  void submitAction();
  void resetPayPassword();
  void beginCountdownTime();
  void hideKeyBoard();
  // The typing watch of the payment mode (the new password, the confirmation).
  void textFieldChanged(const NSNotification& note);
  void textFieldChanged2(const NSNotification& note);
  // Whether every character is an ASCII digit (the empty text is).
  static bool validateNumber(const std::string& text);

  void countdownLabelTimeup(TLCountdownLabel& label) override;
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  std::optional<bool> textFieldShouldBeginEditing(UITextField& field) override;
  void textFieldDidBeginEditing(UITextField& field) override;
  std::optional<bool> textFieldShouldEndEditing(UITextField& field) override;
  std::optional<bool> textFieldShouldReturn(UITextField& field) override;

  // The form's fields, its code button with its countdown, and its submit button.
  const std::shared_ptr<TLTextField>& phoneField() const { return phoneField_; }
  const std::shared_ptr<TLTextField>& identifyField() const { return identifyField_; }
  const std::shared_ptr<TLTextField>& newPasswordField() const { return newPasswordField_; }
  const std::shared_ptr<TLTextField>& surePasswordField() const { return surePasswordField_; }
  const std::shared_ptr<UIButton>& getIdentifyButton() const { return getIdentifyBtn_; }
  const std::shared_ptr<TLCountdownLabel>& countDownLabel() const { return countDownLabel_; }
  const std::shared_ptr<UIButton>& submitButton() const { return submitBtn_; }

 private:
  void setupUI();
  void watch(UITextField& field);
  std::shared_ptr<TLTextField> makeField(const CGRect& frame, const char* placeholder,
                                         const char* identifier);
  void popToSecurityScreen();

  std::shared_ptr<KeyboardAvoidingScrollView> contentView_;
  std::shared_ptr<TLTextField> identifyField_;
  std::shared_ptr<UIButton> getIdentifyBtn_;
  std::shared_ptr<TLTextField> phoneField_;
  std::shared_ptr<TLTextField> newPasswordField_;
  std::shared_ptr<TLTextField> surePasswordField_;
  std::shared_ptr<UIButton> submitBtn_;
  std::shared_ptr<RandomCodeDAO> randomDAO_;
  std::shared_ptr<FindPasswordDAO> findPasswordDAO_;
  std::shared_ptr<TLCountdownLabel> countDownLabel_;
  std::shared_ptr<FindPayPasswordDAO> findPayPasswordDAO_;
  std::string fromViewName_;
  bool paymentMode_ = false;
};
