/*
 * Shows the wallet's bills in one table whose rows come from the list of the selected segment.
 * Appearing, pulling down and changing segment all lead to reloadData(), which checks the login,
 * makes the request object on first need and asks for the first page. The outcome returns through
 * didFinishDAO() or didFailDAO(), which end the table's loading state, redraw it and choose a
 * prompt. The request object is absent until a load gets past the login check, so the other
 * methods test for it.
 */
#include "payments/WalletBillViewController.h"

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "base/TLAppDelegate.h"
#include "payments/WalletBill.h"
#include "payments/WalletRechargeCell.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLPromptView.h"

namespace {

constexpr const char* kSelectedTabImage = "segement_tab_h.png";

}  // namespace

WalletBillViewController::WalletBillViewController() = default;

WalletBillViewController::~WalletBillViewController() = default;

void WalletBillViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setupUI();
}

// Stacks the segments, 44 points high, under the top strip and gives the table the rest of the
// screen less 20 points at the bottom. It must run before the first appearance, which uses the
// table without a test.
void WalletBillViewController::setupUI() {
  setTitle(kTitle);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const auto tab = UIImage::imageNamed(kSelectedTabImage);
  segment_ = TLSegmentedControl::initWithFrame(
      CGRectMake(0, kTopStripHeight, screen.width(), 44),
      {{kRechargeSegment, "0", nullptr, tab}, {kConsumeSegment, "0", nullptr, tab}});
  segment_->setBackgroundColor(UIColor::whiteColor());
  segment_->setDelegate(weakSelf<WalletBillViewController>());
  view()->addSubview(segment_);

  const CGFloat top = kTopStripHeight + 44;
  tableView_ = TLTableView::create(CGRectMake(0, top, screen.width(), screen.height() - top - 20));
  tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                  UIViewAutoresizing::FlexibleHeight);
  tableView_->setBackgroundColor(UIColor::clearColor());
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setScrollEnabled(true);
  tableView_->setCanRefreshable(true);
  auto header = UIView::make<UIView>(CGRectMake(0, 0, screen.width(), 10));
  header->setBackgroundColor(UIColor::clearColor());
  tableView_->setTableHeaderView(header);
  tableView_->setTableFooterView(UIView::make<UIView>());
  tableView_->registerClass<WalletRechargeCell>(WalletRechargeCell::kIdentifier);
  tableView_->setDataSource(weakSelf<WalletBillViewController>());
  tableView_->setActionDelegate(weakSelf<WalletBillViewController>());
  tableView_->setAccessibilityIdentifier("bills.list");
  view()->addSubview(tableView_);
  if (auto delegate = TLAppDelegate::shared()) delegate->setImageYesOrNo(false);
}

void WalletBillViewController::viewDidAppear(bool animated) {
  TLSubViewController::viewDidAppear(animated);
  // Only the recharge list is looked at, whichever segment is selected. Since leaving the screen
  // empties both lists, coming back loads again.
  if (!billDAO_ || billDAO_->rechargeArr().empty()) tableView_->pullingDowntoRefresh();
}

void WalletBillViewController::viewDidDisappear(bool animated) {
  TLSubViewController::viewDidDisappear(animated);
  if (!billDAO_) return;
  billDAO_->rechargeArr().clear();
  billDAO_->consumeArr().clear();
}

// Loads the first page of the selected kind, or asks for a login when there is no user. The login
// is asked for once in the screen's life: askedForLogin_ is never lowered, so a later refresh
// while logged out just ends the table's loading state. Without it, each return from an abandoned
// login would ask again.
void WalletBillViewController::reloadData() {
  auto manager = UserManager::sharedUserManager();
  if (!manager->currentLoginUser()) {
    // The pull that led here has to be ended by hand, as no request will report back.
    tableView_->didFinishLoadData();
    if (askedForLogin_) return;
    // Opened logged out (from a notification): the bills follow the login.
    askedForLogin_ = true;
    if (!manager->checkUserLogin()) {
      // Held weakly, so that waiting for the login does not keep a closed screen alive. The action
      // goes through the table's pull, so the load looks like one the user started.
      manager->undoManager()->registerUndo(
          weakSelf(),
          [](NSObject& target, const nlohmann::json&) {
            auto* self = dynamic_cast<WalletBillViewController*>(&target);
            if (self && self->tableView_) self->tableView_->pullingDowntoRefresh();
          },
          nullptr);
      return;
    }
  }
  // A new request object starts with type 0, so it is given the segment's index here; the callers
  // could not set it earlier.
  if (!billDAO_) {
    billDAO_ = std::make_shared<WalletBillDAO>();
    billDAO_->setDelegate(weakSelf<WalletBillViewController>());
    billDAO_->setRequestType(static_cast<int>(segment_->selectedIndex()));
  }
  // fetchData() sends the current page number, so the paging has to be set back before it.
  billDAO_->reloadData();
  billDAO_->fetchData();
}

