/*
 * Builds a repair form, gathers its inputs into one report and files it. Loading first makes the
 * views and the empty report, then prefills both from the logged-in user, then listens to the text
 * fields, each step using what the one before made. Typed texts and photos stay in their views
 * until submission, while school, building and type go into the report as soon as they are known.
 * The two sheets read their rows straight from the list requests. The replies of all three
 * requests arrive in the same delegate methods, which tell them apart by address.
 */
#include "repairs/FaultPairSubmitViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "account/SchoolDAO.h"
#include "account/SchoolModel.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLBrand.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/KeyboardAvoidingScrollView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextInputMode.h"
#include "repairs/FaultPairTypeDAO.h"
#include "repairs/FaultPairViewController.h"
#include "repairs/PairTypeModel.h"
#include "repairs/RepairCalls.h"
#include "repairs/RepairProfileCompletion.h"
#include "repairs/ReportModel.h"
#include "ui/ImageItemModel.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/TLPhotoAttach.h"
#include "ui/TLPlaceholderTextView.h"
#include "ui/TLTextField.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// The blocks below the rows stand at fixed offsets that count on this height: six rows end at 6 *
// 44 = 264, where the description starts. Changing the height or adding a row means moving those
// blocks too.
constexpr CGFloat kRow = 44;
constexpr const char* kLabelColor = "#535353";
constexpr const char* kChosenColor = "#252525";
constexpr const char* kUnchosenColor = "#bbbbbb";

// Counts UTF-16 units, not bytes: a common Chinese character counts as 1, though it takes 3 bytes
// in UTF-8, and an emoji outside the basic plane counts as 2.
std::size_t units(const std::string& text) {
  return platform::text::utf16Length(text);
}

std::shared_ptr<UIView> hairline(CGFloat x, CGFloat y, CGFloat width) {
  auto line = UIView::make<UIView>(CGRectMake(x, y, width, 0.5));
  line->setBackgroundColor(colorWithHex("#d7d7d7"));
  return line;
}

std::shared_ptr<UILabel> rowLabel(const char* text, CGFloat top, CGFloat width) {
  auto label = UIView::make<UILabel>(CGRectMake(10, top, width, kRow));
  label->setText(text);
  label->setFont(UIFont::systemFontOfSize(16));
  label->setTextColor(colorWithHex(kLabelColor));
  return label;
}

// A row's text field: no frame of its own, the label colour at 16 points.
std::shared_ptr<TLTextField> rowField(const char* placeholder, const CGRect& frame,
                                      const std::weak_ptr<UITextFieldDelegate>& delegate) {
  auto field = TLTextField::initWithFrame(frame);
  field->setBackground(nullptr);
  field->setLeftView(nullptr);
  field->setBackgroundColor(UIColor::clearColor());
  field->setTextColor(colorWithHex(kLabelColor));
  field->setFont(UIFont::systemFontOfSize(16));
  field->setPlaceholder(placeholder);
  field->setDelegate(delegate);
  return field;
}

// A row's button: its title left-aligned like a field's text.
std::shared_ptr<UIButton> rowButton(const char* title, const CGRect& frame) {
  auto button = UIButton::buttonWithType(UIButtonType::Custom);
  button->setFrame(frame);
  button->setBackgroundColor(UIColor::clearColor());
  button->setTitle(title, UIControlState::Normal);
  button->setTitleColor(colorWithHex(kLabelColor), UIControlState::Normal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(16));
  button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
  return button;
}

// The down arrow of a button that opens a list; it lets taps through.
void addListArrow(UIButton& button) {
  // Centred in a 44-point row: 18 above, 8 of arrow, 18 below. The x comes from the button's
  // bounds, so the button needs its frame before this call.
  auto image = UIView::make<UIImageView>(CGRectMake(button.bounds().width() - 25, 18, 15, 8));
  image->setImage(UIImage::imageNamed("icon_arrow_down"));
  image->setUserInteractionEnabled(false);
  button.addSubview(image);
}

