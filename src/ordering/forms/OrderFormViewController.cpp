/*
 * Runs the checkout form from loading to the payment page. Loading builds the views, takes the
 * total from the shared cart and prefills the header from the logged-in user. A submit tap runs
 * the checks, copies the header into the order request and sends it, at a late hour after a
 * question. Replies to both requests arrive in didFinishDAO or didFailDAO, which tell them apart
 * by address. Two flags steer this: submitting_ lets one order out at a time, and sheetShown_ says
 * whether a reply may preset a building.
 */
#include "ordering/forms/OrderFormViewController.h"

#include <nlohmann/json.hpp>

#include "account/SchoolDAO.h"
#include "account/SchoolModel.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "base/TLMoneyText.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLOrderPaymentScreen.h"
#include "net/TLModel.h"
#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/OrderSubmitDAOs.h"
#include "ordering/forms/CommodityOrderTableViewCell.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "ui/TLViewControllerTLPrompt.h"
#include "ui/UIColorQorvCategory.h"

namespace {

using Cart = LikeCummodityDefaultManager;

// The table's top under the status-bar strip.
constexpr CGFloat kTableTop = 65;
// Left free under the table for the bottom bar. On a screen 667 high the table gets 667 - 65 - 50
// = 552 points and the bar starts at 617.
constexpr CGFloat kBarHeight = 50;
constexpr std::size_t kNameLimit = 10;
constexpr std::size_t kRoomLimit = 10;
constexpr std::size_t kPhoneLength = 11;

// Counts UTF-16 units, not bytes or visible characters: a common Chinese character is 1 unit
// though 3 bytes in UTF-8, while an emoji outside the basic plane is 2. Nine Chinese characters
// and one such emoji make 11 and exceed a limit of 10.
std::size_t units(const std::string& text) {
  return platform::text::utf16Length(text);
}

// A missing field reads as empty, so the checks treat it as not filled in.
std::string textOf(const std::shared_ptr<UITextField>& field) {
  return field ? field->text() : std::string();
}

}  // namespace

OrderFormViewController::~OrderFormViewController() = default;

// The order matters: the bar is placed by the table's frame, the total is written to a label made
// with the bar, and the profile goes into the header made with the table.
void OrderFormViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(formTitle());
  buildTable();
  view()->addSubview(listTabelView_);
  footView_ = makeFootView(listTabelView_->frame());
  view()->addSubview(footView_);
  updatasummationLabelAndSumPrice();
  loadData();
}

void OrderFormViewController::buildTable() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat W = screen.width();
  const CGFloat H = screen.height();
  listTabelView_ = UIView::make<UITableView>(
      CGRectMake(0, kTableTop, W, H - kTableTop - kBarHeight), UITableViewStyle::Plain);
  listTabelView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  listTabelView_->setDataSource(weakSelf<OrderFormViewController>());
  listTabelView_->setDelegate(weakSelf<OrderFormViewController>());
  // The zero frame is replaced in the header's setUp, which takes the screen's width and its own
  // fixed height.
  hearView_ = UIView::make<CommodityOrderHeaderView>(CGRectZero);
  hearView_->setDelegate(weakSelf<OrderFormViewController>());
  listTabelView_->setTableHeaderView(hearView_);
}

std::shared_ptr<UIButton> OrderFormViewController::makeSubmitButton(const CGRect& frame) {
  auto button = UIButton::buttonWithType(UIButtonType::System);
  button->setFrame(frame);
  button->setAccessibilityIdentifier(kSubmitId);
  button->addTarget(sharedSelf<OrderFormViewController>(),
                    &OrderFormViewController::submitOrderAction2, UIControlEvents::TouchUpInside);
  return button;
}

// Both requests are made before the user is looked up, so they exist even when nobody is logged
// in. In that case the header stays blank and the school id unset.
void OrderFormViewController::loadData() {
  if (!schoolInfoDAO_) {
    schoolInfoDAO_ = std::make_shared<SchoolInfoDAO>();
    schoolInfoDAO_->setDelegate(weakSelf<OrderFormViewController>());
  }
  if (!orderDAO_) {
    orderDAO_ = makeOrderDAO();
    orderDAO_->setDelegate(weakSelf<OrderFormViewController>());
  }
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (!user) return;
  hearView_->receivingPersonField()->setText(user->realName().value_or(""));
  hearView_->phoneNumberField()->setText(user->phoneNumber().value_or(""));
  hearView_->schoolNameLabel()->setText(user->schoolName().value_or(""));
  schoolInfoDAO_->setSchoolId(user->schoolId());
  // An empty building must not reach showBuilding: it would replace the "please choose" title,
  // which is what firstRefusal looks for to tell that no building was chosen.
  if (const auto building = user->roomAddr(); building && !building->empty())
    showBuilding(*building);
  hearView_->dormitoryNumberField()->setText(user->roomAddrNo().value_or(""));
}

