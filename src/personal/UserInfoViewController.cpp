/*
 * Builds the profile form, fills it from the current user and sends the edits. viewDidLoad makes
 * the controls first, because initData writes into them. submitAction checks the fields while
 * copying them into userInfoDAO_, and on success saveUserInfo copies that request's values to the
 * user, so the user gets what was sent and not what the fields hold by then. dormDAO_ loads the
 * buildings for the picker; both requests report to the same callbacks, which tell them apart by
 * address. Requests, picker and photo attach are made on first use.
 */
#include "personal/UserInfoViewController.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "account/SchoolDAO.h"
#include "account/SchoolModel.h"
#include "account/UserInfoDAO.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "security/SecurityForm.h"
#include "ui/KeybordManager.h"
#include "ui/TLPhotoAttach.h"
#include "ui/TLTextField.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr CGFloat kTop = 65;

// Length as the limits count it, not in bytes: a common Chinese character is three bytes in UTF-8
// but one unit, and most emoji are two units.
std::size_t units(const std::string& text) {
  return platform::text::utf16Length(text);
}

// An absent or empty value leaves the field alone, so its placeholder stays visible.
void putText(UITextField& field, const std::optional<std::string>& value) {
  if (value && !value->empty()) field.setText(*value);
}

}  // namespace

UserInfoViewController::~UserInfoViewController() {
  // Ends the text observations that setupUI registered for this object.
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void UserInfoViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setupUI();
  initData();
}

// Stacks fields downwards: each goes at nextY_ and moves nextY_ to 10 points below itself, so the
// order of calls is the order on screen. The avatar ends at 77, so the first field starts at 85,
// ends at 129, and the second starts at 139. container_ must exist before the first call.
std::shared_ptr<TLTextField> UserInfoViewController::makeField(const char* placeholder,
                                                               const char* identifier,
                                                               UITextFieldViewMode clear) {
  const CGFloat width = view()->bounds().width();
  auto field = TLTextField::initWithFrame(CGRectMake(10, nextY_, width - 20, 44));
  field->setPlaceholder(placeholder);
  field->setClearButtonMode(clear);
  field->setDelegate(weakSelf<UserInfoViewController>());
  field->setAccessibilityIdentifier(identifier);
  container_->addSubview(field);
  nextY_ = field->frame().maxY() + 10;
  return field;
}

