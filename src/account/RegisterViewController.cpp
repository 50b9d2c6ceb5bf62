/*
 * Runs the registration form: choosing a school, requesting a code, checking the input and sending
 * the registration. Three DAOs do the calls and all report to this screen, which tells them apart
 * by address. The chosen school's id is put into registerDAO_ at once and waits there, while the
 * other values are read from the fields on submission. A finished code request starts a countdown
 * in place of the button, and a finished registration leads back to the screen below.
 */
#include "account/RegisterViewController.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "account/RandomCodeDAO.h"
#include "account/RegisterDAO.h"
#include "account/SchoolDAO.h"
#include "account/SchoolModel.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "net/TLModel.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/KeybordManager.h"
#include "ui/TLTextField.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageTLCategory.h"

namespace {

// The scroll view starts below this strip and loses the same height, so it ends at the view's
// lower edge.
constexpr CGFloat kTopStrip = 65;
constexpr std::size_t kNumberLength = 11;
// Both limits are themselves allowed: 6 and 20 pass, 5 and 21 are refused. The password field's
// placeholder states the same range in words and has to change with them.
constexpr std::size_t kShortestPassword = 6;
constexpr std::size_t kLongestPassword = 20;
// A school name shorter than this cannot be a chosen school.
constexpr std::size_t kShortestSchoolName = 3;

// Lengths count UTF-16 units, as the phone counted them; nothing is trimmed.
std::size_t lengthOf(const std::string& text) {
  // A Chinese school name of two characters counts 2 here and is too short, although its UTF-8
  // size() is 6.
  return platform::text::utf16Length(text);
}

// The report's text under `key` when it is a non-empty text, else `fallback`.
std::string reportText(const nlohmann::json& userInfo, const char* key, const char* fallback) {
  const auto text = TLModel::textForKey(userInfo, key);
  return text && !text->empty() ? *text : std::string(fallback);
}

// The "获取验证码" button on the school field's ground.
std::shared_ptr<UIButton> codeButton(const CGRect& frame) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  button->setBackgroundColor(UIColor::clearColor());
  button->setTitle(RegisterViewController::kGetCodeTitle, UIControlState::Normal);
  button->setTitleColor(colorWithHex("#686868"), UIControlState::Normal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  // The same picture serves both states, so the ground does not change under a finger.
  button->setBackgroundImage(stretched(SchoolView::kBackgroundImage), UIControlState::Normal);
  button->setBackgroundImage(stretched(SchoolView::kBackgroundImage), UIControlState::Highlighted);
  return button;
}

}  // namespace

RegisterViewController::~RegisterViewController() = default;

// initData() makes registerDAO_, which chooseSchool() uses without a test, so it has to run before
// a school can be picked.
void RegisterViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setupUI();
  initData();
}

