// RegisterViewController: the registration form the login screen pushes.
// The user picks a school on a sheet filled by "getSchoolList", types the
// mobile number, a password twice and the verification code asked with
// "获取验证码" (a 60-second countdown then stands in the button's place),
// accepts the user agreement and submits "register". "注册成功" pops back to
// the login screen 2 s later; the user stays logged out and nothing is
// stored. The checks run in on-screen order and stop at the first failure.
//
// The chosen school lives in two places that change together: its name in
// the school field and its id in the registration request.
//
// Ownership: shared, made by the login screen for each push and owned by
// its navigation stack; it owns its requests (cancelled when it goes), the
// picker sheet and the countdown label. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "account/SchoolView.h"
#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITextField.h"
#include "ui/TLCheckBox.h"
#include "ui/TLCountdownLabel.h"
#include "ui/TLPickerInfoView.h"

class KeyboardAvoidingScrollView;
class RandomCodeDAO;
class RegisterDAO;
class SchoolDAO;
class TLTextField;
class UIButton;

class RegisterViewController : public TLSubViewController,
                               public DAODelegate,
                               public SchoolViewDelegate,
                               public TLCheckBoxDelegate,
                               public TLPickernfoViewSource,
                               public TLPickerInfoViewDelegate,
                               public TLCountdownLabelDelegate,
                               public UITextFieldDelegate {
 public:
  static constexpr const char* kTitle = "注册";
  static constexpr const char* kGetCodeTitle = "获取验证码";
  static constexpr const char* kProtocolTitle = "用户注册协议";
  static constexpr double kCountdownSeconds = 60.0;

  static constexpr const char* kNoNumberForCodeText = "您还没有填写手机号";
  static constexpr const char* kCodeFailedText = "获取验证码失败";
  static constexpr const char* kUncheckedText = "请阅读用户注册协议";
  static constexpr const char* kNoSchoolText = "请选择您的所在学校";
  static constexpr const char* kNoNumberText = "请输入您的手机号";
  static constexpr const char* kBadNumberText = "请检查您的手机号是否正确";
  static constexpr const char* kNoPasswordText = "请输入您的密码";
  static constexpr const char* kPasswordLengthText = "您的密码需要6-20个字符哦";
  static constexpr const char* kNoRepeatText = "请再次输入您的密码";
  static constexpr const char* kDifferentText = "您两次输入的密码不一致";
  static constexpr const char* kNoCodeText = "请输入您的验证码";
  static constexpr const char* kSucceededText = "注册成功";
  static constexpr const char* kFailedText = "注册失败";

  ~RegisterViewController() override;

  void viewDidLoad() override;

  void getIdentifyAction();
  void submitAction();
  void userProtocolAction();
  void hideKeyBoard();
  void beginCountdownTime();

  std::optional<std::monostate> showDetail(const std::optional<std::string>& uniqId) override;
  std::optional<std::monostate> checkView(TLCheckBox& box, bool checked) override;
  void countdownLabelTimeup(TLCountdownLabel& label) override;

  std::optional<int> numberOfRowsInComponent(TLPickerInfoView& sheet, int component) override;
  std::optional<std::string> titleForRow(TLPickerInfoView& sheet, int row, int component) override;
  void didSelectRow(TLPickerInfoView& sheet, int row, int component) override;
  void pickerViewWillDisapper(TLPickerInfoView& sheet) override;
  void pickerViewDidSelectedFinish(TLPickerInfoView& sheet) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void dismissLoadedSuccessView() override;

  std::optional<bool> textFieldShouldBeginEditing(UITextField& field) override;
  void textFieldDidBeginEditing(UITextField& field) override;
  std::optional<bool> textFieldShouldEndEditing(UITextField& field) override;
  std::optional<bool> textFieldShouldReturn(UITextField& field) override;

  // The form's views, its school picker and its data-access object.
  const std::shared_ptr<SchoolView>& schoolView() const { return shoolView_; }
  const std::shared_ptr<TLTextField>& phoneField() const { return phoneField_; }
  const std::shared_ptr<TLTextField>& passwordField() const { return passwordField_; }
  const std::shared_ptr<TLTextField>& surePasswordField() const { return surePasswordField_; }
  const std::shared_ptr<TLTextField>& identifyField() const { return identifyField_; }
  const std::shared_ptr<UIButton>& getIdentifyButton() const { return getIdentifyBtn_; }
  const std::shared_ptr<TLCountdownLabel>& countDownLabel() const { return countDownLabel_; }
  const std::shared_ptr<TLCheckBox>& checkBox() const { return checkBox_; }
  const std::shared_ptr<UIButton>& submitButton() const { return submitBtn_; }
  const std::shared_ptr<TLPickerInfoView>& schoolPickerView() const { return schoolPickerView_; }
  const std::shared_ptr<RegisterDAO>& registerDAO() const { return registerDAO_; }

 private:
  void setupUI();
  void initData();
  // The school at `row` of the list becomes the chosen one; nothing when
  // the row is outside the list.
  void chooseSchool(int row);
  std::shared_ptr<TLTextField> makeField(const CGRect& frame, const char* placeholder,
                                         const char* identifier);

  std::shared_ptr<KeyboardAvoidingScrollView> container_;
  std::shared_ptr<RegisterDAO> registerDAO_;
  std::shared_ptr<RandomCodeDAO> randomCodeDAO_;
  std::shared_ptr<SchoolView> shoolView_;
  std::shared_ptr<TLTextField> phoneField_;
  std::shared_ptr<TLTextField> passwordField_;
  std::shared_ptr<TLTextField> surePasswordField_;
  std::shared_ptr<TLTextField> identifyField_;
  std::shared_ptr<UIButton> getIdentifyBtn_;
  std::shared_ptr<TLCheckBox> checkBox_;
  std::shared_ptr<UIButton> userProtocolBtn_;
  std::shared_ptr<UIButton> submitBtn_;
  std::shared_ptr<TLPickerInfoView> schoolPickerView_;
  std::shared_ptr<SchoolDAO> schoolDAO_;
  std::shared_ptr<TLCountdownLabel> countDownLabel_;
};
