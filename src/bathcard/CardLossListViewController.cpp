/*
 * Fills the loss list from one request object: the table's pull reaches loadData(), which starts
 * over, and the end of the list asks for the next page, while the answers come back through
 * didFinishDAO() or didFailDAO(). The rows are read straight from the request's array, so
 * rowCount() decides the number of rows, their height and which prompt shows. Both callbacks end
 * the table's loading before they reload it. viewDidAppear() loads by starting a pull, so an
 * automatic load and the user's own take the same path.
 */
#include "bathcard/CardLossListViewController.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/TLNavigationBar.h"
#include "bathcard/BathCardLossCell.h"
#include "bathcard/BathCardViews.h"
#include "bathcard/CardLossDAO.h"
#include "bathcard/CardLossDetailViewController.h"
#include "bathcard/ReportViewController.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "repairs/FaultPairModel.h"

namespace {

// False for a userInfo that is not an object and for a missing key, so the callers can test a flag
// without checking the reply's shape first.
bool lossFlag(const nlohmann::json& userInfo, const char* key) {
  const auto* value = userInfo.is_object() ? platform::json::find(userInfo, key) : nullptr;
  return value && platform::json::boolValue(*value);
}

}  // namespace

CardLossListViewController::~CardLossListViewController() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void CardLossListViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  bathcard::dressBathScreen(*this, kTitle);
  setupUI();
  // The handler only sets the flag and leaves the loading to viewDidAppear(), as the form still
  // covers the list when a report is accepted. The weak binding matters: a strong one would keep
  // the screen alive, and the destructor that removes the observer would not run.
  NSNotificationCenter::defaultCenter().addObserver(
      weakSelf(), ReportViewController::kUpdateNotification,
      platform::weakBind(this, [](CardLossListViewController& self, const NSNotification&) {
        // For good: every later appearance reloads.
        self.needRefresh_ = true;
      }));
}

void CardLossListViewController::setupUI() {
  addButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  addButton_->setFrame(CGRectMake(0, 0, 80, 28));
  addButton_->setBackgroundImage(UIImage::imageNamed("bath_btn_loss_nor"), UIControlState::Normal);
  addButton_->setBackgroundImage(UIImage::imageNamed("bath_btn_loss_pre"),
                                 UIControlState::Highlighted);
  addButton_->setAccessibilityIdentifier(kAddId);
  addButton_->addTarget(sharedSelf<CardLossListViewController>(),
                        &CardLossListViewController::showCardLoss, UIControlEvents::TouchUpInside);
  if (const auto& bar = navBar()) bar->setRightView(addButton_);

  const CGRect screen = UIScreen::mainScreen()->bounds();
  tableView_ = TLTableView::create(
      CGRectMake(0, kTopStripHeight, screen.width(), screen.height() - kTopStripHeight));
  tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                  UIViewAutoresizing::FlexibleHeight);
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(UIColor::clearColor());
  tableView_->setOpaque(false);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setScrollEnabled(true);
  tableView_->setCanRefreshable(true);
  tableView_->registerClass<BathCardLossCell>(BathCardLossCell::kIdentifier);
  // Weak because the screen owns the table: a strong reference back would form a cycle that keeps
  // both alive.
  tableView_->setDataSource(weakSelf<CardLossListViewController>());
  tableView_->setActionDelegate(weakSelf<CardLossListViewController>());
  tableView_->setAccessibilityIdentifier("cardLoss.list");
  view()->addSubview(tableView_);
}

void CardLossListViewController::viewDidAppear(bool animated) {
  TLSubViewController::viewDidAppear(animated);
  // The first appearance passes the test because no request object exists yet and the count is 0.
  // A list that stayed empty asks again on every return, with or without a new report.
  if (rowCount() == 0 || needRefresh_) tableView_->pullingDowntoRefresh();
}

std::size_t CardLossListViewController::rowCount() const {
  // Also 0 before the first loadData(), so callers of the count need no null check of their own.
  return cardLossDAO_ ? cardLossDAO_->dataArr().size() : 0;
}

void CardLossListViewController::loadData() {
  // Made once and kept: the callbacks recognise the request by its address, and its rows and
  // hasMore() have to last from one page to the next.
  if (!cardLossDAO_) {
    cardLossDAO_ = std::make_shared<CardLossDAO>();
    cardLossDAO_->setDelegate(weakSelf<CardLossListViewController>());
  }
  // These two calls in this order start the list over; later pages go through fetchMoreLosses()
  // without the reset.
  cardLossDAO_->reloadData();
  cardLossDAO_->fetchData();
}

void CardLossListViewController::showCardLoss() {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<ReportViewController>(), true);
  }
}

int CardLossListViewController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(rowCount());
}

