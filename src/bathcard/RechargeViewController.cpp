/*
 * Takes a student number, a name and an amount, has the server check them and pushes the
 * confirmation page. loadLayout builds the plain form that viewDidLoad shows; setupUI builds
 * another with a school picker, an amount grid and a stepper. Both forms pass their texts through
 * refusalFor and sendCheck, which write into the one shared model_. Each request object is created
 * on first use and kept, since didFinishDAO and didFailDAO recognise a reply by comparing its
 * address with these members. An accepted check also completes the user's profile where the name
 * or number is missing.
 */
#include "bathcard/RechargeViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "account/SchoolDAO.h"
#include "account/SchoolModel.h"
#include "account/UserInfoDAO.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLBrand.h"
#include "base/TLMoneyText.h"
#include "base/TLNavigationBar.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "bathcard/BathCardViews.h"
#include "bathcard/RechargeDetailViewController.h"
#include "net/TLModel.h"
#include "payments/MoneyCell.h"
#include "payments/MoneyModel.h"
#include "payments/RechargeDAO.h"
#include "payments/RechargeInfoDAO.h"
#include "payments/RechargeModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextInputMode.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/RechargeInfoView.h"
#include "ui/TLTextField.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageTLCategory.h"

namespace {

constexpr CGFloat kRowHeight = 48;
constexpr CGFloat kRowGap = 12;

bool isEmpty(const std::string& text) {
  return text.empty();
}

// The school at a row of the picker; none past the list.
std::shared_ptr<SchoolModel> schoolAt(const std::shared_ptr<SchoolDAO>& schools, int row) {
  // The sign is tested before the cast, since a negative row would turn into a huge index. With
  // three schools, rows 0 to 2 are looked up and row 3 gives none. An entry that is not a
  // SchoolModel gives none too, through the cast below.
  if (!schools || row < 0 || static_cast<std::size_t>(row) >= schools->dataArr().size()) {
    return nullptr;
  }
  return std::dynamic_pointer_cast<SchoolModel>(schools->dataArr()[static_cast<std::size_t>(row)]);
}

}  // namespace

RechargeViewController::RechargeViewController() = default;

RechargeViewController::~RechargeViewController() = default;

// The order matters: loadLayout creates the fields, initData writes the user's details into them,
// and initNotify registers those same field objects as the ones to watch.
void RechargeViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  bathcard::dressBathScreen(*this, kTitle);
  loadLayout();
  initData();
  initNotify();
}

// Builds one captioned row inside vi_bac_, which must exist already. The field is returned and the
// row's ground goes out through background, so the caller can keep both as members.
std::shared_ptr<UITextField> RechargeViewController::addRow(CGFloat y, const char* caption,
                                                            const char* placeholder, const char* id,
                                                            std::shared_ptr<UIView>& background) {
  const CGFloat width = view()->bounds().size.width;
  background = UIView::make<UIView>(CGRectMake(10, y, width - 20, kRowHeight));
  background->setBackgroundColor(UIColor::whiteColor());
  background->layer()->setBorderWidth(1);
  background->layer()->setBorderColor(colorWithHex("#e5e5e5"));
  vi_bac_->addSubview(background);
  auto label = UIView::make<UILabel>(CGRectMake(12, 0, 70, kRowHeight));
  label->setText(caption);
  label->setFont(UIFont::systemFontOfSize(15));
  label->setTextColor(colorWithHex("#535353"));
  background->addSubview(label);
  // The ground is width - 20 wide and the field starts at 82, which leaves a margin of 10 on the
  // right. On a 320 wide view the ground is 300 and the field 208, ending at 290.
  auto field = UIView::make<UITextField>(CGRectMake(82, 0, width - 20 - 92, kRowHeight));
  field->setPlaceholder(placeholder);
  field->setFont(UIFont::systemFontOfSize(15));
  field->setTextColor(colorWithHex("#252525"));
  field->setClearButtonMode(UITextFieldViewMode::WhileEditing);
  field->setAccessibilityIdentifier(id);
  background->addSubview(field);
  return field;
}

