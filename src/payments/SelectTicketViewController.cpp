/*
 * Turns the shared coupon list into a single-choice picker with one section per coupon. loadData()
 * starts the request, and its answer arrives in didFinishDAO() or didFailDAO(), which reload the
 * table. chosen_ holds the section of the marked row; the tap handlers change it together with the
 * cell on screen, so that a later redraw shows the same mark.
 */
#include "payments/SelectTicketViewController.h"

#include <nlohmann/json.hpp>

#include "payments/MineTicketCell.h"
#include "platform/ui/UINavigationController.h"

SelectTicketViewController::SelectTicketViewController()
    : CouponListViewController({.title = kTitle, .name = "picker", .refreshable = false}) {}

SelectTicketViewController::~SelectTicketViewController() = default;

void SelectTicketViewController::loadData() {
  tickets().getMineTicketsDAO();
}

const MineTicketsDAO::Coupons& SelectTicketViewController::shownCoupons() const {
  return ticketsDAO()->deleteArr();
}

std::shared_ptr<MineTicketCell> SelectTicketViewController::rowForSection(UITableView& table,
                                                                          int section) {
  auto cell = MineTicketCell::rowForSection<SelectTableViewCell>(table, section);
  // Set on every call, true or false, so a cell that served another row does not keep its mark. An
  // empty chosen_ equals no section.
  cell->setChosen(chosen_ == section);
  return cell;
}

void SelectTicketViewController::didSelectRowAtIndexPath(TLTableView& table,
                                                         const NSIndexPath& path) {
  const auto section = static_cast<std::size_t>(path.section());
  // Refuses a path outside the list before it is used as an index below: with three coupons only
  // sections 0 to 2 pass.
  if (path.section() < 0 || section >= shownCoupons().size()) return;
  // One row at a time carries the mark.
  if (chosen_ && *chosen_ != path.section()) didDeselectRowAtIndexPath(table, {*chosen_, 0});
  // Must follow the deselection, which clears chosen_. Going from row 1 to row 4, chosen_ is 1,
  // then empty, then 4; tapping the same row again skips the deselection and keeps the mark.
  chosen_ = path.section();
  if (auto cell =
          std::dynamic_pointer_cast<SelectTableViewCell>(table.cellForRowAtIndexPath(path))) {
    cell->setChosen(true);
  }
  if (!selectedCoupon_) return;
  const auto& coupon = *shownCoupons()[section];
  // Copied first: the callback may end this screen.
  const auto callback = selectedCoupon_;
  // The coupon is handed over as a new value, with a missing id or name as empty text.
  callback(
      {coupon.ticketID().value_or(""), coupon.ticketName().value_or(""), coupon.couponMoney()});
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SelectTicketViewController::didDeselectRowAtIndexPath(TLTableView& table,
                                                           const NSIndexPath& path) {
  if (chosen_ == path.section()) chosen_.reset();
  // There may be no cell for a row scrolled out of sight; chosen_ is enough then, as
  // rowForSection() draws from it.
  if (auto cell =
          std::dynamic_pointer_cast<SelectTableViewCell>(table.cellForRowAtIndexPath(path))) {
    cell->setChosen(false);
  }
}

void SelectTicketViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (!isTickets(dao)) return;
  removeNoDataUI();
  tableView()->reloadData();
}

void SelectTicketViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (!isTickets(dao)) return;
  tableView()->didFinishLoadData();
  tableView()->reloadData();
  setupNoDataUI();
}