// The description's text view, its placeholder in the unchosen grey.
std::shared_ptr<TLPlaceholderTextView> describeField(
    const CGRect& frame, const std::weak_ptr<UITextViewDelegate>& delegate) {
  auto field = TLPlaceholderTextView::initWithFrame(frame);
  field->setFont(UIFont::systemFontOfSize(15));
  field->setPlaceholder("请输入报修原因，不超过100字");
  field->setPlaceholderColor(colorWithHex(kUnchosenColor));
  field->setTextColor(colorWithHex(kLabelColor));
  field->setBackgroundColor(UIColor::clearColor());
  field->setDelegate(delegate);
  field->setAccessibilityIdentifier("repairs.description");
  return field;
}

}  // namespace

FaultPairSubmitViewController::FaultPairSubmitViewController() = default;

FaultPairSubmitViewController::~FaultPairSubmitViewController() {
  // Ends the text-change observations that initNotify() registered for this form.
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void FaultPairSubmitViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  if (const auto& strip = realTopView()) strip->setBackgroundColor(talvenor::brandYellow());
  setupUI();
  initData();
  initNotify();
}

void FaultPairSubmitViewController::setupUI() {
  setTitle(kTitle);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat W = screen.width();
  const CGFloat H = screen.height();
  contentView_ = UIView::make<KeyboardAvoidingScrollView>();
  contentView_->setFrame(CGRectMake(0, kTopStripHeight, W, H - kTopStripHeight));
  contentView_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(contentView_);

  // The height covers three parts: the rows from 0 to 264, the description from 264 to 399 and the
  // photos from 399 to 534. The tip and the submit button stand below it, directly in the scroll
  // view.
  auto block = UIView::make<UIView>(CGRectMake(0, 0, W, 534));
  block->setBackgroundColor(UIColor::whiteColor());
  contentView_->addSubview(block);
  block->addSubview(hairline(0, 0, W));

  addFormRows(*block, W);

  auto describeView = UIView::make<UIView>(CGRectMake(0, 264, W, 135));
  describeView->setBackgroundColor(UIColor::clearColor());
  block->addSubview(describeView);
  describeView->addSubview(hairline(10, 0, W - 10));
  describeView->addSubview(rowLabel("报修描述", 0, 65));
  describleField_ =
      describeField(CGRectMake(90, 0, W - 105, 135), weakSelf<FaultPairSubmitViewController>());
  describeView->addSubview(describleField_);
  block->addSubview(hairline(0, 399, W));

  addPhotoRow(*block, W);

  auto tip = UIView::make<UILabel>(CGRectMake(10, 542, W - 10, 20));
  tip->setText("请核对报修信息，以免影响报修进度!");
  tip->setTextColor(colorWithHex("#aaaaaa"));
  tip->setFont(UIFont::systemFontOfSize(12));
  contentView_->addSubview(tip);

  sureBtn_ = talvenor::makeBrandButton(CGRectMake((W - 200) / 2, 601, 200, 48), kSubmitTitle,
                                       colorWithHex(kLabelColor), 18, 5);
  sureBtn_->setAccessibilityIdentifier("repairs.submit");
  sureBtn_->addTarget(sharedSelf<FaultPairSubmitViewController>(),
                      &FaultPairSubmitViewController::sureAction, UIControlEvents::TouchUpInside);
  contentView_->addSubview(sureBtn_);

  // Must exist before initData() runs, which writes the profile's school and building into it.
  model_ = ReportModel::model();
  // The button ends at 601 + 48 = 649. The content is 150 points taller than the visible area, so
  // the form can be scrolled whatever the screen's height.
  contentView_->setContentSize(CGSizeMake(W, H - kTopStripHeight + 150));

  // Each address the attach hands back becomes one more item in the photo grid. The grid is where
  // the form keeps its photos until sureAction() copies them into the report. The callback is
  // bound weakly, so it does not keep the form alive.
  photoAttach_ = TLPhotoAttach::make(
      weakSelf<FaultPairSubmitViewController>(), {.viewName = "FaultPairSubmitViewController"},
      platform::weakBind(this, [](FaultPairSubmitViewController& self, const std::string& url) {
        self.addImageView_->addImage(ImageItemModel::itemWithUrl(url));
      }));
}