void RechargeViewController::loadLayout() {
  const CGRect screen = view()->bounds();
  const CGFloat width = screen.size.width;
  auto self = sharedSelf<RechargeViewController>();
  vi_bac_ = UIView::make<UIView>(
      CGRectMake(0, kTopStripHeight, width, screen.height() - kTopStripHeight));
  vi_bac_->setBackgroundColor(colorWithHex("#f6f6f6"));
  // The handler is bound weakly, so the recognizer, which hangs in this screen's own view tree,
  // does not keep the screen alive.
  auto tap = std::make_shared<UITapGestureRecognizer>(
      self, platform::weakBind(this, &RechargeViewController::hideKeyBoard));
  // A tap that closes the keyboard still reaches the view under it, so the fields and the submit
  // button keep working inside vi_bac_.
  tap->setCancelsTouchesInView(false);
  vi_bac_->addGestureRecognizer(tap);
  view()->addSubview(vi_bac_);

  // With a row of 48 and a gap of 12, the rows start at 15, 75 and 135, and the button at 135 + 48
  // + 30 = 213.
  CGFloat y = 15;
  field_studentNum_ =
      addRow(y, "学号", "请输入学号或证件号", "bathRecharge.studentNum", vi_studentNumBac_);
  // The student number row keeps the plain look the form has always had.
  vi_studentNumBac_->layer()->setBorderWidth(0);
  y += kRowHeight + kRowGap;
  field_name_ = addRow(y, "姓名", "请输入您的姓名", "bathRecharge.name", vi_nameBac_);
  y += kRowHeight + kRowGap;
  field_money_ =
      addRow(y, "金额(元)", "请输入充值金额(1~1000)", "bathRecharge.money", vi_moneyBac_);
  field_money_->setKeyboardType(UIKeyboardType::NumberPad);
  // The delegate is set on the amount alone; it brings typed text to
  // shouldChangeCharactersInRange, because a number pad does not stop a paste.
  field_money_->setDelegate(self);
  y += kRowHeight + 30;

  submitButton_ = talvenor::makeBrandButton(CGRectMake(29, y, width - 57, 40), kSubmitTitle,
                                            UIColor::whiteColor(), 18);
  submitButton_->setAccessibilityIdentifier("bathRecharge.submit");
  submitButton_->addTarget(self, &RechargeViewController::clickRechageNowAction,
                           UIControlEvents::TouchUpInside);
  vi_bac_->addSubview(submitButton_);
  addBillButton();
}

void RechargeViewController::addBillButton() {
  auto bills = UIButton::buttonWithType(UIButtonType::Custom);
  bills->setFrame(CGRectMake(0, 0, 40, 40));
  bills->setTitle(kBillTitle, UIControlState::Normal);
  bills->setTitleColor(colorWithHex("#888888"), UIControlState::Normal);
  bills->titleLabel()->setFont(UIFont::systemFontOfSize(16));
  bills->setAccessibilityIdentifier("bathRecharge.bills");
  bills->addTarget(sharedSelf<RechargeViewController>(), &RechargeViewController::checkBillAction,
                   UIControlEvents::TouchUpInside);
  if (navBar()) navBar()->setRightView(bills);
}

// One record is made here and reused for each check. Without a logged-in user the fields simply
// stay empty; a user without a number or name gives an empty text.
void RechargeViewController::initData() {
  model_ = RechargeModel::model();
  if (auto user = UserManager::sharedUserManager()->currentLoginUser()) {
    field_studentNum_->setText(user->studentId().value_or(""));
    field_name_->setText(user->realName().value_or(""));
  }
}

