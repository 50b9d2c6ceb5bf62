// ChangeMobileViewController: "绑定手机修改", where the logged-in user binds
// the account to a new mobile number. The code (type 3) is asked for the
// account's present name, never the typed number; the submission tests the
// code, then the new number trimmed of surrounding white space (exactly 11
// long), and sends that trimmed number as "updateUserInfo" with "phoneTag"
// "1". On success: the box "修改成功", the logout and a pop; on failure the
// server's text or "修改手机号失败". No screen opens it; it is registered
// under its name for whatever comes to. The fields report to the screen's
// text-field hooks.
//
// Ownership: shared, owned by the navigation stack; it owns its requests
// (cancelled when it goes) and its countdown label. Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITextField.h"
#include "ui/TLCountdownLabel.h"

class KeyboardAvoidingScrollView;
class RandomCodeDAO;
class TLTextField;
class UIButton;
class UserInfoDAO;

class ChangeMobileViewController : public TLSubViewController,
                                   public DAODelegate,
                                   public TLCountdownLabelDelegate,
                                   public UITextFieldDelegate {
 public:
  static constexpr const char* kTitle = "绑定手机修改";
  static constexpr std::int64_t kChangeCodeType = 3;
  static constexpr const char* kBadAccountText = "您的手机号不正确";
  static constexpr const char* kNoCodeText = "您还没有输入验证码";
  static constexpr const char* kNoNumberText = "您还没有输入手机号";
  static constexpr const char* kBadNumberText = "您还没有输入正确的手机号";
  static constexpr const char* kSucceededText = "修改成功";
  static constexpr const char* kCodeFailedText = "获取验证码失败";
  static constexpr const char* kFailedText = "修改手机号失败";

  ~ChangeMobileViewController() override;

  void viewDidLoad() override;

  void getIdentifyAction();
  void submitAction();
  void beginCountdownTime();
  void hideKeyBoard();

  void countdownLabelTimeup(TLCountdownLabel& label) override;
  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  std::optional<bool> textFieldShouldBeginEditing(UITextField& field) override;
  void textFieldDidBeginEditing(UITextField& field) override;
  std::optional<bool> textFieldShouldReturn(UITextField& field) override;

  // The form's fields, its code button with its countdown, and its submit button.
  const std::shared_ptr<TLTextField>& phoneNumberField() const { return phoneNumberField_; }
  const std::shared_ptr<TLTextField>& identifyField() const { return identifyField_; }
  const std::shared_ptr<UIButton>& getIdentifyButton() const { return getIdentifyBtn_; }
  const std::shared_ptr<TLCountdownLabel>& countDownLabel() const { return countDownLabel_; }
  const std::shared_ptr<UIButton>& submitButton() const { return submitBtn_; }

 private:
  void setupUI();
  std::shared_ptr<TLTextField> makeField(const CGRect& frame, const char* placeholder,
                                         const char* identifier);

  std::shared_ptr<KeyboardAvoidingScrollView> contentView_;
  std::shared_ptr<TLTextField> identifyField_;
  std::shared_ptr<UIButton> getIdentifyBtn_;
  std::shared_ptr<TLTextField> phoneNumberField_;
  std::shared_ptr<UIButton> submitBtn_;
  std::shared_ptr<RandomCodeDAO> randomDAO_;
  std::shared_ptr<UserInfoDAO> userInfoDAO_;
  std::shared_ptr<TLCountdownLabel> countDownLabel_;
};