// The rows from the top, one kRow each with a line between: a caption and its
// field, or its button (with an arrow when it opens a list).
void FaultPairSubmitViewController::addFormRows(UIView& block, CGFloat width) {
  using Self = FaultPairSubmitViewController;
  // One entry per row, with either `field` or `button` set. That entry points to the member which
  // receives the new view, so the loop can fill nameField_, schoolBtn_ and the others without a
  // case for each. A button whose `opensList` is null gets neither arrow nor action, as with the
  // school, which this form shows but does not let the user pick.
  struct Row {
    const char* caption;
    const char* text;  // the field's placeholder, the button's title
    CGFloat x, rightMargin;
    const char* id;
    std::shared_ptr<TLTextField> Self::*field;
    std::shared_ptr<UIButton> Self::*button;
    void (Self::*opensList)();
  };
  const Row rows[] = {
      {"姓名", "请输入姓名", 75, 10, "repairs.name", &Self::nameField_, nullptr, nullptr},
      {"联系电话", "请输入联系电话", 100, 10, "repairs.phone", &Self::phoneField_, nullptr,
       nullptr},
      {"学校", "", 75, 0, "repairs.school", nullptr, &Self::schoolBtn_, nullptr},
      {"楼号", kBuildingTitle, 75, 10, "repairs.building", nullptr, &Self::dormBtn_,
       &Self::showDormList},
      {"宿舍号", "请输入宿舍号", 75, 10, "repairs.room", &Self::dormNumberField_, nullptr, nullptr},
      {"报修类型", kTypeTitle, 95, 10, "repairs.type", nullptr, &Self::pairTypeBtn_,
       &Self::showPairTypeList},
  };
  CGFloat top = 0;
  for (const Row& row : rows) {
    // The first row needs no line, since setupUI() has already drawn one along the block's top
    // edge.
    if (top > 0) block.addSubview(hairline(10, top, width - 10));
    block.addSubview(rowLabel(row.caption, top, 65));
    // On a 320-point screen the phone field starts at x = 100 and is 320 - 100 - 10 = 210 wide.
    const CGRect frame = CGRectMake(row.x, top, width - row.x - row.rightMargin, kRow);
    std::shared_ptr<UIView> made;
    if (row.field) {
      // The assignments run from right to left: the member keeps the view under its own type, and
      // `made` gets the same view as a plain UIView for the steps that fields and buttons share.
      made = this->*row.field = rowField(row.text, frame, weakSelf<Self>());
    } else {
      auto button = this->*row.button = rowButton(row.text, frame);
      if (row.opensList) {
        addListArrow(*button);
        button->addTarget(sharedSelf<Self>(), row.opensList, UIControlEvents::TouchUpInside);
      }
      made = button;
    }
    made->setAccessibilityIdentifier(row.id);
    block.addSubview(made);
    top += kRow;
  }
  // Has to follow the loop, because phoneField_ is null until its row has been made.
  phoneField_->setKeyboardType(UIKeyboardType::PhonePad);
}

void FaultPairSubmitViewController::addPhotoRow(UIView& block, CGFloat width) {
  block.addSubview(rowLabel("照片", 399, 50));
  // The photos the form takes and the add button after them all stand in
  // the row, inside the right margin the other rows keep, each ✕ whole.
  const CGFloat photoSide = AddImageView::sideFitting(width - 85, TLPhotoAttach::kMaxPhotos + 1);
  // Starts at 75 and ends 10 short of the right edge: on a 320-point screen it is 320 - 85 = 235
  // wide and ends at 310.
  addImageView_ = UIView::make<AddImageView>(CGRectMake(75, 417, width - 85, photoSide));
  addImageView_->setBackgroundColor(UIColor::clearColor());
  addImageView_->setDelegate(weakSelf<FaultPairSubmitViewController>());
  block.addSubview(addImageView_);
  if (const auto& add = addImageView_->addImageBtn()) {
    add->setAccessibilityIdentifier("repairs.addPhoto");
  }
}

