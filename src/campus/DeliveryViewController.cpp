/*
 * Joins the query form, the courier sheet and the timeline to two request objects. A tap on the
 * courier field opens the sheet and asks for couriers; choosing one puts its name in the form and
 * its id in deliveryInfoDAO_, which then holds half of the query. The query button adds the typed
 * number and sends it, and the steps that come back are read straight from that object's dataArr
 * by the table callbacks. Both request objects report to this controller, which tells them apart
 * by address.
 */
#include "campus/DeliveryViewController.h"

#include <nlohmann/json.hpp>

#include "campus/CampusRows.h"
#include "campus/DeliveryDAO.h"
#include "campus/DeliveryInfoCell.h"
#include "campus/DeliveryModel.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLViewControllerTLPrompt.h"

DeliveryViewController::DeliveryViewController() = default;
DeliveryViewController::~DeliveryViewController() = default;

void DeliveryViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  deliveryHeadView_ =
      UIView::make<DeliveryHeadView>(CGRectMake(0, 0, screen.width(), DeliveryHeadView::kHeight));
  deliveryHeadView_->setDelegate(weakSelf<DeliveryViewController>());
  tableView_ = campus::makeListView(false);
  tableView_->registerClass<DeliveryInfoCell>(DeliveryInfoCell::kIdentifier);
  tableView_->setDataSource(weakSelf<DeliveryViewController>());
  tableView_->setActionDelegate(weakSelf<DeliveryViewController>());
  tableView_->setTableHeaderView(deliveryHeadView_);
  view()->addSubview(tableView_);

  // The table already has its data source by now, which is why stepCount has to cope with a
  // deliveryInfoDAO_ that does not exist yet.
  deliveryDAO_ = std::make_shared<DeliveryDAO>();
  deliveryDAO_->setDelegate(weakSelf<DeliveryViewController>());
  deliveryInfoDAO_ = std::make_shared<DeliveryInfoDAO>();
  deliveryInfoDAO_->setDelegate(weakSelf<DeliveryViewController>());
}

void DeliveryViewController::hideKeyBoard() {
  deliveryHeadView_->delNumberField()->nameField()->resignFirstResponder();
}

// --- the form ---

void DeliveryViewController::didCompanyTapped() {
  // The sheet is built on the first tap and kept, so later taps show the same one again.
  if (!companyPickerView_) {
    companyPickerView_ = TLPickerInfoView::init();
    companyPickerView_->setDataSource(weakSelf<DeliveryViewController>());
    companyPickerView_->setDelegate(weakSelf<DeliveryViewController>());
    companyPickerView_->setShowTopBar(false);
  }
  companyPickerView_->show();
  getDeliveryList();
}

void DeliveryViewController::didQueryBtnTapped() {
  queryData();
}

void DeliveryViewController::getDeliveryList() {
  hideKeyBoard();
  deliveryDAO_->reloadData();
  deliveryDAO_->getExpressName();
}

void DeliveryViewController::queryData() {
  hideKeyBoard();
  // The id is 0 for a courier whose "id" was absent, so choosing such a courier still counts as
  // having none.
  if (deliveryInfoDAO_->companyId() < 1) {
    return ::showLoadedFailedView(*this, std::string(kNoCompanyText));
  }
  const std::string number = deliveryHeadView_->delNumberField()->nameField()->text();
  if (number.empty()) return ::showLoadedFailedView(*this, std::string(kNoNumberText));
  deliveryInfoDAO_->setSerialNum(number);
  deliveryInfoDAO_->getExpressInfo();
}

// --- the courier sheet ---

void DeliveryViewController::chooseCompany(int row) {
  const auto& couriers = deliveryDAO_->dataArr();
  // Rows come from the sheet, whose wheel may not match the list, for example while it is empty; a
  // row outside it leaves the earlier choice standing.
  if (row < 0 || static_cast<std::size_t>(row) >= couriers.size()) return;
  const auto courier =
      std::dynamic_pointer_cast<DeliveryModel>(couriers[static_cast<std::size_t>(row)]);
  if (!courier) return;
  // The name and the id change together, so the courier shown in the form is the one the next
  // query asks about.
  deliveryHeadView_->delView()->nameField()->setText(courier->name().value_or(""));
  deliveryInfoDAO_->setCompanyId(courier->deliverId());
}