// Rows stand at fixed heights, the text fields 56 points apart: 44 for the field and 12 for the
// gap. In a view 320 wide the code field spans x 10 to 166 and its button 176 to 284.
void RegisterViewController::setupUI() {
  setTitle(kTitle);
  const CGRect screen = view()->bounds();
  const CGFloat width = screen.size.width;
  const CGFloat height = screen.size.height;
  auto self = sharedSelf<RegisterViewController>();

  container_ =
      UIView::make<KeyboardAvoidingScrollView>(CGRect{{0, kTopStrip}, {width, height - kTopStrip}});
  container_->setContentSize(container_->bounds().size);
  // A touch on the form outside a field ends editing: the scroll view's own
  // behaviour, which leaves the check box its touches.
  container_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(container_);

  shoolView_ = UIView::make<SchoolView>(CGRect{{10, 15}, {width - 20, 45}});
  shoolView_->setShowArrow(true);
  // Nothing can be typed here, so the name comes only from chooseSchool(), which stores the
  // matching id with it.
  shoolView_->setCanEdit(false);
  shoolView_->setPlaceholder("学校");
  shoolView_->setDelegate(weakSelf<RegisterViewController>());
  shoolView_->setAccessibilityIdentifier("register.school");
  container_->addSubview(shoolView_);

  phoneField_ = makeField({{10, 72}, {width - 20, 44}}, "手机号", "register.phone");
  phoneField_->setKeyboardType(UIKeyboardType::PhonePad);
  passwordField_ =
      makeField({{10, 128}, {width - 20, 44}}, "密码(长度为6-20位)", "register.password");
  passwordField_->setSecureTextEntry(true);
  surePasswordField_ = makeField({{10, 184}, {width - 20, 44}}, "确认密码", "register.repeat");
  surePasswordField_->setSecureTextEntry(true);
  identifyField_ = makeField({{10, 240}, {width - 164, 44}}, "手机验证码", "register.code");
  identifyField_->setKeyboardType(UIKeyboardType::NumberPad);

  // Shared by the button and the countdown label, which take turns in the same place:
  // beginCountdownTime() and countdownLabelTimeup() show one and hide the other.
  const CGRect codeFrame{{width - 144, 240}, {108, 45}};
  getIdentifyBtn_ = codeButton(codeFrame);
  getIdentifyBtn_->setAccessibilityIdentifier("register.getCode");
  getIdentifyBtn_->addTarget(self, &RegisterViewController::getIdentifyAction,
                             UIControlEvents::TouchUpInside);
  container_->addSubview(getIdentifyBtn_);

  countDownLabel_ = TLCountdownLabel::codeCountdown(codeFrame);
  countDownLabel_->setDelegate(weakSelf<RegisterViewController>());
  container_->addSubview(countDownLabel_);

  // The box has no title because the agreement's name is a button of its own: touching the words
  // opens the agreement instead of toggling the box.
  checkBox_ = TLCheckBox::initWithTitle("");
  checkBox_->setFrame({{10, 301}, {30, 30}});
  checkBox_->setDelegate(weakSelf<RegisterViewController>());
  checkBox_->setEnabled(true);
  checkBox_->setIsevaluate(true);
  // Starts checked; submitAction() refuses the form once the user clears it.
  checkBox_->setChecked(true);
  checkBox_->setAccessibilityIdentifier("register.agree");
  container_->addSubview(checkBox_);

  userProtocolBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  userProtocolBtn_->setFrame({{40, 303}, {90, 30}});
  userProtocolBtn_->setTitle(kProtocolTitle, UIControlState::Normal);
  userProtocolBtn_->setTitleColor(colorWithHex("#888888"), UIControlState::Normal);
  userProtocolBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
  userProtocolBtn_->setAccessibilityIdentifier("register.protocol");
  userProtocolBtn_->addTarget(self, &RegisterViewController::userProtocolAction,
                              UIControlEvents::TouchUpInside);
  container_->addSubview(userProtocolBtn_);

  submitBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  submitBtn_->setFrame({{29, 352}, {width - 57, 40}});
  submitBtn_->setTitle(kTitle, UIControlState::Normal);
  submitBtn_->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  submitBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(18));
  submitBtn_->setBackgroundImage(stretched("pay_btn.png"), UIControlState::Normal);
  submitBtn_->setBackgroundImage(stretched("pay_btn_tapped.png"), UIControlState::Highlighted);
  submitBtn_->setAccessibilityIdentifier("register.submit");
  submitBtn_->addTarget(self, &RegisterViewController::submitAction,
                        UIControlEvents::TouchUpInside);
  container_->addSubview(submitBtn_);
}

// Also adds the field to container_, which therefore has to exist before the first call.
std::shared_ptr<TLTextField> RegisterViewController::makeField(const CGRect& frame,
                                                               const char* placeholder,
                                                               const char* identifier) {
  auto field = TLTextField::initWithFrame(frame);
  field->setPlaceholder(placeholder);
  field->setDelegate(weakSelf<RegisterViewController>());
  field->setAccessibilityIdentifier(identifier);
  container_->addSubview(field);
  return field;
}

// Runs on load and again before each submission, but makes the DAO only once. A new one at
// submission would lose the school id that chooseSchool() left in it.
void RegisterViewController::initData() {
  if (!registerDAO_) registerDAO_ = std::make_shared<RegisterDAO>();
  registerDAO_->setDelegate(weakSelf<RegisterViewController>());
}

// The school field is not in the list because it takes no typing.
void RegisterViewController::hideKeyBoard() {
  for (const auto& field : {identifyField_, phoneField_, passwordField_, surePasswordField_}) {
    if (field) field->resignFirstResponder();
  }
}