void FaultPairSubmitViewController::initData() {
  if (!schoolInfoDAO_) {
    schoolInfoDAO_ = std::make_shared<SchoolInfoDAO>();
    schoolInfoDAO_->setDelegate(weakSelf<FaultPairSubmitViewController>());
  }
  // Without a logged-in user the fields stay empty and the buttons keep the titles they were made
  // with.
  if (const auto user = UserManager::sharedUserManager()->currentLoginUser()) {
    nameField_->setText(user->realName().value_or(""));
    phoneField_->setText(user->phoneNumber().value_or(""));
    // The school id goes to two places: the request needs it to ask for the school's buildings,
    // and firstRefusal() checks the copy in the report.
    schoolInfoDAO_->setSchoolId(user->schoolId());
    model_->setSchooled(user->schoolId());
    model_->setSchoolName(user->schoolName().value_or(""));
    model_->setDormitoryAddr(user->roomAddr().value_or(""));
    if (!model_->schoolName().empty()) {
      schoolBtn_->setTitle(model_->schoolName(), UIControlState::Normal);
      schoolBtn_->setTitleColor(colorWithHex(kChosenColor), UIControlState::Normal);
    }
    if (!model_->dormitoryAddr().empty()) {
      dormBtn_->setTitle(model_->dormitoryAddr(), UIControlState::Normal);
      dormBtn_->setTitleColor(colorWithHex(kChosenColor), UIControlState::Normal);
    }
    // The room number goes only into its field here. The user may still edit it, and sureAction()
    // copies the final text into the report.
    dormNumberField_->setText(user->roomAddrNo().value_or(""));
  }
  // Stands outside the user check so that the list exists in either case: takeType() and
  // firstRefusal() use it without testing for null. It starts empty, which means that no type has
  // been chosen.
  model_->setPairtypeId(std::make_shared<ReportModel::TypeIds>());
}

void FaultPairSubmitViewController::initNotify() {
  // Only the form's own fields: another screen's field is never cut here.
  auto& center = NSNotificationCenter::defaultCenter();
  // The three fields must have been made by now, since each is passed as the sender to listen to.
  for (const auto& field : {nameField_, phoneField_, dormNumberField_}) {
    center.addObserver(
        weakSelf(), UITextFieldTextDidChangeNotification,
        platform::weakBind(this, &FaultPairSubmitViewController::textFieldDidChangeInFaultSubmit),
        field);
  }
}

void FaultPairSubmitViewController::textFieldDidChangeInFaultSubmit(const NSNotification& note) {
  auto* field = dynamic_cast<UITextField*>(note.object().get());
  if (!field) return;
  // While typing, the name may grow to 30 and the other two fields to 20. firstRefusal() is
  // stricter and allows 10 for the name and the room, so a name of 12 letters stays in its field
  // but is refused on submission.
  const std::size_t limit = field == nameField_.get() ? kNameLimit : kFieldLimit;
  const auto mode = field->textInputMode();
  // Marked text is a composition the user has not confirmed yet, such as pinyin letters that will
  // turn into fewer characters. Cutting it would break the composition and count letters that are
  // about to vanish, so the limit waits for a change that comes without marked text.
  if (mode && mode->primaryLanguage() == "zh-Hans" && field->markedTextRange()) return;
  auto cut = platform::text::cutToCap(field->text(), limit);
  // No value means that the text is within its limit. Returning here leaves the field alone and
  // shows the notice only when something was really cut.
  if (!cut) return;
  field->setText(std::move(*cut));
  showMessag(kOverLimitText, nullptr, 1.0);
}

// `view` and describleField_ are the same object, because the description is the one text view
// that has this form as its delegate. The text can therefore be read through one and written back
// through the other.
void FaultPairSubmitViewController::textViewDidChange(UITextView& view) {
  auto cut = platform::text::cutToCap(view.text(), kDescriptionLimit);
  if (!cut) return;
  describleField_->setText(std::move(*cut));
  showMessag(kOverLimitText, nullptr, 1.0);
}