std::shared_ptr<UITableViewCell> CardLossListViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<BathCardLossCell>(
      table.dequeueReusableCellWithIdentifier(BathCardLossCell::kIdentifier, path));
  // The table gets a plain, empty cell when the dequeued one is missing or of another type.
  if (!cell) return UIView::make<UITableViewCell>();
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  // A negative row becomes the index one past the last record instead of wrapping to a huge
  // unsigned number: with 3 records, row -1 asks for index 3, which no record has.
  const auto row = path.row() < 0 ? rowCount() : static_cast<std::size_t>(path.row());
  // Called for a null record too, since a reused cell may still hold the record of another row.
  cell->setEntity(cardLossDAO_ ? cardLossDAO_->recordAt(row) : nullptr);
  cell->setAccessibilityIdentifier("cardLoss.row." + std::to_string(path.row()));
  return cell;
}

std::optional<CGFloat> CardLossListViewController::heightForRowAtIndexPath(TLTableView&,
                                                                           const NSIndexPath&) {
  return rowCount() == 0 ? 0 : BathCardLossCell::kHeight;
}

void CardLossListViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) {
  const auto record = cardLossDAO_ && path.row() >= 0
                          ? cardLossDAO_->recordAt(static_cast<std::size_t>(path.row()))
                          : nullptr;
  auto navigation = navigationController();
  // Tested before the record is changed, so a tap that cannot open a detail leaves it as it was.
  if (!record || !navigation) return;
  std::vector<std::string> pictures;
  if (const auto& photo = record->verfiUrl(); photo && !photo->empty()) pictures.push_back(*photo);
  // The list is replaced, not extended: opening the same report twice still gives one picture, and
  // a report without a photo address gets an empty list. The record is the list's own object, so
  // the change stays on it after the detail closes.
  record->setImgUrls(std::move(pictures));
  auto detail = std::make_shared<CardLossDetailViewController>();
  detail->setModel(record);
  detail->setTitleBool(true);
  navigation->pushViewController(detail, true);
}

bool CardLossListViewController::tableViewRefresh(TLTableView&) {
  loadData();
  return true;
}

bool CardLossListViewController::tableViewFetchMoreData(TLTableView&) {
  // Without a request object no callback will come to end the table's loading, so it is ended
  // here.
  if (!cardLossDAO_) {
    tableView_->didFinishLoadData();
    return false;
  }
  cardLossDAO_->fetchMoreLosses();
  return true;
}

bool CardLossListViewController::showsEmptyViewForTesting() const {
  return vi_nullData && !vi_nullData->isHidden() && vi_nullData->superview();
}

void CardLossListViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // Replies are matched by address. A null cardLossDAO_ matches nothing, so the pointer can be
  // used below.
  if (&dao != cardLossDAO_.get()) return;
  tableView_->didFinishLoadData();
  tableView_->reloadData();
  tableView_->setHasMore(cardLossDAO_->hasMore());
  const bool empty = rowCount() == 0;
  if (empty) {
    tableView_->showPromptView(true, TLPromptTypeNoData);
  } else {
    tableView_->hidePromptView();
    // An earlier empty reply may have left this view in front of the table, where it would cover
    // the new rows. It may also not have been made yet, hence the check.
    if (vi_nullData) vi_nullData->setHidden(true);
  }
}

void CardLossListViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != cardLossDAO_.get()) return;
  // These three steps come before the early returns below: whatever the failure, the loading has
  // to end and the table has to drop rows that the request no longer holds.
  tableView_->didFinishLoadData();
  tableView_->reloadData();
  tableView_->setHasMore(cardLossDAO_->hasMore());
  if (lossFlag(userInfo, "Declined")) return;
  // A later page, refused, lost or empty, leaves the rows as they are.
  if (rowCount() > 0) return;
  if (lossFlag(userInfo, "NoData")) {
    tableView_->hidePromptView();
    lab_explain->setText(kEmptyText);
    btn_nil->setTitle(kEmptyButton, UIControlState::Normal);
    btn_nil->setHidden(false);
    // The empty reply can come more than once, so the former target goes first; otherwise targets
    // could pile up and one tap open several forms.
    btn_nil->removeTarget(this, UIControlEvents::TouchUpInside);
    btn_nil->addTarget(sharedSelf<CardLossListViewController>(),
                       &CardLossListViewController::showCardLoss, UIControlEvents::TouchUpInside);
    view()->bringSubviewToFront(vi_nullData);
    vi_nullData->setHidden(false);
    return;
  }
  // Hidden first, so that the empty-list view and the table's prompt do not show together. Without
  // a "NetError" flag the failure gets the general prompt.
  if (vi_nullData) vi_nullData->setHidden(true);
  tableView_->showPromptView(
      true, lossFlag(userInfo, "NetError") ? TLPromptTypeNetError : TLPromptTypeLoadFailed);
}