// The DAO is made on first use and kept for later requests. Only an empty number is stopped here;
// the length is checked on submission.
void RegisterViewController::getIdentifyAction() {
  hideKeyBoard();
  if (!randomCodeDAO_) {
    randomCodeDAO_ = std::make_shared<RandomCodeDAO>();
    randomCodeDAO_->setDelegate(weakSelf<RegisterViewController>());
  }
  const std::string& number = phoneField_->text();
  if (number.empty()) return ::showLoadedFailedView(*this, std::string(kNoNumberForCodeText));
  randomCodeDAO_->setRequestType(1);
  randomCodeDAO_->setPhoneNumber(number);
  // The countdown begins when a good reply arrives, not here, so a refused request leaves the
  // button there for another try.
  randomCodeDAO_->getRandomCode();
}

// With the button hidden, no further code can be requested until countdownLabelTimeup() brings it
// back.
void RegisterViewController::beginCountdownTime() {
  getIdentifyBtn_->setHidden(true);
  countDownLabel_->setHidden(false);
  countDownLabel_->setCountDownInterval(kCountdownSeconds);
}

void RegisterViewController::countdownLabelTimeup(TLCountdownLabel&) {
  getIdentifyBtn_->setHidden(false);
  countDownLabel_->setHidden(true);
}

std::optional<std::monostate> RegisterViewController::checkView(TLCheckBox&, bool) {
  // Read only on submission; answering lets a touch toggle the box.
  return std::monostate{};
}

void RegisterViewController::userProtocolAction() {
  hideKeyBoard();
  auto agreement = talvenor::makeScreen(talvenor::screen::kProtocolViewController);
  auto navigation = navigationController();
  // Without a screen from the factory or a navigation controller the touch has no effect beyond
  // closing the keyboard.
  if (agreement && navigation) navigation->pushViewController(agreement, true);
}

// Opens the wheel at once and requests the list on each opening. The first time it has no rows
// until didFinishDAO() reloads it; later it shows the previous list in the meantime.
std::optional<std::monostate> RegisterViewController::showDetail(
    const std::optional<std::string>&) {
  hideKeyBoard();
  if (!schoolPickerView_) {
    schoolPickerView_ = TLPickerInfoView::init();
    schoolPickerView_->setDataSource(weakSelf<RegisterViewController>());
    schoolPickerView_->setDelegate(weakSelf<RegisterViewController>());
    schoolPickerView_->setShowTopBar(false);
  }
  schoolPickerView_->show();
  if (!schoolDAO_) {
    schoolDAO_ = std::make_shared<SchoolDAO>();
    schoolDAO_->setDelegate(weakSelf<RegisterViewController>());
  }
  schoolDAO_->getSchoolList();
  return std::monostate{};
}

// The one place that sets the school, so the shown name and the id to be sent stay a pair. With
// three schools, rows 0 to 2 are accepted; -1 and 3 change nothing and the earlier choice stays.
void RegisterViewController::chooseSchool(int row) {
  if (!schoolDAO_ || row < 0 || static_cast<std::size_t>(row) >= schoolDAO_->dataArr().size()) {
    return;
  }
  const auto school =
      std::dynamic_pointer_cast<SchoolModel>(schoolDAO_->dataArr()[static_cast<std::size_t>(row)]);
  if (!school) return;
  shoolView_->nameField()->setText(school->name().value_or(""));
  registerDAO_->setSchoolId(school->schoolId());
}

// No rows until the list has first been requested.
std::optional<int> RegisterViewController::numberOfRowsInComponent(TLPickerInfoView&, int) {
  return schoolDAO_ ? static_cast<int>(schoolDAO_->dataArr().size()) : 0;
}

// A row outside the list gets an empty title instead of reading past the end, for instance when
// the list became shorter before the wheel was reloaded.
std::optional<std::string> RegisterViewController::titleForRow(TLPickerInfoView&, int row, int) {
  if (!schoolDAO_ || row < 0 || static_cast<std::size_t>(row) >= schoolDAO_->dataArr().size()) {
    return std::string();
  }
  const auto school =
      std::dynamic_pointer_cast<SchoolModel>(schoolDAO_->dataArr()[static_cast<std::size_t>(row)]);
  return school ? school->name().value_or("") : std::string();
}

// The choice takes effect as the wheel stops, without a confirming touch.
void RegisterViewController::didSelectRow(TLPickerInfoView&, int row, int) {
  chooseSchool(row);
}