void FaultPairSubmitViewController::textFieldDidBeginEditing(UITextField&) {
  contentView_->scrollToActiveTextInput(true);
}

std::optional<bool> FaultPairSubmitViewController::textFieldShouldReturn(UITextField& field) {
  field.resignFirstResponder();
  return true;
}

void FaultPairSubmitViewController::textFieldDidEndEditing(UITextField& field) {
  field.resignFirstResponder();
}

void FaultPairSubmitViewController::textViewDidEndEditing(UITextView& view) {
  view.resignFirstResponder();
}

// Both sheets, the add-photo button and the submit button call this before anything else, so that
// no keyboard is left over what they show next.
void FaultPairSubmitViewController::hideKeyBoard() {
  nameField_->hideKeyBoard();
  phoneField_->hideKeyBoard();
  dormNumberField_->hideKeyBoard();
  describleField_->hideKeyBoard();
}

// --- building and type ------------------------------------------------------------------

void FaultPairSubmitViewController::showDormList() {
  hideKeyBoard();
  // The building list belongs to a school, so without a school id the sheet is not opened and no
  // request is sent.
  if (schoolInfoDAO_->schoolId() == 0) {
    ::showLoadedFailedView(*this, std::string(kNoSchoolText));
    return;
  }
  if (!dormPickerView_) {
    dormPickerView_ = TLPickerInfoView::initWithFrame(CGRectZero);
    dormPickerView_->setDataSource(weakSelf<FaultPairSubmitViewController>());
    dormPickerView_->setDelegate(weakSelf<FaultPairSubmitViewController>());
    dormPickerView_->setShowTopBar(false);
  }
  // The sheet opens before the request goes out, showing the rows of the previous reply, if there
  // was one. didFinishDAO() reloads the wheel when the new list arrives. The list is fetched again
  // at each opening.
  dormPickerView_->show();
  schoolInfoDAO_->fetchData();
}

void FaultPairSubmitViewController::showPairTypeList() {
  hideKeyBoard();
  if (!pairtypePickerView_) {
    pairtypePickerView_ = TLPickerInfoView::initWithFrame(CGRectZero);
    pairtypePickerView_->setDataSource(weakSelf<FaultPairSubmitViewController>());
    pairtypePickerView_->setDelegate(weakSelf<FaultPairSubmitViewController>());
    pairtypePickerView_->setShowTopBar(false);
  }
  // On the first call the sheet is shown while pairTypeDAO_ is still null. The row methods
  // therefore treat a missing request as an empty list, and that check has to stay as long as this
  // order does.
  pairtypePickerView_->show();
  if (!pairTypeDAO_) {
    pairTypeDAO_ = std::make_shared<FaultPairTypeDAO>();
    pairTypeDAO_->setDelegate(weakSelf<FaultPairSubmitViewController>());
  }
  pairTypeDAO_->getFaultpairTypeList();
}

std::optional<int> FaultPairSubmitViewController::numberOfComponentsInPickerView(
    TLPickerInfoView&) {
  return 1;
}

std::optional<int> FaultPairSubmitViewController::numberOfRowsInComponent(TLPickerInfoView& sheet,
                                                                          int) {
  // There are just two sheets, so whatever is not the building sheet is answered from the repair
  // types.
  if (&sheet == dormPickerView_.get()) return static_cast<int>(schoolInfoDAO_->dormArr().size());
  return pairTypeDAO_ ? static_cast<int>(pairTypeDAO_->dataArr().size()) : 0;
}

std::optional<std::string> FaultPairSubmitViewController::titleForRow(TLPickerInfoView& sheet,
                                                                      int row, int) {
  // Tested before the casts below, where a row of -1 would turn into a huge unsigned index.
  if (row < 0) return std::string();
  if (&sheet == dormPickerView_.get()) {
    const auto& rooms = schoolInfoDAO_->dormArr();
    if (static_cast<std::size_t>(row) >= rooms.size()) return std::string();
    // The request's list is not typed as RoomModel. An element of another type casts to null and
    // gets an empty title.
    const auto room = std::dynamic_pointer_cast<RoomModel>(rooms[static_cast<std::size_t>(row)]);
    return room ? room->tName().value_or("") : std::string();
  }
  const auto type = pairTypeDAO_ ? pairTypeDAO_->typeAt(static_cast<std::size_t>(row)) : nullptr;
  return type ? type->name().value_or("") : std::string();
}