void UserInfoViewController::setupUI() {
  setTitle(kTitle);
  const auto [w, h] = UIScreen::mainScreen()->bounds().size;
  container_ = UIView::make<KeyboardAvoidingScrollView>(CGRectMake(0, kTop, w, h - kTop));
  container_->setBackgroundColor(UIColor::clearColor());
  container_->setShowsVerticalScrollIndicator(false);
  // The content is 215 points taller than the visible frame (h + 150 against h - 65), which leaves
  // room to scroll the lower fields up.
  container_->setContentSize(CGSizeMake(w, h + 150));
  view()->addSubview(container_);

  userPicBtn_ = TLImageButton::initWithFrame(CGRectMake((w - 70) / 2, 7, 70, 70));
  // Half the 70-point side, which together with the clipping makes the picture a circle.
  userPicBtn_->layer()->setCornerRadius(35);
  userPicBtn_->setClipsToBounds(true);
  userPicBtn_->setBackgroundColor(UIColor::clearColor());
  userPicBtn_->iconView()->setImage(UIImage::imageNamed(kPlaceholderImage));
  userPicBtn_->setDelegate(weakSelf<UserInfoViewController>());
  userPicBtn_->setAccessibilityIdentifier("userInfo.avatar");
  container_->addSubview(userPicBtn_);

  nextY_ = userPicBtn_->frame().maxY() + 8;
  realNameField_ =
      makeField("真实名字(必填)", "userInfo.realName", UITextFieldViewMode::WhileEditing);
  nickNameField_ = makeField("昵称", "userInfo.nickName", UITextFieldViewMode::Always);
  studentIdField_ =
      makeField("学号(必填)", "userInfo.studentId", UITextFieldViewMode::WhileEditing);

  // Not a plain text field, so it is placed by hand and must move nextY_ on itself, or the room
  // field would cover it. Typing is off; the text comes from initData and chooseDorm.
  dormField_ = UIView::make<SchoolView>(CGRectMake(10, nextY_, w - 20, 45));
  dormField_->setShowArrow(true);
  dormField_->setCanEdit(false);
  dormField_->setPlaceholder("宿舍楼");
  dormField_->setDelegate(weakSelf<UserInfoViewController>());
  dormField_->setAccessibilityIdentifier("userInfo.dorm");
  container_->addSubview(dormField_);
  nextY_ = dormField_->frame().maxY() + 10;

  dormNumberField_ = makeField("宿舍号", "userInfo.room", UITextFieldViewMode::Always);
  weixinField_ = makeField("微信号", "userInfo.weixin", UITextFieldViewMode::Always);
  qqField_ = makeField("QQ号", "userInfo.qq", UITextFieldViewMode::Always);

  // The gender row hangs from the last field. The label (12 lower, 15 high) and the boxes (5
  // lower, 30 high) have their middles at 19.5 and 20 points below it, so they line up.
  const CGFloat lastFieldBottom = qqField_->frame().maxY();
  auto label = UIView::make<UILabel>(CGRectMake(20, lastFieldBottom + 12, 30, 15));
  label->setText("性别");
  label->setFont(UIFont::systemFontOfSize(15));
  label->setTextColor(colorWithHex("#686868"));
  label->setBackgroundColor(UIColor::clearColor());
  container_->addSubview(label);

  manCheckBox_ = TLCheckBox::initWithTitle("男");
  manCheckBox_->setFrame(CGRectMake(80, lastFieldBottom + 5, 127, 30));
  // The starting choice, which stays only when there is no current user; otherwise initData sets
  // both boxes.
  manCheckBox_->setChecked(true);
  manCheckBox_->setDelegate(weakSelf<UserInfoViewController>());
  manCheckBox_->setAccessibilityIdentifier("userInfo.man");
  container_->addSubview(manCheckBox_);
  womenCheckBox_ = TLCheckBox::initWithTitle("女");
  womenCheckBox_->setFrame(CGRectMake(w - 130, lastFieldBottom + 5, 127, 30));
  womenCheckBox_->setChecked(false);
  womenCheckBox_->setDelegate(weakSelf<UserInfoViewController>());
  womenCheckBox_->setAccessibilityIdentifier("userInfo.woman");
  container_->addSubview(womenCheckBox_);

  submitBtn_ = security_form::makeSubmitButton(
      CGRectMake(29, manCheckBox_->frame().maxY() + 12, w - 57, 40));
  submitBtn_->setAccessibilityIdentifier("userInfo.submit");
  submitBtn_->addTarget(sharedSelf<UserInfoViewController>(), &UserInfoViewController::submitAction,
                        UIControlEvents::TouchUpInside);
  container_->addSubview(submitBtn_);

  auto& center = NSNotificationCenter::defaultCenter();
  // Registered per field, so edits elsewhere do not trigger the space rule. The handler is not
  // told which field changed and therefore looks at all three.
  for (const auto& field : {studentIdField_, weixinField_, qqField_}) {
    center.addObserver(weakSelf(), UITextFieldTextDidChangeNotification,
                       platform::weakBind(this, &UserInfoViewController::textFieldChanged), field);
  }
}

void UserInfoViewController::initData() {
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (!user) return;
  if (const auto& avatar = user->avatarUrl(); avatar && !avatar->empty()) {
    userPicBtn_->setImageURL(avatar, UIImage::imageNamed(kPlaceholderImage));
  }
  putText(*realNameField_, user->realName());
  putText(*nickNameField_, user->nickName());
  putText(*studentIdField_, user->studentId());
  putText(*dormField_->nameField(), user->roomAddr());
  putText(*dormNumberField_, user->roomAddrNo());
  putText(*weixinField_, user->weixin());
  putText(*qqField_, user->qq());
  // Gender 1 is the first box and 2 the second. Any other value clears both, and a save then sets
  // no gender on the request unless a box is ticked.
  manCheckBox_->setChecked(user->gender() == 1);
  womenCheckBox_->setChecked(user->gender() == 2);
}

