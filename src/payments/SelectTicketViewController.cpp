#include "payments/SelectTicketViewController.h"

#include <nlohmann/json.hpp>

#include "base/TLBrand.h"
#include "base/TLNavigationBar.h"
#include "payments/MineTicketCell.h"
#include "payments/MineTicketViewController.h"
#include "payments/MineTickets.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"

SelectTicketViewController::SelectTicketViewController() = default;

SelectTicketViewController::~SelectTicketViewController() = default;

void SelectTicketViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  setupUI();
  loadData();
}

void SelectTicketViewController::setupUI() {
  if (realTopView()) realTopView()->setBackgroundColor(talvenor::brandYellow());
  auto button = payments::explanationButton();
  button->addTarget(sharedSelf<SelectTicketViewController>(),
                    &SelectTicketViewController::rightBarClick, UIControlEvents::TouchUpInside);
  if (const auto& bar = navBar()) bar->setRightView(button);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  tableView_ = TLTableView::create(
      CGRectMake(0, kTopStripHeight, screen.width(), screen.height() - kTopStripHeight));
  tableView_->setBackgroundColor(colorWithHex("#f6f6f6"));
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->setDataSource(weakSelf<SelectTicketViewController>());
  tableView_->setActionDelegate(weakSelf<SelectTicketViewController>());
  tableView_->setAccessibilityIdentifier("picker.list");
  view()->addSubview(tableView_);
}

void SelectTicketViewController::loadData() {
  if (!ticketsDAO_) {
    ticketsDAO_ = std::make_shared<MineTicketsDAO>();
    ticketsDAO_->setDelegate(weakSelf<SelectTicketViewController>());
  }
  ticketsDAO_->getMineTicketsDAO();
}

void SelectTicketViewController::rightBarClick() {
  payments::pushCouponExplanation(*this);
}

int SelectTicketViewController::numberOfSectionsInTableView(UITableView&) {
  return ticketsDAO_ ? static_cast<int>(ticketsDAO_->deleteArr().size()) : 0;
}

int SelectTicketViewController::numberOfRowsInSection(UITableView&, int) {
  return 1;
}

std::shared_ptr<UITableViewCell> SelectTicketViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = MineTicketCell::rowForSection<SelectTableViewCell>(table, path.section());
  const auto section = static_cast<std::size_t>(path.section());
  if (path.section() >= 0 && section < ticketsDAO_->deleteArr().size()) {
    cell->setModel(ticketsDAO_->deleteArr()[section]);
    cell->setChosen(chosen_ == path.section());
    cell->setAccessibilityIdentifier("picker.row." + std::to_string(section));
  }
  return cell;
}

std::optional<CGFloat> SelectTicketViewController::heightForRowAtIndexPath(TLTableView&,
                                                                           const NSIndexPath&) {
  return MineTicketCell::rowHeight();
}

std::optional<CGFloat> SelectTicketViewController::heightForHeaderInSection(TLTableView&, int) {
  return MineTicketCell::kSectionGap;
}

std::shared_ptr<UIView> SelectTicketViewController::viewForHeaderInSection(TLTableView&, int) {
  return MineTicketCell::sectionGapView();
}

void SelectTicketViewController::didSelectRowAtIndexPath(TLTableView& table,
                                                         const NSIndexPath& path) {
  const auto section = static_cast<std::size_t>(path.section());
  if (path.section() < 0 || section >= ticketsDAO_->deleteArr().size()) return;
  // One row at a time carries the mark.
  if (chosen_ && *chosen_ != path.section()) {
    if (auto old = std::dynamic_pointer_cast<SelectTableViewCell>(
            table.cellForRowAtIndexPath({*chosen_, 0}))) {
      old->setChosen(false);
    }
  }
  chosen_ = path.section();
  if (auto cell =
          std::dynamic_pointer_cast<SelectTableViewCell>(table.cellForRowAtIndexPath(path))) {
    cell->setChosen(true);
  }
  if (!selectedCoupon_) return;
  const auto& coupon = *ticketsDAO_->deleteArr()[section];
  // Copied first: the callback may end this screen.
  const auto callback = selectedCoupon_;
  callback(
      {coupon.ticketID().value_or(""), coupon.ticketName().value_or(""), coupon.couponMoney()});
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void SelectTicketViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != ticketsDAO_.get()) return;
  tableView_->setHidden(false);
  tableView_->reloadData();
}

void SelectTicketViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != ticketsDAO_.get()) return;
  tableView_->didFinishLoadData();
  tableView_->reloadData();
  tableView_->setHidden(true);
  payments::showNoCoupons(*view(), noDataImage_, noDataLabel_);
}