void OrderFormViewController::updatasummationLabelAndSumPrice() {
  sumPrice_ = Cart::defaultManager()->cartTotal();
  showTotal();
}

std::string OrderFormViewController::sumPriceText() const {
  return talvenor::yuanTextOr(sumPrice_);
}

// --- the table -----------------------------------------------------------------------------

int OrderFormViewController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(Cart::defaultManager()->likeCummodityArray().size());
}

std::shared_ptr<UITableViewCell> OrderFormViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<CommodityOrderTableViewCell>(
      table.dequeueReusableCellWithIdentifier(CommodityOrderTableViewCell::kIdentifier));
  // Reached when the table has no cell to reuse, or one of another type.
  if (!cell) {
    cell = UIView::make<CommodityOrderTableViewCell>(UITableViewCellStyle::Default,
                                                     CommodityOrderTableViewCell::kIdentifier);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  }
  const auto& lines = Cart::defaultManager()->likeCummodityArray();
  const auto row = static_cast<std::size_t>(path.row());
  // The cart may be shorter than the table believes: after a successful order its lines are
  // cleared without a reload of this table. Such a row gets its cell unfilled instead of an index
  // past the end.
  if (row < lines.size()) cell->setModel(lines[row]);
  return cell;
}

std::optional<CGFloat> OrderFormViewController::heightForRowAtIndexPath(UITableView&,
                                                                        const NSIndexPath&) {
  return CommodityOrderTableViewCell::kRowHeight;
}

std::optional<CGFloat> OrderFormViewController::heightForHeaderInSection(UITableView&, int) {
  return sectionHeaderHeight();
}

std::shared_ptr<UIView> OrderFormViewController::viewForHeaderInSection(UITableView&, int) {
  return makeSectionHeader();
}

void OrderFormViewController::scrollViewDidScroll(UIScrollView&) {
  hideKeyBoard();
}

void OrderFormViewController::hideKeyBoard() {
  if (view()) view()->endEditing(true);
}

// --- the building sheet ----------------------------------------------------------------------

void OrderFormViewController::dormitoryButtonDelegateAction(UIButton&) {
  showDormitoryPickerView();
}

// Needs loadData to have run, since it reads the school request without checking the pointer. The
// sheet is made at the first opening and reused afterwards, while the buildings are requested each
// time.
void OrderFormViewController::showDormitoryPickerView() {
  hideKeyBoard();
  if (schoolInfoDAO_->schoolId() == 0) {
    ::showLoadedFailedView(*this, std::string(kNoSchoolText));
    return;
  }
  if (!dormitoryPickerView_) {
    dormitoryPickerView_ = TLPickerInfoView::initWithFrame(CGRectZero);
    dormitoryPickerView_->setDataSource(weakSelf<OrderFormViewController>());
    dormitoryPickerView_->setDelegate(weakSelf<OrderFormViewController>());
    dormitoryPickerView_->setShowTopBar(false);
  }
  dormitoryPickerView_->show();
  // Set before the request goes out, so that a reply finds the sheet marked as shown however soon
  // it comes.
  sheetShown_ = true;
  if (auto tag = schoolInfoTag()) schoolInfoDAO_->setPaySubmit(std::move(tag));
  schoolInfoDAO_->reloadData();
  schoolInfoDAO_->fetchData();
}

std::optional<int> OrderFormViewController::numberOfComponentsInPickerView(TLPickerInfoView&) {
  return 1;
}

std::optional<int> OrderFormViewController::numberOfRowsInComponent(TLPickerInfoView& sheet, int) {
  if (&sheet != dormitoryPickerView_.get()) return 0;
  return static_cast<int>(schoolInfoDAO_->dormArr().size());
}

std::optional<std::string> OrderFormViewController::titleForRow(TLPickerInfoView& sheet, int row,
                                                                int) {
  const auto& rooms = schoolInfoDAO_->dormArr();
  // The list can change between the sheet's count and this call, so the row is checked again; a
  // row outside the list gets an empty title.
  if (&sheet != dormitoryPickerView_.get() || row < 0 ||
      static_cast<std::size_t>(row) >= rooms.size()) {
    return std::string();
  }
  const auto room = std::dynamic_pointer_cast<RoomModel>(rooms[static_cast<std::size_t>(row)]);
  return room ? room->tName().value_or("") : std::string();
}

