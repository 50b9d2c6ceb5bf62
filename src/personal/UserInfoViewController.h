// UserInfoViewController: "个人信息", where the logged-in user edits the
// profile: avatar, real name, nickname, student number, dormitory building
// (picked from the school's dormitories), room, the two messenger accounts
// (an ID and a number, as the server's "weixin" and "qq") and gender. A
// save goes as "updateUserInfo" with every pair it carries tagged "1"; on
// success the values go into the current user (and its stored summary) and
// the screen pops without a message. A new avatar is uploaded at once and
// lives on the current user in memory until a save sends its address.
//
// Limits count UTF-16 units: real name 8, nickname 10, messenger ID 20,
// messenger number 15. The student number and both messenger fields lose
// their last character when their text holds a space.
//
// Ownership: shared, owned by the navigation stack; it owns its requests
// (cancelled when it goes), picker sheet and photo attach. Thread: main.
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
#include "ui/TLImageButton.h"
#include "ui/TLPickerInfoView.h"

class KeyboardAvoidingScrollView;
class SchoolInfoDAO;
class TLPhotoAttach;
class TLTextField;
class UIButton;
class UserInfoDAO;

class UserInfoViewController : public TLSubViewController,
                               public SchoolViewDelegate,
                               public TLCheckBoxDelegate,
                               public TLPickernfoViewSource,
                               public TLPickerInfoViewDelegate,
                               public DAODelegate,
                               public TLImageButtonDelegate,
                               public UITextFieldDelegate {
 public:
  static constexpr const char* kTitle = "个人信息";
  static constexpr const char* kPlaceholderImage = "user_head_placehold.png";
  static constexpr const char* kUploadedPlaceholder = "picture_add.png";
  static constexpr const char* kSchoolInfoLocation = "mInfo_schoolInfo$value$";
  static constexpr const char* kNeedNameText = "姓名和学号不能为空";
  static constexpr const char* kNameTooLong = "您的名字不能超过8个字符哦";
  static constexpr const char* kNickTooLong = "您的昵称不能超过10个字符哦";
  static constexpr const char* kWeixinTooLong = "您的微信号不能超过20个字符哦";
  static constexpr const char* kQqTooLong = "您的qq号不能超过15个字符哦";
  static constexpr const char* kFailedText = "个人信息修改失败";
  static constexpr const char* kAvatarFailedText = "头像上传失败";

  ~UserInfoViewController() override;

  void viewDidLoad() override;

  void submitAction();
  void hideKeyBoard();
  void textFieldChanged();

  // --- controls ---
  std::optional<std::monostate> showDetail(const std::optional<std::string>& uniqId) override;
  std::optional<std::monostate> checkView(TLCheckBox& box, bool checked) override;
  void didTLImageBtnTapped() override;
  std::optional<int> numberOfComponentsInPickerView(TLPickerInfoView&) override { return 1; }
  std::optional<int> numberOfRowsInComponent(TLPickerInfoView&, int component) override;
  std::optional<std::string> titleForRow(TLPickerInfoView&, int row, int component) override;
  void didSelectRow(TLPickerInfoView&, int row, int component) override;
  void pickerViewWillDisapper(TLPickerInfoView& sheet) override;
  void pickerViewDidSelectedFinish(TLPickerInfoView& sheet) override;

  std::optional<bool> textFieldShouldBeginEditing(UITextField& field) override;
  void textFieldDidBeginEditing(UITextField& field) override;
  std::optional<bool> textFieldShouldReturn(UITextField& field) override;

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

  // The form's fields, its two sex boxes and the picture button.
  const std::shared_ptr<TLTextField>& realNameField() const { return realNameField_; }
  const std::shared_ptr<TLTextField>& nickNameField() const { return nickNameField_; }
  const std::shared_ptr<SchoolView>& dormField() const { return dormField_; }
  const std::shared_ptr<TLTextField>& dormNumberField() const { return dormNumberField_; }
  const std::shared_ptr<TLTextField>& weixinField() const { return weixinField_; }
  const std::shared_ptr<TLTextField>& qqField() const { return qqField_; }
  const std::shared_ptr<TLCheckBox>& manCheckBox() const { return manCheckBox_; }
  const std::shared_ptr<TLCheckBox>& womenCheckBox() const { return womenCheckBox_; }
  const std::shared_ptr<TLImageButton>& userPicBtn() const { return userPicBtn_; }
  const std::shared_ptr<TLPhotoAttach>& photoAttach();

 private:
  void setupUI();
  void initData();
  void saveUserInfo();
  void chooseDorm(int row);
  void avatarAttached(const std::string& url);
  std::shared_ptr<TLTextField> makeField(const char* placeholder, const char* identifier,
                                         UITextFieldViewMode clear);

  std::shared_ptr<KeyboardAvoidingScrollView> container_;
  std::shared_ptr<TLImageButton> userPicBtn_;
  std::shared_ptr<TLTextField> realNameField_;
  std::shared_ptr<TLTextField> nickNameField_;
  std::shared_ptr<TLTextField> studentIdField_;
  std::shared_ptr<SchoolView> dormField_;
  std::shared_ptr<TLTextField> dormNumberField_;
  std::shared_ptr<TLTextField> weixinField_;
  std::shared_ptr<TLTextField> qqField_;
  std::shared_ptr<UIButton> submitBtn_;
  std::shared_ptr<TLCheckBox> manCheckBox_;
  std::shared_ptr<TLCheckBox> womenCheckBox_;
  std::shared_ptr<TLPickerInfoView> pickerView_;
  std::shared_ptr<SchoolInfoDAO> dormDAO_;
  std::shared_ptr<UserInfoDAO> userInfoDAO_;
  std::shared_ptr<TLPhotoAttach> photoAttach_;
  CGFloat nextY_ = 0;
};