void FaultPairSubmitViewController::didSelectRow(TLPickerInfoView& sheet, int row, int) {
  if (&sheet == dormPickerView_.get()) {
    takeBuilding(row);
  } else {
    takeType(row);
  }
}

// Closing the building sheet takes the row the wheel stands on, even if didSelectRow() was not
// called for it. The type sheet is passed over, as its choice is made by didSelectRow() and by the
// reply, which takes row 0.
void FaultPairSubmitViewController::pickerViewWillDisapper(TLPickerInfoView& sheet) {
  if (&sheet != dormPickerView_.get()) return;
  if (const auto& wheel = sheet.locatePickerView()) takeBuilding(wheel->selectedRowInComponent(0));
}

void FaultPairSubmitViewController::takeBuilding(int row) {
  const auto& rooms = schoolInfoDAO_->dormArr();
  // Covers an empty list as well as a row of -1, which a wheel without a selection can report. The
  // building chosen before then stays.
  if (row < 0 || static_cast<std::size_t>(row) >= rooms.size()) return;
  const auto room = std::dynamic_pointer_cast<RoomModel>(rooms[static_cast<std::size_t>(row)]);
  const auto name = room ? room->tName().value_or("") : std::string();
  if (name.empty()) {
    dormBtn_->setTitle(kBuildingTitle, UIControlState::Normal);
    dormBtn_->setTitleColor(colorWithHex(kUnchosenColor), UIControlState::Normal);
    return;
  }
  dormBtn_->setTitle(name, UIControlState::Normal);
  dormBtn_->setTitleColor(colorWithHex(kChosenColor), UIControlState::Normal);
  // The report is where the choice counts: firstRefusal() reads the building from here and does
  // not look at the button's title.
  model_->setDormitoryAddr(name);
}

void FaultPairSubmitViewController::takeType(int row) {
  const auto type =
      pairTypeDAO_ && row >= 0 ? pairTypeDAO_->typeAt(static_cast<std::size_t>(row)) : nullptr;
  // When the row has no type, or the types were never requested, the earlier choice is kept, since
  // nothing has been cleared yet.
  if (!type) return;
  // The report takes a list of ids, but this form allows one type. Clearing first keeps the list
  // at one entry or none: choosing the type with id 3 and then the one with id 7 leaves only "7".
  model_->pairtypeId()->clear();
  const auto name = type->name().value_or("");
  // A type without a name counts as no choice. The id list stays empty, so firstRefusal() turns
  // the report away until a named type is picked.
  if (name.empty()) {
    pairTypeBtn_->setTitle(kNoTypeTitle, UIControlState::Normal);
    pairTypeBtn_->setTitleColor(colorWithHex(kUnchosenColor), UIControlState::Normal);
    model_->setPairtypeName("");
    return;
  }
  pairTypeBtn_->setTitle(name, UIControlState::Normal);
  pairTypeBtn_->setTitleColor(colorWithHex(kChosenColor), UIControlState::Normal);
  model_->setPairtypeName(name);
  model_->pairtypeId()->push_back(std::to_string(type->typeId()));
}

// --- photos -----------------------------------------------------------------------------

void FaultPairSubmitViewController::addBtnTapped() {
  hideKeyBoard();
  const auto& photos = addImageView_->dataArr();
  // The attach is told how many photos the grid already holds. The grid's list can be null, which
  // counts as 0.
  photoAttach_->attachPhoto(photos ? photos->size() : 0);
}

// --- submission -------------------------------------------------------------------------