void OrderFormViewController::didSelectRow(TLPickerInfoView& sheet, int row, int) {
  if (&sheet == dormitoryPickerView_.get()) applyBuilding(row, false);
}

void OrderFormViewController::pickerViewWillDisapper(TLPickerInfoView& sheet) {
  if (&sheet != dormitoryPickerView_.get()) return;
  // Cleared first, so a reply arriving from now on no longer presets the first building.
  sheetShown_ = false;
  // Closing applies the row the wheel rests on, even if the user never turned it.
  applyBuilding(sheet.selectedRowInComponent(0), false);
}

void OrderFormViewController::pickerViewDidSelectedFinish(TLPickerInfoView& sheet) {
  if (&sheet == dormitoryPickerView_.get()) applyBuilding(sheet.selectedRowInComponent(0), true);
}

// With three buildings, rows 0 to 2 are applied and row 3 is ignored. While the list is still
// empty each row is out of range, so the title stays as it was. For a building without a name,
// onlyNamed keeps the current title; otherwise the generic one is shown.
void OrderFormViewController::applyBuilding(int row, bool onlyNamed) {
  const auto& rooms = schoolInfoDAO_->dormArr();
  if (row < 0 || static_cast<std::size_t>(row) >= rooms.size()) return;
  const auto room = std::dynamic_pointer_cast<RoomModel>(rooms[static_cast<std::size_t>(row)]);
  const std::string name = room ? room->tName().value_or("") : std::string();
  if (name.empty() && onlyNamed) return;
  showBuilding(name);
}

// The button's title is the one place where the chosen building is kept: firstRefusal and the
// order both read it from there.
void OrderFormViewController::showBuilding(const std::string& name) {
  const auto& button = hearView_->dormitoryButton();
  if (name.empty()) {
    button->setTitle(kUnnamedBuildingTitle, UIControlState::Normal);
    button->setTitleColor(colorWithHex(kUnnamedColor), UIControlState::Normal);
    return;
  }
  button->setTitle(name, UIControlState::Normal);
  button->setTitleColor(colorWithHex(kChosenColor), UIControlState::Normal);
}

// --- submission ------------------------------------------------------------------------------

int OrderFormViewController::returnNewsTime() {
  return NSCalendar::currentCalendar().component(NSCalendarUnit::Hour, NSDate::now());
}

// All the checks are evaluated, then the first failing one in table order wins. Missing values
// come before lengths, so an empty phone, which also fails the length check, asks for a number
// instead of calling it wrong. A name of 11 units with an empty room reports the room first.
std::optional<std::string> OrderFormViewController::firstRefusal() const {
  const std::string name = textOf(hearView_->receivingPersonField());
  const std::string phone = textOf(hearView_->phoneNumberField());
  const std::string room = textOf(hearView_->dormitoryNumberField());
  const std::string building = hearView_->dormitoryButton()->titleForState(UIControlState::Normal);
  const struct {
    bool fails;
    const char* message;
  } checks[] = {
      {name.empty(), "请输入您的姓名"},
      {phone.empty(), "请输入您的手机号"},
      {building == CommodityOrderHeaderView::kChooseBuildingTitle, "请选择宿舍"},
      {room.empty(), "请输入您的宿舍号"},
      {units(name) > kNameLimit, "名字不能超过10个字哦"},
      {units(room) > kRoomLimit, "您的宿舍号不能超过10个字哦"},
      {units(phone) != kPhoneLength, "请填写正确的手机号码"},
  };
  for (const auto& check : checks) {
    if (check.fails) return std::string(check.message);
  }
  return std::nullopt;
}