void RechargeViewController::initNotify() {
  // Only the form's own fields: the form lives on under the confirmation and
  // the payment page, whose fields are none of its business.
  auto& center = NSNotificationCenter::defaultCenter();
  for (const auto& field : {field_studentNum_, field_name_, field_money_}) {
    // Both the observer and the bound method are weak, so the notification center does not prolong
    // the life of this screen.
    center.addObserver(
        weakSelf(), UITextFieldTextDidChangeNotification,
        platform::weakBind(this, &RechargeViewController::textFieldDidChangeInRecharge), field);
  }
}

// Which field has the focus is not tracked, so all three are asked to give it up.
void RechargeViewController::hideKeyBoard() {
  field_money_->resignFirstResponder();
  field_name_->resignFirstResponder();
  field_studentNum_->resignFirstResponder();
}

// Gives no answer for fields other than the amount. For the amount the whole replacement must be
// ASCII digits: "12" goes in, while "1.5" or "12a" is refused as a whole. A deletion arrives as an
// empty replacement, which all_of accepts, so deleting stays possible.
std::optional<bool> RechargeViewController::shouldChangeCharactersInRange(
    UITextField& field, NSRange, const std::string& replacement) {
  if (&field != field_money_.get()) return std::nullopt;
  return std::all_of(replacement.begin(), replacement.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

void RechargeViewController::textFieldDidChangeInRecharge(const NSNotification& note) {
  auto field = std::dynamic_pointer_cast<UITextField>(note.object());
  if (!field || !limitAmount(*field_money_)) return;
  // A Chinese composition still open is cut once it is committed.
  const auto mode = field->textInputMode();
  // Only an open composition on the "zh-Hans" keyboard waits. With another language, or no known
  // input mode, the text is cut at once.
  if (mode && mode->primaryLanguage() == "zh-Hans" && field->markedTextRange()) return;
  // No value means the text stays untouched and no message appears.
  auto cut = platform::text::cutToCap(field->text(), kFieldLimit);
  if (!cut) return;
  field->setText(std::move(*cut));
  showMessag(kTooLongText, nullptr, 1.0);
}

// Returns true when the amount may stand and otherwise rewrites the field itself. Text that reads
// as zero, such as "0" or "00", is cleared, so a typed amount cannot begin with a zero. With the
// 1000 named in the field's hint as limit, 1000 passes, while 1001 becomes 1000, brings up the
// alert and returns false.
bool RechargeViewController::limitAmount(UITextField& money) {
  const long long amount = platform::text::integerValue(money.text());
  if (amount == 0) {
    money.setText("");
    return false;
  }
  if (amount <= kMaxAmount) return true;
  money.setText(std::to_string(kMaxAmount));
  // The text has been capped by now; only the alert is skipped while something else is presented,
  // so further typing does not stack a second one.
  if (presentedViewController()) return false;
  auto alert = UIAlertController::alertControllerWithTitle(kMaxAlertTitle, kMaxAlertMessage,
                                                           UIAlertControllerStyle::Alert);
  alert->addAction(
      UIAlertAction::actionWithTitle(kMaxAlertButton, UIAlertActionStyle::Cancel, nullptr));
  presentViewController(alert, true);
  return false;
}

// Nothing is written to model_ until the input has passed. This form has no school row, so the
// school comes from the logged-in user; with nobody logged in, the record keeps the school it had.
void RechargeViewController::clickRechageNowAction() {
  const std::string studentNum = field_studentNum_->text();
  const std::string name = field_name_->text();
  const std::string money = field_money_->text();
  if (const char* refusal = refusalFor(studentNum, name, money)) {
    return ::showLoadedFailedView(*this, std::string(refusal));
  }
  if (auto user = UserManager::sharedUserManager()->currentLoginUser()) {
    model_->setSchoolName(user->schoolName());
    model_->setSchoolId(user->schoolId());
  }
  sendCheck(studentNum, name, money);
}

// Returns the message for the first rule the input breaks, or null when it may be sent. The order
// decides what the user reads: an empty number is reported before an empty name, and the amount
// comes last. Both forms use it, so a rule changed here changes for both.
const char* RechargeViewController::refusalFor(const std::string& studentNum,
                                               const std::string& name,
                                               const std::string& money) const {
  const char* refusal = nullptr;
  if (isEmpty(studentNum)) {
    refusal = kNoStudentNumText;
  } else if (isEmpty(name)) {
    // The length is counted in UTF-16 units, not bytes: "张三" counts as 2, although it takes 6
    // bytes in UTF-8.
    refusal = kNoNameText;
  } else if (platform::text::utf16Length(name) > kNameLimit) {
    refusal = kLongNameText;
  } else if (isEmpty(money)) {
    // Asked before typedWholeYuan, so an amount over the limit gets its own message and not the
    // general one. The spaces are trimmed for this comparison only; the text is sent as typed.
    refusal = kNoMoneyText;
  } else if (platform::text::integerValue(platform::text::trimWhitespace(money)) > kMaxAmount) {
    refusal = kTooMuchText;
  } else if (!talvenor::typedWholeYuan(money)) {
    refusal = talvenor::kUnpayableAmountText;
  }
  return refusal;
}

// Expects texts that passed refusalFor, and the school already in model_: clickRechageNowAction or
// chooseSchool puts it there. The amount stays a string, so no rounding comes in between the form
// and the request.
void RechargeViewController::sendCheck(const std::string& studentNum, const std::string& name,
                                       const std::string& money) {
  model_->setStudentId(studentNum);
  model_->setMoney(money);
  model_->setName(name);
  // One object serves all checks. The reply handlers compare against this member, so a request
  // held only in a local would not be recognised when it answers.
  if (!rechargeDAO_) {
    rechargeDAO_ = std::make_shared<RechargeDAO>();
    rechargeDAO_->setDelegate(weakSelf<RechargeViewController>());
  }
  rechargeDAO_->rechargeCheck(*model_);
}

void RechargeViewController::checkBillAction() {
  // The bills screen is made by name through the screen table, which may give none; then nothing
  // is pushed.
  auto bills = talvenor::makeScreen(talvenor::screen::kBillViewController);
  if (auto navigation = navigationController(); navigation && bills) {
    navigation->pushViewController(bills, true);
  }
}

// Sends only what the profile lacks, each value together with its tag "1". For a user who has a
// name but no number, the number and its tag are set and the name is left alone. The current
// profile is read here and changed later, in seaveUserInfo, once the server has agreed.
void RechargeViewController::saveUSerInfo(const std::string& name, const std::string& studentId) {
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (!user) return;
  if (!userInfoDAO_) {
    userInfoDAO_ = std::make_shared<UserInfoDAO>();
    userInfoDAO_->setDelegate(weakSelf<RechargeViewController>());
  }
  userInfoDAO_->reloadData();
  if (user->realName().value_or("").empty()) {
    userInfoDAO_->setRealname(name);
    userInfoDAO_->setRealnameTag("1");
  }
  if (user->studentId().value_or("").empty()) {
    userInfoDAO_->setStudentId(studentId);
    userInfoDAO_->setStudentIdTag("1");
  }
  userInfoDAO_->updateUserInfo();
}

void RechargeViewController::seaveUserInfo() {
  // Logged out meanwhile: there is nobody to complete.
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (!user) return;
  // Takes over only values the request carries. An empty one is skipped, so the part that was not
  // sent cannot wipe what the user already has.
  if (const auto& name = userInfoDAO_->realname(); name && !name->empty()) user->setRealName(name);
  if (const auto& number = userInfoDAO_->studentId(); number && !number->empty()) {
    user->setStudentId(number);
  }
  // The completed user is handed back to the manager after both values are in.
  UserManager::sharedUserManager()->setCurrentLoginUser(user);
}

// Dispatches on the address of the request. A member whose request was never made is null and
// matches no reply, so each branch may use its own request without a further test.
void RechargeViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == userInfoDAO_.get()) return seaveUserInfo();
  if (&dao == schoolDAO_.get()) {
    // Every list that comes puts the first school back.
    chooseSchool(0);
    // Reloaded after the choice, so the picker asks for its rows and titles again from the list
    // that has just come.
    if (shoolPickerView_) shoolPickerView_->reloadAllComponents();
    return;
  }
  if (&dao == txtConfigDAO_.get()) {
    if (textConfigView_) textConfigView_->setDataArr(txtConfigDAO_->lines(), kExplanationTitle);
    return;
  }
  if (&dao != rechargeDAO_.get()) return;
  // Undoes the lock rechargeCheck put on the button; didFailDAO does the same, so either outcome
  // allows another try.
  if (payBtn_) payBtn_->setEnabled(true);
  auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (user && (user->studentId().value_or("").empty() || user->realName().value_or("").empty())) {
    // The details are saved only now, after the check has accepted them. The save runs beside the
    // push and does not hold it up, and if it fails didFailDAO ignores it.
    saveUSerInfo(field_name_->text(), field_studentNum_->text());
  }
  auto confirmation = std::make_shared<RechargeDetailViewController>();
  // The confirmation receives the form's own record, not a copy, so a later write to model_ shows
  // in the record that page holds.
  confirmation->setModel(model_);
  if (auto navigation = navigationController()) navigation->pushViewController(confirmation, true);
}

void RechargeViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  // Only a failed check is reported. A failed school list, explanation text or profile update
  // passes without a message.
  if (&dao != rechargeDAO_.get()) return;
  if (payBtn_) payBtn_->setEnabled(true);
  const auto message = TLModel::textForKey(userInfo, "errorMsg");
  ::showLoadedFailedView(*this, message && !message->empty() ? *message : std::string(kFailedText));
}

// Builds the scrolling form from top to bottom, with y carrying the next free position. The
// controls it creates are the ones rechargeCheck, chooseSchool and updateCurrentValue test for
// before use.
void RechargeViewController::setupUI() {
  const CGRect screen = view()->bounds();
  const CGFloat width = screen.size.width;
  auto self = sharedSelf<RechargeViewController>();
  addBillButton();
  container_ = UIView::make<UIScrollView>(
      CGRectMake(0, kTopStripHeight, width, screen.height() - kTopStripHeight));
  container_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(container_);

  CGFloat y = 15;
  shoolView_ = UIView::make<SchoolView>(CGRectMake(10, y, width - 20, 45));
  shoolView_->setShowArrow(true);
  // The school is chosen, not typed: the field is locked and showDetail opens the picker instead.
  shoolView_->setCanEdit(false);
  shoolView_->setPlaceholder(kSchoolPlaceholder);
  shoolView_->setDelegate(weakSelf<RechargeViewController>());
  container_->addSubview(shoolView_);
  y += 45 + 10;
  shoolIDView_ = UIView::make<SchoolView>(CGRectMake(10, y, width - 20, 45));
  shoolIDView_->setCanEdit(true);
  shoolIDView_->setPlaceholder(kNumberPlaceholder);
  container_->addSubview(shoolIDView_);
  y += 45 + 10;
  nameView_ = UIView::make<SchoolView>(CGRectMake(10, y, width - 20, 45));
  nameView_->setCanEdit(true);
  nameView_->setPlaceholder(kNamePlaceholder);
  container_->addSubview(nameView_);
  y += 45 + 10;

  moneyView_ = TLTextField::initWithFrame(CGRectMake(10, y, width - 20, 45));
  moneyView_->setPlaceholder(kMoneyPlaceholder);
  moneyView_->setKeyboardType(UIKeyboardType::NumberPad);
  moneyView_->setTextColor(colorWithHex("#252525"));
  moneyView_->setFont(UIFont::systemFontOfSize(15));
  moneyView_->addTarget(self, &RechargeViewController::textFieldChanged,
                        UIControlEvents::EditingChanged);
  container_->addSubview(moneyView_);
  y += 45 + 10;

  auto layout = std::make_shared<UICollectionViewFlowLayout>();
  // Three cells to a row: the grid is width - 8 wide and loses 12 to the side insets, so three
  // cells of (width - 40) / 3 - 2 leave 26 for the two gaps. At a width of 320 a cell is about
  // 91.3 wide.
  layout->setItemSize({(width - 40) / 3 - 2, 34});
  layout->setSectionInset({5, 6, 5, 6});
  collectionView_ = UIView::make<UICollectionView>(CGRectMake(4, y, width - 8, 88), layout);
  collectionView_->setBackgroundColor(UIColor::clearColor());
  // The cell class has to be registered before cellForItemAtIndexPath can dequeue by this
  // identifier.
  collectionView_->registerClass<MoneyCell>(MoneyCell::kIdentifier);
  collectionView_->setDataSource(weakSelf<RechargeViewController>());
  collectionView_->setDelegate(weakSelf<RechargeViewController>());
  container_->addSubview(collectionView_);
  y += 88 + 10;

  adjustBtn_ = UIView::make<TLAdjustableButton>(CGRectMake((width - 120) / 2, y, 120, 29));
  adjustBtn_->setDelegate(weakSelf<RechargeViewController>());
  container_->addSubview(adjustBtn_);
  y += 29 + 30;

  payBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
  payBtn_->setFrame(CGRectMake(29, y, width - 57, 40));
  payBtn_->setTitle(kSubmitTitle, UIControlState::Normal);
  payBtn_->setTitleColor(UIColor::whiteColor(), UIControlState::Normal);
  payBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(18));
  payBtn_->setBackgroundImage(stretched("pay_btn.png"), UIControlState::Normal);
  payBtn_->setBackgroundImage(stretched("pay_btn_tapped.png"), UIControlState::Highlighted);
  payBtn_->addTarget(self, &RechargeViewController::payAction, UIControlEvents::TouchUpInside);
  container_->addSubview(payBtn_);
  // The pay button starts at 392, so the content needs 392 + 40 + 20 = 452. A taller container
  // uses its own height instead.
  container_->setContentSize({width, std::max(container_->bounds().height(), y + 40 + 20)});
}

