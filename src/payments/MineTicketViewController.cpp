/*
 * Runs the user's coupon list on top of the shared list screen. Loading and paging go to the
 * coupon request, whose answers return through didFinishDAO() and didFailDAO(). Both end the
 * table's loading state, re-read its rows and update whether more can be fetched, then decide what
 * an empty list shows.
 */
#include "payments/MineTicketViewController.h"

#include <nlohmann/json.hpp>

#include "payments/MineTicketCell.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/NSNotificationCenter.h"

namespace {

// Failures may be reported without user info, so anything but an object counts as the flag not
// being set.
bool flag(const nlohmann::json& userInfo, const char* key) {
  const auto* value = userInfo.is_object() ? platform::json::find(userInfo, key) : nullptr;
  return value && platform::json::boolValue(*value);
}

}  // namespace

MineTicketViewController::MineTicketViewController()
    : CouponListViewController({.title = kTitle, .name = "coupons", .refreshable = true}) {}

MineTicketViewController::~MineTicketViewController() = default;

void MineTicketViewController::viewDidLoad() {
  CouponListViewController::viewDidLoad();
  std::weak_ptr<MineTicketViewController> weak = weakSelf<MineTicketViewController>();
  // The observer and the bound handler hold the screen weakly, so the registration does not keep
  // it alive.
  NSNotificationCenter::defaultCenter().addObserver(
      weak, kTLMineTicketDismissNotification,
      platform::weakBind(weak, [](MineTicketViewController& self, const NSNotification&) {
        self.needRefresh_ = true;
      }));
}

void MineTicketViewController::loadData() {
  tickets().reloadData();
  tickets().getMineTicketsDAO();
}

void MineTicketViewController::viewDidAppear(bool animated) {
  CouponListViewController::viewDidAppear(animated);
  // The load started with the view is not sent twice.
  if (tickets().loadingData()) return;
  if (tickets().coupons().empty() || needRefresh_) tableView()->pullingDowntoRefresh();
}

const MineTicketsDAO::Coupons& MineTicketViewController::shownCoupons() const {
  // This list takes coupons(), which includes used ones, and not deleteArr(), which holds unused
  // coupons only.
  return ticketsDAO()->coupons();
}

std::shared_ptr<MineTicketCell> MineTicketViewController::rowForSection(UITableView& table,
                                                                        int section) {
  return MineTicketCell::rowForSection<MineTicketCell>(table, section);
}

bool MineTicketViewController::tableViewRefresh(TLTableView&) {
  loadData();
  return true;
}

bool MineTicketViewController::tableViewFetchMoreData(TLTableView&) {
  tickets().fetchMoreCoupons();
  return true;
}

void MineTicketViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (!isTickets(dao)) return;
  // An earlier failed load may have put up the no-data view, which has to go before the rows show.
  removeNoDataUI();
  tableView()->didFinishLoadData();
  tableView()->reloadData();
  tableView()->setHasMore(tickets().hasMore());
  tableView()->showPromptView(tickets().coupons().empty(), TLPromptTypeNoData);
}

void MineTicketViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (!isTickets(dao)) return;
  tableView()->didFinishLoadData();
  // A reload can empty the coupons before it fails, so the rows are re-read here too, to match
  // what the request still holds.
  tableView()->reloadData();
  tableView()->setHasMore(tickets().hasMore());
  // A later page that fails, is declined or is empty keeps the coupons shown.
  if (flag(userInfo, "Declined") || !tickets().coupons().empty()) return;
  setupNoDataUI();
}