// --- text fields --------------------------------------------------------------

void UserInfoViewController::textFieldChanged() {
  // A space typed at the end is simply undone: "123 " becomes "123". With the space further in,
  // "12 34" becomes "12 3". One call changes at most one field, the first in this order that holds
  // a space.
  for (const auto& field : {studentIdField_, weixinField_, qqField_}) {
    const std::string text = field->text();
    if (text.empty() || text.find(' ') == std::string::npos) continue;
    // The last character goes, whole, wherever the space is.
    field->setText(text.substr(0, platform::text::lastCharacterStart(text)));
    return;
  }
}

std::optional<bool> UserInfoViewController::textFieldShouldBeginEditing(UITextField& field) {
  KeybordManager::announceEditing(field.sharedSelf());
  return true;
}

void UserInfoViewController::textFieldDidBeginEditing(UITextField&) {
  if (container_) container_->scrollToActiveTextInput(true);
}

std::optional<bool> UserInfoViewController::textFieldShouldReturn(UITextField& field) {
  field.resignFirstResponder();
  return true;
}

void UserInfoViewController::hideKeyBoard() {
  // The building field is left out because it takes no typing. The null check covers a call before
  // setupUI has made the fields.
  for (const auto& field : {realNameField_, nickNameField_, studentIdField_, dormNumberField_,
                            weixinField_, qqField_}) {
    if (field) field->resignFirstResponder();
  }
}

// --- gender -------------------------------------------------------------------

std::optional<std::monostate> UserInfoViewController::checkView(TLCheckBox& box, bool checked) {
  // The other box gets the opposite state, so unticking one ticks the other and a tap cannot leave
  // both on or both off.
  auto& other = &box == manCheckBox_.get() ? womenCheckBox_ : manCheckBox_;
  other->setChecked(!checked);
  return std::monostate{};
}

// --- dormitory picker ---------------------------------------------------------

std::optional<std::monostate> UserInfoViewController::showDetail(
    const std::optional<std::string>&) {
  hideKeyBoard();
  // Made once and shown again on later taps. The sheet opens before the buildings arrive, and
  // didFinishDAO refreshes its rows.
  if (!pickerView_) {
    pickerView_ = TLPickerInfoView::initWithFrame(CGRectZero);
    pickerView_->setDataSource(weakSelf<UserInfoViewController>());
    pickerView_->setDelegate(weakSelf<UserInfoViewController>());
    pickerView_->setShowTopBar(false);
  }
  pickerView_->show();
  if (!dormDAO_) {
    dormDAO_ = std::make_shared<SchoolInfoDAO>();
    dormDAO_->setDelegate(weakSelf<UserInfoViewController>());
  }
  // Set on every opening, so the list follows the current user's school. Without a user the
  // request keeps the school it had.
  if (auto user = UserManager::sharedUserManager()->currentLoginUser()) {
    dormDAO_->setSchoolId(user->schoolId());
  }
  dormDAO_->reloadData();
  dormDAO_->fetchData();
  // Set after the fetch: the tag travels from the second fetch on.
  dormDAO_->setPaySubmit(std::string(kSchoolInfoLocation));
  return std::monostate{};
}

std::optional<int> UserInfoViewController::numberOfRowsInComponent(TLPickerInfoView&, int) {
  const std::size_t count = dormDAO_ ? dormDAO_->dormArr().size() : 0;
  // Before the list arrives, or when it is empty, the picker still gets one row. titleForRow
  // leaves it blank and chooseDorm ignores it, so choosing it does not change the field.
  return count == 0 ? 1 : static_cast<int>(count);
}