std::optional<std::monostate> RechargeViewController::showDetail(
    const std::optional<std::string>&) {
  showPickerView();
  return std::monostate{};
}

// The picker and its request are made once, but the list is asked for on each opening. Until the
// reply reloads it, the picker works with the list of the previous opening, or with no rows the
// first time.
void RechargeViewController::showPickerView() {
  if (!shoolPickerView_) {
    shoolPickerView_ = TLPickerInfoView::init();
    shoolPickerView_->setDataSource(weakSelf<RechargeViewController>());
    shoolPickerView_->setDelegate(weakSelf<RechargeViewController>());
  }
  shoolPickerView_->show();
  if (!schoolDAO_) {
    schoolDAO_ = std::make_shared<SchoolDAO>();
    schoolDAO_->setDelegate(weakSelf<RechargeViewController>());
    schoolDAO_->setPaySubmit(kSchoolListLocation);
  }
  schoolDAO_->getSchoolList();
}

// Writes the school to the visible field and to model_ together, so the name shown and the id sent
// belong to the same school. A row without a school, as with row 0 of an empty list, leaves the
// earlier choice standing.
void RechargeViewController::chooseSchool(int row) {
  const auto school = schoolAt(schoolDAO_, row);
  if (!school) return;
  if (shoolView_) shoolView_->nameField()->setText(school->name().value_or(""));
  model_->setSchoolName(school->name());
  model_->setSchoolId(school->schoolId());
}

