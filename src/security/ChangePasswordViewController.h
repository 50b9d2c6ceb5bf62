// ChangePasswordViewController: "修改登陆密码", where the logged-in user
// replaces the login password: the old password (no length check), the new
// one (6 to 20 UTF-16 units) and its exact repetition, untrimmed. The change
// goes as "updateUserInfo" with "passwordTag" "1" and the two hashes; the
// server knows the account by its session. On success: "修改成功" on the key
// window for 1.0 s, the logout (login state cleared at once) and a pop to
// the root; on failure the user stays logged in and sees the server's text
// or "修改密码失败". The fields report to the screen's text-field hooks, so
// the form scrolls the edited field into view.
//
// Ownership: shared, owned by the navigation stack; it owns its request
// (cancelled when it goes). Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/ui/UITextField.h"

class KeyboardAvoidingScrollView;
class TLTextField;
class UIButton;
class UserInfoDAO;

class ChangePasswordViewController : public TLSubViewController,
                                     public DAODelegate,
                                     public UITextFieldDelegate {
 public:
  static constexpr const char* kTitle = "修改登陆密码";
  static constexpr const char* kNoOldText = "请输入您的原始密码";
  static constexpr const char* kNoNewText = "请输入您的新密码";
  static constexpr const char* kLengthText = "您的密码需要6-20个字符哦";
  static constexpr const char* kNoRepeatText = "请再次输入您的新密码";
  static constexpr const char* kDifferentText = "两次输入的密码不一致";
  static constexpr const char* kSucceededText = "修改成功";
  static constexpr double kSucceededSeconds = 1.0;
  static constexpr const char* kFailedText = "修改密码失败";

  ~ChangePasswordViewController() override;

  void viewDidLoad() override;

  void submitAction();
  void hideKeyBoard();

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  std::optional<bool> textFieldShouldBeginEditing(UITextField& field) override;
  void textFieldDidBeginEditing(UITextField& field) override;
  std::optional<bool> textFieldShouldReturn(UITextField& field) override;

  // The form's three fields and its submit button.
  const std::shared_ptr<TLTextField>& oldPasswordField() const { return oldPasswordField_; }
  const std::shared_ptr<TLTextField>& newPasswordField() const { return newPasswordField_; }
  const std::shared_ptr<TLTextField>& surePasswordField() const { return surePasswordField_; }
  const std::shared_ptr<UIButton>& submitButton() const { return submitBtn_; }

 private:
  void setupUI();
  std::shared_ptr<TLTextField> makeField(const CGRect& frame, const char* placeholder,
                                         const char* identifier);

  std::shared_ptr<KeyboardAvoidingScrollView> contentView_;
  std::shared_ptr<TLTextField> oldPasswordField_;
  std::shared_ptr<TLTextField> newPasswordField_;
  std::shared_ptr<TLTextField> surePasswordField_;
  std::shared_ptr<UIButton> submitBtn_;
  std::shared_ptr<UserInfoDAO> userInfoDAO_;
};
