/*
 * Connects the recharge list on screen to its BillDAO. A pull-down, by the user or started from
 * viewDidAppear() on an empty list, arrives at tableViewRefresh() and so at reloadData(), which
 * makes the request object on first use and fetches. The outcome returns through didFinishDAO() or
 * didFailDAO(), which end the list's loading state, redraw it and choose between rows, prompt and
 * empty-data view. Rows are read straight from the DAO's rechargeArr(), so the table must be
 * reloaded whenever that array may have changed.
 */
#include "bathcard/BillViewController.h"

#include <nlohmann/json.hpp>

#include "bathcard/BathBill.h"
#include "bathcard/BathBillCell.h"
#include "bathcard/BathCardViews.h"
#include "platform/foundation/JSONValue.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// A userInfo that is no object, or lacks the key, reads as false, so a failure without information
// passes each test in didFailDAO() and ends at the load-failed prompt.
bool flag(const nlohmann::json& userInfo, const char* key) {
  const auto* value = userInfo.is_object() ? platform::json::find(userInfo, key) : nullptr;
  return value && platform::json::boolValue(*value);
}

}  // namespace

BillViewController::~BillViewController() = default;

void BillViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  bathcard::dressBathScreen(*this, kTitle);
  setupUI();
}

void BillViewController::setupUI() {
  const CGRect screen = UIScreen::mainScreen()->bounds();
  view()->setBackgroundColor(colorWithHex("#f6f6f6"));
  // The strip's height is taken off as well as added to the top, so the list ends at the screen's
  // bottom edge.
  tableView_ = TLTableView::create(
      CGRectMake(0, kTopStripHeight, screen.width(), screen.height() - kTopStripHeight));
  tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                  UIViewAutoresizing::FlexibleHeight);
  tableView_->setBackgroundColor(UIColor::clearColor());
  tableView_->setOpaque(false);
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setScrollEnabled(true);
  tableView_->setCanRefreshable(true);
  tableView_->registerClass<BathBillCell>(BathBillCell::kIdentifier);
  // Both references are weak because this screen owns the table; strong ones would keep the two
  // alive in a cycle.
  tableView_->setDataSource(weakSelf<BillViewController>());
  tableView_->setActionDelegate(weakSelf<BillViewController>());
  tableView_->setAccessibilityIdentifier("bathBills.list");
  view()->addSubview(tableView_);
}

void BillViewController::viewDidAppear(bool animated) {
  TLSubViewController::viewDidAppear(animated);
  // Before the first request there is no DAO and the count is 0, so the first appearance loads;
  // returning with rows held leaves them alone.
  if (rowCount() == 0) tableView_->pullingDowntoRefresh();
}

std::size_t BillViewController::rowCount() const {
  return billDAO_ ? billDAO_->rechargeArr().size() : 0;
}

void BillViewController::reloadData() {
  // Made once and kept, since the callbacks compare the sender with this very object.
  if (!billDAO_) {
    billDAO_ = std::make_shared<BillDAO>();
    billDAO_->setDelegate(weakSelf<BillViewController>());
  }
  billDAO_->setRequestType(BillDAO::kRechargeType);
  billDAO_->reloadData();
  billDAO_->fetchData();
}

int BillViewController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(rowCount());
}

std::shared_ptr<UITableViewCell> BillViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<BathBillCell>(
      table.dequeueReusableCellWithIdentifier(BathBillCell::kIdentifier, path));
  const auto row = static_cast<std::size_t>(path.row());
  // Checked before indexing: with ten bills held, row 10 gets its cell back without setEntity()
  // being called.
  if (!cell || path.row() < 0 || row >= rowCount()) return cell;
  cell->setEntity(billDAO_->rechargeArr()[row]);
  cell->setAccessibilityIdentifier("bathBills.row." + std::to_string(row));
  return cell;
}

std::optional<CGFloat> BillViewController::heightForRowAtIndexPath(TLTableView&,
                                                                   const NSIndexPath&) {
  return BathBillCell::kHeight;
}

bool BillViewController::tableViewRefresh(TLTableView&) {
  reloadData();
  return true;
}

bool BillViewController::tableViewFetchMoreData(TLTableView&) {
  // With no DAO no callback will follow, so the loading state is ended here.
  if (!billDAO_) {
    tableView_->didFinishLoadData();
    return false;
  }
  billDAO_->fetchMoreBills();
  return true;
}

bool BillViewController::showsNoBillsForTesting() const {
  return vi_nullData && !vi_nullData->isHidden() && vi_nullData->superview();
}

void BillViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // Compares addresses, so only the screen's own request may change the list.
  if (&dao != billDAO_.get()) return;
  tableView_->didFinishLoadData();
  tableView_->reloadData();
  tableView_->setHasMore(billDAO_->hasMore());
  // The one call both shows and clears the prompt: with 0 rows the flag is true, with 3 it is
  // false.
  tableView_->showPromptView(rowCount() == 0, TLPromptTypeNoData);
  // Once a page has come the empty-data view is gone for good.
  pageCame_ = true;
  if (vi_nullData) vi_nullData->removeFromSuperview();
}

void BillViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != billDAO_.get()) return;
  tableView_->didFinishLoadData();
  // Reloaded on failure too, to keep the table in step with whatever rows the DAO holds now.
  tableView_->reloadData();
  tableView_->setHasMore(billDAO_->hasMore());
  // Nothing was asked of the server, so no prompt is due; the loading state has already ended
  // above.
  if (flag(userInfo, "Declined")) return;
  if (flag(userInfo, "NoData")) {
    if (pageCame_ || !vi_nullData) return;
    tableView_->hidePromptView();
    lab_explain->setText(kNoBillsText);
    if (btn_nil) btn_nil->setHidden(true);
    vi_nullData->setHidden(false);
    view()->bringSubviewToFront(vi_nullData);
    return;
  }
  if (rowCount() > 0) return;
  tableView_->showPromptView(
      true, flag(userInfo, "NetError") ? TLPromptTypeNetError : TLPromptTypeLoadFailed);
}