std::size_t WalletBillViewController::selectedCount() const {
  if (!billDAO_) return 0;
  return billDAO_->listOf(static_cast<int>(segment_->selectedIndex())).size();
}

// Empties the list before the table is redrawn, so the rows of an earlier visit to this segment do
// not show while the new ones load. The row count and the request type are read from the control,
// which must already have moved to the new index.
void WalletBillViewController::selectedSegmentAtIndex(std::int64_t index) {
  if (index != 0 && index != 1) return;
  if (billDAO_) {
    billDAO_->listOf(static_cast<int>(index)).clear();
    billDAO_->setRequestType(static_cast<int>(segment_->selectedIndex()));
  }
  tableView_->reloadData();
  tableView_->hidePromptView();
  reloadData();
}

int WalletBillViewController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(selectedCount());
}

std::shared_ptr<UITableViewCell> WalletBillViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<WalletRechargeCell>(
      table.dequeueReusableCellWithIdentifier(WalletRechargeCell::kIdentifier, path));
  const auto row = static_cast<std::size_t>(path.row());
  // The lists can be emptied while the table still holds its old row count, as on leaving the
  // screen; such a row gets an unfilled cell instead of a read past the end.
  if (!cell || path.row() < 0 || row >= selectedCount()) return cell;
  const int type = static_cast<int>(segment_->selectedIndex());
  // The cell counts its types from 1: segment 0 gives 1 and segment 1 gives 2. This must come
  // before setModel(), which picks its wording by type.
  cell->setType(type == 0 ? 1 : 2);
  cell->setModel(billDAO_->listOf(type)[row]);
  cell->setAccessibilityIdentifier("bills.row." + std::to_string(row));
  return cell;
}

std::optional<CGFloat> WalletBillViewController::heightForRowAtIndexPath(TLTableView&,
                                                                         const NSIndexPath&) {
  return WalletRechargeCell::kHeight;
}

bool WalletBillViewController::tableViewRefresh(TLTableView&) {
  if (billDAO_) billDAO_->setRequestType(static_cast<int>(segment_->selectedIndex()));
  reloadData();
  return true;
}

bool WalletBillViewController::tableViewFetchMoreData(TLTableView&) {
  if (!billDAO_) {
    tableView_->didFinishLoadData();
    return false;
  }
  // A declined call comes back through didFailDAO(), so the table's loading state is ended in that
  // case too.
  billDAO_->fetchMoreBills();
  return true;
}

void WalletBillViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != billDAO_.get()) return;
  tableView_->didFinishLoadData();
  tableView_->reloadData();
  tableView_->setHasMore(billDAO_->hasMore());
  // Row 0 exists only in a filled list, and the table knows of it only after the redraw above.
  if (selectedCount() > 0) {
    tableView_->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0),
                                       UITableViewScrollPosition::Bottom, false);
  }
  tableView_->showPromptView(selectedCount() == 0, TLPromptTypeNoData);
}

// The table is brought up to date before the kind of failure is looked at, so even a silent one
// ends the loading state.
void WalletBillViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != billDAO_.get()) return;
  tableView_->didFinishLoadData();
  tableView_->reloadData();
  tableView_->setHasMore(billDAO_->hasMore());
  // A declined or refused later page keeps its rows and says nothing; so
  // does an empty later page.
  if (failureFlag(userInfo, "Declined")) return;
  // An empty first page leaves a count of 0 and shows the prompt; an empty third page after two
  // full ones leaves 20 rows and shows none.
  if (failureFlag(userInfo, "NoData"))
    return tableView_->showPromptView(selectedCount() == 0, TLPromptTypeNoData);
  // Rows already on screen outweigh the failure: a network error on page 2 keeps the ten rows of
  // page 1 without a prompt.
  if (selectedCount() > 0) return;
  tableView_->showPromptView(true, promptTypeForFailure(userInfo));
}