std::optional<int> RechargeViewController::numberOfRowsInComponent(TLPickerInfoView&, int) {
  // The picker is shown before schoolDAO_ is first created, so it may ask for its rows while there
  // is no list at all.
  return schoolDAO_ ? static_cast<int>(schoolDAO_->dataArr().size()) : 0;
}

std::optional<std::string> RechargeViewController::titleForRow(TLPickerInfoView&, int row, int) {
  const auto school = schoolAt(schoolDAO_, row);
  return school ? school->name().value_or("") : std::string();
}

void RechargeViewController::didSelectRow(TLPickerInfoView&, int row, int) {
  chooseSchool(row);
}

int RechargeViewController::numberOfItemsInSection(UICollectionView&, int) {
  return static_cast<int>(moneyModelArray_.size());
}

std::shared_ptr<UICollectionViewCell> RechargeViewController::cellForItemAtIndexPath(
    UICollectionView& view, const NSIndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<MoneyCell>(
      view.dequeueReusableCellWithReuseIdentifier(MoneyCell::kIdentifier, indexPath));
  const auto item = static_cast<std::size_t>(indexPath.item());
  // A cell whose item lies outside the array is returned without a new model, not read past the
  // end.
  if (cell && item < moneyModelArray_.size()) cell->setModel(moneyModelArray_[item]);
  return cell;
}