std::optional<std::string> FaultPairSubmitViewController::firstRefusal() const {
  const auto& photos = addImageView_->dataArr();
  // All conditions are worked out while the array is built, before the loop looks at the first, so
  // none may rely on an earlier one having passed. That is why the photo entry tests for null
  // itself. The order of the entries decides which message is shown: with both the name and the
  // photos missing, the user is told about the name only. Missing inputs come first, then texts
  // that are too long, then the type and the photos.
  const struct {
    bool refused;
    const char* text;
  } checks[] = {
      {nameField_->text().empty(), "请输入您的姓名"},
      {phoneField_->text().empty(), "请输入您的手机号"},
      {model_->schooled() <= 0, "请选择您的学校"},
      {model_->dormitoryAddr().empty(), "请选择您的宿舍楼"},
      {dormNumberField_->text().empty(), "请输入您的宿舍号"},
      {describleField_->text().empty(), "您填写您的报修内容"},
      {units(nameField_->text()) > 10, "报修人的名字不能超过10个字哦"},
      {units(dormNumberField_->text()) > 10, "您的宿舍号不能超过10个字哦"},
      {units(describleField_->text()) > kDescriptionLimit, "您的报修内容不能超过100个字哦"},
      {model_->pairtypeId()->empty(), "您还没有选择报修类型哦"},
      {!photos || photos->empty(), "亲、请添加报修图片，可以加快故障鉴定哦"},
  };
  for (const auto& check : checks) {
    if (check.refused) return check.text;
  }
  return std::nullopt;
}

void FaultPairSubmitViewController::sureAction() {
  hideKeyBoard();
  if (!repairDAO_) {
    repairDAO_ = std::make_shared<ReportDAO>();
    repairDAO_->setDelegate(weakSelf<FaultPairSubmitViewController>());
  }
  // The checks read the fields directly, so a refused attempt copies nothing into the report and
  // sends nothing.
  if (const auto refusal = firstRefusal()) {
    ::showLoadedFailedView(*this, *refusal);
    return;
  }
  // School, building and type are in the report already. What remains are the typed texts and the
  // photos, copied now so that the report carries their latest state.
  model_->setName(nameField_->text());
  model_->setPhone(phoneField_->text());
  model_->setRoomAddr(dormNumberField_->text());
  model_->setAddr("");
  model_->setContent(describleField_->text());
  // Dereferenced without a test, because firstRefusal() has just refused a null or empty photo
  // list. This line must stay behind that check.
  model_->setImageItems(*addImageView_->dataArr());
  repairDAO_->report(*model_);
}

void FaultPairSubmitViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == repairDAO_.get()) {
    // The chosen building, never the button's placeholder title.
    RepairProfileCompletion::shared()->complete(RepairProfileCompletion::missingFields(
        {model_->name(), model_->phone(), model_->dormitoryAddr(), model_->roomAddr()}));
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    // The list is held weakly and may be gone by now. The repair has been filed either way, and
    // only the refresh is skipped.
    if (auto list = delegate_.lock()) list->updateFaultPairList();
  } else if (&dao == schoolInfoDAO_.get()) {
    // The first building becomes the choice as soon as the list arrives, in the place of an
    // earlier one. An empty list leaves the report's building untouched, such as the one prefilled
    // from the profile.
    if (!schoolInfoDAO_->dormArr().empty()) takeBuilding(0);
    if (dormPickerView_ && dormPickerView_->locatePickerView()) {
      dormPickerView_->locatePickerView()->reloadAllComponents();
    }
  } else if (&dao == pairTypeDAO_.get()) {
    // Taking row 0 at once means that a named first type counts as chosen even if the user closes
    // the sheet without turning the wheel.
    takeType(0);
    if (pairtypePickerView_ && pairtypePickerView_->locatePickerView()) {
      pairtypePickerView_->locatePickerView()->reloadAllComponents();
    }
  }
}

void FaultPairSubmitViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // Only a failed submission is reported to the user. A failed building or type request is passed
  // over here without a message, and the choices made so far stay as they are.
  if (&dao == repairDAO_.get()) ::showLoadedFailedView(*this, std::string(kSubmitFailedText));
}
