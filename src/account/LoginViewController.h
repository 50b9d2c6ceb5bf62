// LoginViewController: the screen on which the user types the account name
// (the mobile number) and the password. It is always presented, inside a
// TLNavigationController with a hidden bar, over the root controller
// (makeLoginNavigation()); it hands the typed user to UserManager and
// closes on either login's success notification, or when the user goes
// back. From it, registration and password recovery are pushed.
//
// Ownership: shared; made for each presentation and released when
// dismissed; it observes the login notifications while it lives.
// Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/TLSubViewController.h"
#include "platform/ui/UITextField.h"

class KeyboardAvoidingScrollView;
class NSNotification;
class UIButton;
class UIImage;
class UIImageView;
class UINavigationController;

class LoginViewController : public TLSubViewController, public UITextFieldDelegate {
 public:
  static constexpr const char* kAvatarPlaceholderImage = "user_head_placehold.png";
  static constexpr const char* kLoggedInAvatarPlaceholder = "mine_loggined_placeholder.png";
  static constexpr const char* kFormBackgroundImage = "login_bg.png";
  static constexpr const char* kSeparatorImage = "login_line.png";
  static constexpr const char* kButtonImage = "pay_btn.png";
  static constexpr const char* kButtonTappedImage = "pay_btn_tapped.png";
  static constexpr const char* kEmptyNameText = "您还没有输名字哦";
  static constexpr const char* kBadNameText = "请检查您的帐号是否正确";
  static constexpr const char* kEmptyPasswordText = "请输入您的密码";
  static constexpr const char* kLoginFailedText = "登录失败";
  static constexpr std::size_t kAccountLength = 11;

  ~LoginViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void loginButtonTapped();
  void registerButtonTapped();
  void retrieveButtonTapped();
  // The bar's back button and the right swipe: closes the screen.
  void goBackByNavigationBar() override;
  void hideKeyBoard();
  // The password of `account` was just replaced: when the screen shows
  // again it holds that account and an empty password, so the new password
  // is typed alone instead of after the old one.
  void passwordWasReset(const std::string& account);

  void dismissLoadedSuccessView() override;
  void dismissLoadedFailedView() override {}

  std::optional<bool> textFieldShouldBeginEditing(UITextField& field) override;
  void textFieldDidBeginEditing(UITextField& field) override;
  void textFieldDidEndEditing(UITextField& field) override;

  const std::shared_ptr<KeyboardAvoidingScrollView>& contentView() const { return contentView_; }
  const std::shared_ptr<UIImageView>& headerImgView() const { return headerImgView_; }
  const std::shared_ptr<UITextField>& userNameField() const { return userNameField_; }
  const std::shared_ptr<UITextField>& passwordField() const { return passwordField_; }
  const std::shared_ptr<UIButton>& registerButton() const { return registerButton_; }
  const std::shared_ptr<UIButton>& loginButton() const { return loginButton_; }
  const std::shared_ptr<UIButton>& retrieveButton() const { return retrieveButton_; }

 private:
  void setupUI();
  void loginSuccessNotifi(const NSNotification& notification);
  void loginFailedNotifi(const NSNotification& notification);
  std::shared_ptr<UITextField> makeField(const CGRect& frame, const std::string& label);

  std::shared_ptr<KeyboardAvoidingScrollView> contentView_;
  std::shared_ptr<UIImageView> headerImgView_;
  std::shared_ptr<UITextField> userNameField_;
  std::shared_ptr<UITextField> passwordField_;
  std::shared_ptr<UIButton> registerButton_;
  std::shared_ptr<UIButton> loginButton_;
  std::shared_ptr<UIButton> retrieveButton_;
  std::optional<std::string> resetAccount_;
};

// A new login screen inside a new navigation controller with a hidden bar,
// ready to present over the root.
std::shared_ptr<UINavigationController> makeLoginNavigation();
// Whether `controller` is such a navigation controller holding a login screen.
bool isLoginNavigation(const UIViewController& controller);