std::optional<int> DeliveryViewController::numberOfRowsInComponent(TLPickerInfoView&, int) {
  return static_cast<int>(deliveryDAO_->dataArr().size());
}

std::optional<std::string> DeliveryViewController::titleForRow(TLPickerInfoView&, int row, int) {
  const auto& couriers = deliveryDAO_->dataArr();
  // The sheet gets an empty title for a row outside the list, and also for a courier without a
  // name.
  if (row < 0 || static_cast<std::size_t>(row) >= couriers.size()) return std::string();
  const auto courier =
      std::dynamic_pointer_cast<DeliveryModel>(couriers[static_cast<std::size_t>(row)]);
  return courier ? courier->name().value_or("") : std::string();
}

void DeliveryViewController::didSelectRow(TLPickerInfoView&, int row, int) {
  chooseCompany(row);
}

void DeliveryViewController::pickerViewWillDisapper(TLPickerInfoView& sheet) {
  // Closing chooses the row the wheel rests on, even if it was never moved. Choosing the same row
  // again only sets the same name and id.
  chooseCompany(sheet.selectedRowInComponent(0));
}

void DeliveryViewController::pickerViewDidSelectedFinish(TLPickerInfoView& sheet) {
  chooseCompany(sheet.selectedRowInComponent(0));
}

// --- the timeline ---

std::size_t DeliveryViewController::stepCount() const {
  // The one place the table's row count and bounds checks come from, so they agree with each
  // other.
  return deliveryInfoDAO_ ? deliveryInfoDAO_->dataArr().size() : 0;
}

int DeliveryViewController::numberOfSectionsInTableView(UITableView&) {
  return 1;
}

int DeliveryViewController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(stepCount());
}

std::shared_ptr<UITableViewCell> DeliveryViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<DeliveryInfoCell>(
      table.dequeueReusableCellWithIdentifier(DeliveryInfoCell::kIdentifier, path));
  // A row that is no longer in the list gets its cell back unfilled.
  if (!cell || path.row() < 0 || static_cast<std::size_t>(path.row()) >= stepCount()) return cell;
  cell->setAccessibilityIdentifier("delivery.step." + std::to_string(path.row()));
  cell->setModel(std::dynamic_pointer_cast<DeliveryInfoModel>(
      deliveryInfoDAO_->dataArr()[static_cast<std::size_t>(path.row())]));
  return cell;
}

std::optional<CGFloat> DeliveryViewController::heightForRowAtIndexPath(TLTableView&,
                                                                       const NSIndexPath& path) {
  // Uses the same bounds as cellForRowAtIndexPath; a row without a step takes no height.
  if (path.row() < 0 || static_cast<std::size_t>(path.row()) >= stepCount()) return 0;
  const auto step = std::dynamic_pointer_cast<DeliveryInfoModel>(
      deliveryInfoDAO_->dataArr()[static_cast<std::size_t>(path.row())]);
  return step ? DeliveryInfoCell::cellHeight(*step) : 0;
}

bool DeliveryViewController::tableViewRefresh(TLTableView&) {
  // A retry goes through the whole query again, so it reads the number now in the field and
  // repeats both checks.
  queryData();
  return true;
}

// --- the requests ---

void DeliveryViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == deliveryDAO_.get()) {
    // Every arrival chooses the first courier, until the wheel moves.
    chooseCompany(0);
    // getDeliveryList is public and can run before the sheet was ever opened, so there may be no
    // wheel to reload.
    if (companyPickerView_) companyPickerView_->reloadAllComponents();
  } else if (&dao == deliveryInfoDAO_.get()) {
    campus::listDidFinish(*tableView_, stepCount(), deliveryInfoDAO_->hasMore());
  }
}

void DeliveryViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  // A failed courier request ends here without a prompt, and the chosen courier stays as it was.
  if (&dao != deliveryInfoDAO_.get()) return;
  campus::listDidFail(*tableView_,
                      campus::promptTypeFor(userInfo, {{"NoData", TLPromptTypeNoData},
                                                       {"NetError", TLPromptTypeNetError}}));
}