// Takes the row under the marker once more on closing, so a school counts as chosen even if the
// wheel was not moved. On an empty list chooseSchool() ignores the row.
void RegisterViewController::pickerViewWillDisapper(TLPickerInfoView& sheet) {
  chooseSchool(sheet.selectedRowInComponent(0));
}

void RegisterViewController::pickerViewDidSelectedFinish(TLPickerInfoView& sheet) {
  chooseSchool(sheet.selectedRowInComponent(0));
}

void RegisterViewController::submitAction() {
  hideKeyBoard();
  const std::string& school = shoolView_->nameField()->text();
  const std::string& number = phoneField_->text();
  const std::string& password = passwordField_->text();
  const std::string& repeat = surePasswordField_->text();
  const std::string& code = identifyField_->text();
  // The first failed check decides the text, and the later ones are not reached. The password
  // "abcde" has length 5 and gives kPasswordLengthText, even if the repetition and the code are
  // empty as well.
  const char* failure = nullptr;
  if (!checkBox_->checked()) {
    failure = kUncheckedText;
  } else if (school.empty() || lengthOf(school) < kShortestSchoolName) {
    failure = kNoSchoolText;
  } else if (number.empty()) {
    failure = kNoNumberText;
  } else if (lengthOf(number) != kNumberLength) {
    // Any characters count: the server refuses what is no number.
    failure = kBadNumberText;
  } else if (password.empty()) {
    failure = kNoPasswordText;
  } else if (lengthOf(password) < kShortestPassword || lengthOf(password) > kLongestPassword) {
    failure = kPasswordLengthText;
  } else if (repeat.empty()) {
    // The repetition needs no length check of its own: it has to equal a password that already
    // passed one. The comparison is exact, including case and spaces.
    failure = kNoRepeatText;
  } else if (repeat != password) {
    failure = kDifferentText;
  } else if (code.empty()) {
    failure = kNoCodeText;
  }
  if (failure) return ::showLoadedFailedView(*this, std::string(failure));

  initData();
  // The school id is not among the values set here, since chooseSchool() has already stored it in
  // the DAO.
  registerDAO_->setRandomCode(code);
  registerDAO_->setPassword(platform::crypto::md5HexUpper(password));
  registerDAO_->setPhoneNumber(number);
  registerDAO_->registerWithUser();
}

// A DAO that has not been made yet is a null pointer here and cannot match the sender.
void RegisterViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == registerDAO_.get()) {
    ::showLoadedSuccessView(*this, std::string(kSucceededText));
  } else if (&dao == randomCodeDAO_.get()) {
    beginCountdownTime();
  } else if (&dao == schoolDAO_.get()) {
    // Every arrival puts the first school back, until the wheel moves.
    chooseSchool(0);
    // The wheel reads its rows from schoolDAO_ through the data source methods, so it shows a new
    // list only after this reload.
    if (schoolPickerView_) schoolPickerView_->reloadAllComponents();
  }
}

// The two calls put their text under different keys. A transfer error of the code request carries
// only "NetError", so it shows kCodeFailedText.
void RegisterViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao == registerDAO_.get()) {
    ::showLoadedFailedView(*this, reportText(userInfo, "message", kFailedText));
  } else if (&dao == randomCodeDAO_.get()) {
    ::showLoadedFailedView(*this, reportText(userInfo, "errorMsg", kCodeFailedText));
  }
  // A failed school list shows nothing: the wheel keeps what it had.
}

// Registration is the only call here that shows a success prompt, so an arriving code or school
// list cannot close the form.
void RegisterViewController::dismissLoadedSuccessView() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// Announces the field before it takes the keyboard, then allows editing.
std::optional<bool> RegisterViewController::textFieldShouldBeginEditing(UITextField& field) {
  KeybordManager::announceEditing(field.sharedSelf());
  return true;
}

// Scrolls the active field into view; the lower rows could otherwise lie behind the keyboard.
void RegisterViewController::textFieldDidBeginEditing(UITextField&) {
  if (container_) container_->scrollToActiveTextInput(true);
}

// Editing may end with any content, even an incomplete one, because the checks wait for
// submitAction().
std::optional<bool> RegisterViewController::textFieldShouldEndEditing(UITextField&) {
  return true;
}

// The return key closes the keyboard; it neither moves to the next field nor submits.
std::optional<bool> RegisterViewController::textFieldShouldReturn(UITextField& field) {
  field.resignFirstResponder();
  return true;
}