std::optional<std::string> UserInfoViewController::titleForRow(TLPickerInfoView&, int row, int) {
  if (!dormDAO_ || row < 0 || static_cast<std::size_t>(row) >= dormDAO_->dormArr().size()) {
    return std::string();
  }
  const auto dorm =
      std::dynamic_pointer_cast<RoomModel>(dormDAO_->dormArr()[static_cast<std::size_t>(row)]);
  return dorm ? dorm->tName().value_or("") : std::string();
}

// The single way from a picker row to the field's text, shared by scrolling, closing the sheet and
// the arrival of the list. The range check matters because the blank row 0 has no building behind
// it. A building without a name empties the field.
void UserInfoViewController::chooseDorm(int row) {
  if (!dormDAO_ || row < 0 || static_cast<std::size_t>(row) >= dormDAO_->dormArr().size()) return;
  const auto dorm =
      std::dynamic_pointer_cast<RoomModel>(dormDAO_->dormArr()[static_cast<std::size_t>(row)]);
  if (dorm) dormField_->nameField()->setText(dorm->tName().value_or(""));
}

void UserInfoViewController::didSelectRow(TLPickerInfoView&, int row, int) {
  chooseDorm(row);
}

// Closing the sheet takes the row it rests on, so a building counts as chosen even if the wheel
// was never turned.
void UserInfoViewController::pickerViewWillDisapper(TLPickerInfoView& sheet) {
  chooseDorm(sheet.selectedRowInComponent(0));
}

void UserInfoViewController::pickerViewDidSelectedFinish(TLPickerInfoView& sheet) {
  chooseDorm(sheet.selectedRowInComponent(0));
}

// --- avatar -------------------------------------------------------------------

const std::shared_ptr<TLPhotoAttach>& UserInfoViewController::photoAttach() {
  // Kept after the first call, so later taps and callers of this accessor share one helper.
  if (!photoAttach_) {
    // The upload goes without a view name; only this screen's own upload
    // counts, and only the camera itself needs the camera.
    TLPhotoAttach::Options options;
    options.viewName = "";
    options.failureText = kAvatarFailedText;
    photoAttach_ =
        TLPhotoAttach::make(weakSelf<UserInfoViewController>(), options,
                            platform::weakBind(this, &UserInfoViewController::avatarAttached));
  }
  return photoAttach_;
}

void UserInfoViewController::didTLImageBtnTapped() {
  hideKeyBoard();
  photoAttach()->attachPhoto(0);
}

// The screen keeps no copy of the address: submitAction reads it back from the current user.
void UserInfoViewController::avatarAttached(const std::string& url) {
  // Kept on the user in memory; the next save sends it.
  if (auto user = UserManager::sharedUserManager()->currentLoginUser()) user->setAvatarUrl(url);
  userPicBtn_->setImageURL(url, UIImage::imageNamed(kUploadedPlaceholder));
}

// --- submit -------------------------------------------------------------------

