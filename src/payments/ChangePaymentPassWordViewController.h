// ChangePaymentPassWordViewController: the pushed screen "修改支付密码" on
// which the user replaces the six-digit payment password: the old password,
// the new one and its repetition (secure number-pad fields), a link to the
// reset screen in its payment mode ("忘记支付密码") and "提交", which runs six
// checks in a fixed order (the first failure shows its text) and then sends
// "updatePayPassword". The digits go to the request, which keeps only their
// hashes; the screen keeps no copy of its own.
//
// Finished: "支付密码修改成功" on the key window for 1.0 s and the screen
// pops. Refused: the server's "errorMsg" in a failure box, the screen stays.
// A transport failure shows nothing.
//
// Ownership: shared, owned by the navigation stack it is pushed onto; it
// owns its request, which it is the delegate of. Thread: main.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "base/TLSubViewController.h"
#include "net/TLBaseDAO.h"
#include "platform/graphics/Geometry.h"

class KeyboardAvoidingScrollView;
class TLTextField;
class UIButton;
class UILabel;
class UpdatePayPasswordDAO;

class ChangePaymentPassWordViewController : public TLSubViewController, public DAODelegate {
 public:
  static constexpr const char* kTitle = "修改支付密码";
  static constexpr const char* kSucceededText = "支付密码修改成功";
  static constexpr double kSucceededSeconds = 1.0;
  // The reset screen's view name that puts it in its payment mode.
  static constexpr const char* kResetFromViewName = "重置支付密码";
  static constexpr const char* kEmptyOldText = "请输入您的原始支付密码";
  static constexpr const char* kEmptyNewText = "请输入新的支付密码";
  static constexpr const char* kEmptyRepeatText = "请输入确认密码";
  static constexpr const char* kDifferentText = "两次输入的密码不一致,请重新输入";
  static constexpr const char* kOldLengthText = "原始密码不为6位数";
  static constexpr const char* kNewLengthText = "新密码不为6位数";
  static constexpr const char* kButtonImage = "pay_btn.png";
  static constexpr const char* kButtonTappedImage = "pay_btn_tapped.png";
  static constexpr const char* kCreationLabelFontName = "Arial-BoldMT";
  static constexpr CGFloat kCreationLabelFontSize = 20;

  ~ChangePaymentPassWordViewController() override;

  void viewDidLoad() override;

  void submitAction();
  void modifiedPayPassword();
  // Takes the focus from all three fields.
  void hideKeyBoard();

  // A label of `text` in "Arial-BoldMT" 20, as big as the text's box. No
  // screen shows one.
  std::shared_ptr<UILabel> creationLabelWithString(const std::string& text) const;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  const std::shared_ptr<KeyboardAvoidingScrollView>& contentView() const { return contentView_; }
  const std::shared_ptr<TLTextField>& oldPasswordField() const { return oldPasswordField_; }
  const std::shared_ptr<TLTextField>& newPasswordField() const { return newPasswordField_; }
  const std::shared_ptr<TLTextField>& surePasswordField() const { return surePasswordField_; }
  const std::shared_ptr<UIButton>& forgetPassword() const { return forgetPassword_; }
  const std::shared_ptr<UIButton>& submitBtn() const { return submitBtn_; }
  const std::shared_ptr<UpdatePayPasswordDAO>& updatePayPasDao() const { return updatePayPasDao_; }

 private:
  void setupUI();
  // The text's box in the system font of that size, wrapped by words within
  // `maxSize`.
  static CGSize labelAutoCalculateRectWith(const std::string& text, CGFloat fontSize,
                                           CGSize maxSize);
  std::shared_ptr<TLTextField> makeField(const CGRect& frame, const char* placeholder,
                                         const char* identifier);

  std::shared_ptr<KeyboardAvoidingScrollView> contentView_;
  std::shared_ptr<TLTextField> oldPasswordField_;
  std::shared_ptr<TLTextField> newPasswordField_;
  std::shared_ptr<TLTextField> surePasswordField_;
  std::shared_ptr<UIButton> forgetPassword_;
  std::shared_ptr<UIButton> submitBtn_;
  std::shared_ptr<UpdatePayPasswordDAO> updatePayPasDao_;
};