// Each attempt fills the same request object again from the header, so a retry after a failure
// carries the current texts.
void OrderFormViewController::submitOrderAction2() {
  if (submitting_) return;
  if (!orderDAO_) {
    orderDAO_ = makeOrderDAO();
    orderDAO_->setDelegate(weakSelf<OrderFormViewController>());
  }
  if (auto refusal = firstRefusal()) {
    ::showLoadedFailedView(*this, refusal);
    return;
  }
  // An order is money the student will be asked for: a total that is no
  // money, or nothing at all, is never sent as some other amount.
  if (!talvenor::payableFen(sumPrice_)) {
    ::showLoadedFailedView(*this, std::string(talvenor::kUnpayableAmountText));
    return;
  }
  const auto cart = Cart::defaultManager();
  auto& order = *orderDAO_;
  order.setName(textOf(hearView_->receivingPersonField()));
  order.setPhone(textOf(hearView_->phoneNumberField()));
  order.setSchoolName(hearView_->schoolNameLabel()->text());
  // The check above has turned away an empty total, so there is a value to read here. The amount
  // goes out in fen, while the payment page gets yuan text.
  order.setAmount(sumPrice_->toString());
  order.setDormNo(textOf(hearView_->dormitoryNumberField()));
  order.setDormRoom(hearView_->dormitoryButton()->titleForState(UIControlState::Normal));
  order.setDesc(textOf(hearView_->beizhuField()));
  fillOrderExtras(order);
  order.setItems(cart->likeCummodityArray());

  // At 22:59 the hour is 22 and the order goes straight out; at 23:00 the question appears; from
  // midnight the hour is 0 and it goes straight out again.
  if (returnNewsTime() < kLateHour) {
    send();
    return;
  }
  // The request is already filled at this point, so a confirmation sends what was entered at the
  // tap.
  auto alert = UIView::make<UIAlertView>("", kLateHourText, weakSelf<OrderFormViewController>(),
                                         kCancelTitle, std::vector<std::string>{kConfirmTitle});
  alert->setTag(kLateHourAlertTag);
  alert->show();
}

// Index 0 is the cancel button and 1 the first other button, here the confirming one. Cancelling
// leaves submitting_ unset, so the user can simply tap submit again.
void OrderFormViewController::clickedButtonAtIndex(UIAlertView& alert, int buttonIndex) {
  if (alert.tag() == kLateHourAlertTag && buttonIndex == 1) send();
}

void OrderFormViewController::send() {
  // Checked again because the confirmation comes later than the tap and doesn't pass through the
  // check in submitOrderAction2.
  if (submitting_) return;
  // Set before the call: if the reply came during sendOrder, setting it afterwards would leave the
  // form locked.
  submitting_ = true;
  sendOrder(*orderDAO_);
}

void OrderFormViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao == schoolInfoDAO_.get()) {
    // Only a sheet still shown takes the first building: after it closed,
    // the user's choice stands.
    const auto& rooms = schoolInfoDAO_->dormArr();
    if (sheetShown_ && !rooms.empty()) applyBuilding(0, false);
    // Reloads the rows whether or not the sheet is open, so that it doesn't keep rows of the
    // former list.
    if (dormitoryPickerView_) dormitoryPickerView_->reloadAllComponents();
    return;
  }
  if (&dao != orderDAO_.get()) return;
  // Released before the outcome is looked at, so each failure path below leaves the form ready for
  // another try.
  submitting_ = false;
  if (!orderDAO_->result() || !userInfo.is_object()) {
    ::showLoadedFailedView(*this, std::string(kSubmitFailedText));
    return;
  }
  orderSucceeded(userInfo);
}

void OrderFormViewController::orderSucceeded(const nlohmann::json& reply) {
  auto page = talvenor::makeScreen(talvenor::screen::kRechargeResultViewController);
  auto payment = std::dynamic_pointer_cast<TLOrderPaymentScreen>(page);
  auto navigation = navigationController();
  // The page is made by name, so its type is known only at run time. Without a payment page or a
  // navigation stack the method stops here, with the cart's lines intact.
  if (!payment || !navigation) {
    ::showLoadedFailedView(*this, std::string(kSubmitFailedText));
    return;
  }
  // The page gets its data before it is pushed, so it has them when it appears.
  payment->setOrderReply(reply, sumPriceText(), tradeType());
  if (auto screen = std::dynamic_pointer_cast<TLViewController>(page)) {
    screen->setUiName(TLViewController::kGoodsOrderFlow);
  }
  navigation->pushViewController(page, true);
  Cart::defaultManager()->clearLines();
}

void OrderFormViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  // A failed building request ends here without a message; the sheet stays as it is.
  if (&dao != orderDAO_.get()) return;
  submitting_ = false;
  // A missing and an empty server message are treated alike: both fall back to the general text.
  const std::string message = TLModel::textForKey(userInfo, "errorMsg").value_or("");
  ::showLoadedFailedView(*this, message.empty() ? std::string(kSubmitFailedText) : message);
}