void UserInfoViewController::submitAction() {
  const std::string realName = realNameField_->text();
  const std::string studentId = studentIdField_->text();
  // Checked before the request is made or touched, so an incomplete form changes nothing.
  if (studentId.empty() || realName.empty()) {
    auto alert =
        UIView::make<UIAlertView>("提示", kNeedNameText, std::weak_ptr<UIAlertViewDelegate>(),
                                  "好的,我知道了", std::vector<std::string>{});
    alert->show();
    return;
  }
  hideKeyBoard();
  if (!userInfoDAO_) {
    userInfoDAO_ = std::make_shared<UserInfoDAO>();
    userInfoDAO_->setDelegate(weakSelf<UserInfoViewController>());
  }
  auto& dao = *userInfoDAO_;
  dao.reloadData();
  // Shows the message over the form. Each use returns at once, and since updateUserInfo is the
  // last call in this method, a refused form is never sent.
  auto refuse = [this](const char* text) { ::showLoadedFailedView(*this, std::string(text)); };

  dao.setRealnameTag("1");
  dao.setRealname(realName);
  // Eight units pass and nine are refused. Five emoji of two units each make ten, so they are
  // refused too.
  if (units(realName) > 8) return refuse(kNameTooLong);
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  // Without an avatar address neither the value nor its tag is set here.
  if (user && user->avatarUrl() && !user->avatarUrl()->empty()) {
    dao.setAvatarUrlTag("1");
    dao.setAvatarUrl(user->avatarUrl());
  }
  const std::string nick = nickNameField_->text();
  if (units(nick) > 10) return refuse(kNickTooLong);
  // Nickname, room and both messenger fields are set even when empty, so the user can clear them.
  // The building is set only when it has text.
  dao.setNickname(nick);
  dao.setNicknameTag("1");
  dao.setStudentIdTag("1");
  dao.setStudentId(studentId);
  if (const std::string dorm = dormField_->nameField()->text(); !dorm.empty()) {
    dao.setRoomAddrTag("1");
    dao.setRoomAddr(dorm);
  }
  dao.setRoomAddrNo(dormNumberField_->text());
  dao.setRoomAddrNoTag("1");
  const std::string weixin = weixinField_->text();
  if (units(weixin) > 20) return refuse(kWeixinTooLong);
  dao.setWeixin(weixin);
  dao.setWeixinTag("1");
  const std::string qq = qqField_->text();
  if (units(qq) > 15) return refuse(kQqTooLong);
  dao.setQq(qq);
  dao.setQqTag("1");
  if (manCheckBox_->checked()) {
    dao.setGenderTag("1");
    dao.setGender(1);
  } else if (womenCheckBox_->checked()) {
    dao.setGenderTag("1");
    dao.setGender(2);
  }
  dao.updateUserInfo();
}

// Runs only from didFinishDAO once the finished request has matched userInfoDAO_, which is why the
// pointer is used without a check.
void UserInfoViewController::saveUserInfo() {
  auto manager = UserManager::sharedUserManager();
  auto user = manager->currentLoginUser();
  // With nobody logged in the values go into a new model, which becomes the current user at the
  // end.
  if (!user) user = UserModel::model();
  const auto& dao = *userInfoDAO_;
  // These four are copied even when empty, so clearing one in the form clears it on the user. The
  // values passed through copyFilled below replace the old ones only when they have text.
  user->setWeixin(dao.weixin());
  user->setQq(dao.qq());
  user->setRoomAddrNo(dao.roomAddrNo());
  user->setNickName(dao.nickname());
  auto copyFilled = [](const UserInfoDAO::Text& value, auto&& set) {
    if (value && !value->empty()) set(*value);
  };
  copyFilled(dao.roomAddr(), [&](const std::string& v) { user->setRoomAddr(v); });
  copyFilled(dao.studentId(), [&](const std::string& v) { user->setStudentId(v); });
  copyFilled(dao.realname(), [&](const std::string& v) { user->setRealName(v); });
  copyFilled(dao.avatarUrl(), [&](const std::string& v) { user->setAvatarUrl(v); });
  user->setGender(dao.gender());
  manager->setCurrentLoginUser(user);
}

void UserInfoViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == dormDAO_.get()) {
    // Puts the first building into the field as soon as a list arrives; an empty list leaves the
    // field as it was. The reload then swaps the blank row for the real names.
    if (!dormDAO_->dormArr().empty()) chooseDorm(0);
    if (pickerView_) pickerView_->reloadAllComponents();
    return;
  }
  // Only the save request may go on to change the user and close the screen.
  if (&dao != userInfoDAO_.get()) return;
  saveUserInfo();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void UserInfoViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  // A failed building request shows no message; the picker stays open with the rows it has. Only a
  // failed save is reported, and the form stays for another try.
  if (&dao != userInfoDAO_.get()) return;
  ::showLoadedFailedView(*this, security_form::failureText(userInfo, kFailedText));
}