void RechargeViewController::didSelectItemAtIndexPath(UICollectionView&,
                                                      const NSIndexPath& indexPath) {
  // As an unsigned number a negative item would become very large, so the one comparison below
  // covers both ends.
  const auto item = static_cast<std::size_t>(indexPath.item());
  if (item >= moneyModelArray_.size()) return;
  // The chosen entry's text goes straight into the amount field, where rechargeCheck reads it like
  // a typed one.
  if (moneyView_) moneyView_->setText(moneyModelArray_[item]->name());
  changeCellBackGround(indexPath);
}

// Sets the state of each model, not just the new one, so the previous choice is cleared in the
// same pass. The reload is needed because the cells take their look from the models.
void RechargeViewController::changeCellBackGround(const NSIndexPath& indexPath) {
  const auto chosen = static_cast<std::size_t>(indexPath.item());
  for (std::size_t i = 0; i < moneyModelArray_.size(); ++i) {
    moneyModelArray_[i]->setSelectState(i == chosen ? MoneyModel::kChosen : MoneyModel::kNotChosen);
  }
  if (collectionView_) collectionView_->reloadData();
}

void RechargeViewController::updateCurrentValue() {
  if (!adjustBtn_ || !moneyView_) return;
  const std::int64_t amount = adjustBtn_->numIndex() * kStepperYuan;
  // Past the limit the field keeps its last amount and only the message appears.
  if (amount > kMaxAmount) return ::showLoadedFailedView(*this, std::string(kTooMuchText));
  moneyView_->setText(std::to_string(amount));
}

void RechargeViewController::textFieldChanged() {
  if (moneyView_) limitAmount(*moneyView_);
}

void RechargeViewController::payAction() {
  rechargeCheck();
}

// Counterpart of clickRechageNowAction for the controls of setupUI. It does not touch the school,
// which chooseSchool has put into model_ when the list came or a row was picked.
void RechargeViewController::rechargeCheck() {
  if (!shoolIDView_ || !nameView_ || !moneyView_) return;
  const std::string studentNum = shoolIDView_->nameField()->text();
  const std::string name = nameView_->nameField()->text();
  const std::string money = moneyView_->text();
  if (const char* refusal = refusalFor(studentNum, name, money)) {
    return ::showLoadedFailedView(*this, std::string(refusal));
  }
  // Locked only after the input has passed, since a refusal sends no request and so no reply would
  // unlock the button. While the check runs, a second tap does nothing.
  if (payBtn_) payBtn_->setEnabled(false);
  sendCheck(studentNum, name, money);
}

// Asks for the explanation lines. Type and location are set before the request goes out, and
// didFinishDAO puts the lines into textConfigView_ if that view exists.
void RechargeViewController::loadTextInfo() {
  if (!txtConfigDAO_) {
    txtConfigDAO_ = std::make_shared<RechargeInfoDAO>();
    txtConfigDAO_->setDelegate(weakSelf<RechargeViewController>());
  }
  txtConfigDAO_->setType(1);
  txtConfigDAO_->setPaySubmit(kTextConfigLocation);
  txtConfigDAO_->getTextConfig();
}
