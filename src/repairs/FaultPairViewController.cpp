/*
 * Shows a list of repairs beneath an advertisement and leads from it to the form and the detail
 * screen. viewDidLoad builds the views and asks for the advertisement; each appearance starts a
 * refresh of the table, whose callback leads to loadData and the repairs request. Both requests
 * report to this object, so didFinishDAO and didFailDAO compare the sender's address to tell them
 * apart. The rows are read straight from the repairs request's dataArr(), so the table is reloaded
 * after each of its answers to match it.
 */
#include "repairs/FaultPairViewController.h"

#include <nlohmann/json.hpp>

#include "advice/EAdviceModel.h"
#include "advice/GetAdviceListDAO.h"
#include "base/TLBrand.h"
#include "base/TLNavigationBar.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "repairs/FaultPairDAO.h"
#include "repairs/FaultPairDetailViewController.h"
#include "repairs/FaultPairModel.h"
#include "repairs/FaultPairSubmitViewController.h"
#include "repairs/NewFaultPairCell.h"
#include "ui/TLPromptView.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {}  // namespace

FaultPairViewController::~FaultPairViewController() = default;

void FaultPairViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  if (const auto& strip = realTopView()) strip->setBackgroundColor(talvenor::brandYellow());
  setTitle(kTitle);

  addButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  addButton_->setFrame(CGRectMake(0, 0, 80, 28));
  addButton_->setBackgroundImage(UIImage::imageNamed("baoxiu_btn_add_nor"), UIControlState::Normal);
  addButton_->setBackgroundImage(UIImage::imageNamed("baoxiu_btn_add_pre"),
                                 UIControlState::Highlighted);
  addButton_->setTitleColor(colorWithHex("#888888"), UIControlState::Normal);
  addButton_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
  addButton_->setAccessibilityIdentifier(kAddId);
  addButton_->addTarget(sharedSelf<FaultPairViewController>(), &FaultPairViewController::showPair,
                        UIControlEvents::TouchUpInside);
  if (const auto& bar = navBar()) bar->setRightView(addButton_);

  const CGRect screen = UIScreen::mainScreen()->bounds();
  imgAd_ = UIView::make<UIImageView>(
      CGRectMake(0, realTopView()->frame().maxY(), screen.width(), kAdvertHeight));
  view()->addSubview(imgAd_);

  // The height leaves out the top strip and the 50 points of the advertisement, so the table ends
  // at the screen's bottom if the top view ends at kTopStripHeight.
  tableView_ = TLTableView::create(CGRectMake(0, imgAd_->frame().maxY(), screen.width(),
                                              screen.height() - kTopStripHeight - kAdvertHeight));
  tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                  UIViewAutoresizing::FlexibleHeight);
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(UIColor::clearColor());
  tableView_->setOpaque(false);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setScrollEnabled(true);
  tableView_->setCanRefreshable(true);
  tableView_->setDataSource(weakSelf<FaultPairViewController>());
  tableView_->setActionDelegate(weakSelf<FaultPairViewController>());
  tableView_->registerClass<NewFaultPairCell>(NewFaultPairCell::kIdentifier);
  view()->addSubview(tableView_);

  // Asked last because the answers use imgAd_ and tableView_, which must exist by then.
  infoDao_ = std::make_shared<GetAdviceListDAO>();
  infoDao_->setDelegate(weakSelf<FaultPairViewController>());
  infoDao_->setCodeString(kAdvertCode);
  infoDao_->getAdviceList();
}

void FaultPairViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  if (tableView_) tableView_->pullingDowntoRefresh();
}

void FaultPairViewController::loadData() {
  // Made on first use and then kept. Until then the table sees no rows and load-more returns
  // false.
  if (!faultPairDAO_) {
    faultPairDAO_ = std::make_shared<FaultPairDAO>();
    faultPairDAO_->setDelegate(weakSelf<FaultPairViewController>());
  }
  // Hides the empty-list view while the new request runs; the answer decides whether it comes
  // back.
  if (vi_nullData) vi_nullData->setHidden(true);
  faultPairDAO_->reloadData();
  faultPairDAO_->fetchData();
}

bool FaultPairViewController::tableViewRefresh(TLTableView&) {
  loadData();
  return true;
}

bool FaultPairViewController::tableViewFetchMoreData(TLTableView&) {
  if (!faultPairDAO_) return false;
  faultPairDAO_->fetchMoreData();
  return true;
}

int FaultPairViewController::numberOfRowsInSection(UITableView&, int) {
  return faultPairDAO_ ? static_cast<int>(faultPairDAO_->dataArr().size()) : 0;
}

// Fills a row both for display and for measuring in heightForRowAtIndexPath, so the height is
// worked out from the same content that is shown. A cell of another class is left alone, and
// without a request object setEntity gets a null record, which it draws as blanks.
void FaultPairViewController::configureCell(UITableViewCell& cell, const NSIndexPath& indexPath) {
  if (auto* row = dynamic_cast<NewFaultPairCell*>(&cell)) {
    row->setEntity(faultPairDAO_
                       ? faultPairDAO_->recordAt(static_cast<std::size_t>(indexPath.row()))
                       : nullptr);
  }
}

std::shared_ptr<UITableViewCell> FaultPairViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& indexPath) {
  auto cell = table.dequeueReusableCellWithIdentifier(NewFaultPairCell::kIdentifier, indexPath);
  // The table needs a cell object in any case, so an empty one is returned when none can be
  // dequeued.
  if (!cell) return UIView::make<UITableViewCell>();
  configureCell(*cell, indexPath);
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  return cell;
}

std::optional<CGFloat> FaultPairViewController::heightForRowAtIndexPath(
    TLTableView& table, const NSIndexPath& indexPath) {
  // With no records the height is 0, and no cell is filled just to be measured.
  if (!faultPairDAO_ || faultPairDAO_->dataArr().empty()) return 0;
  return table.heightForCellWithIdentifier(
      NewFaultPairCell::kIdentifier, indexPath,
      [this, indexPath](UITableViewCell& cell) { configureCell(cell, indexPath); });
}

void FaultPairViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& indexPath) {
  auto record =
      faultPairDAO_ ? faultPairDAO_->recordAt(static_cast<std::size_t>(indexPath.row())) : nullptr;
  auto navigation = navigationController();
  // Without a record or a navigation controller the tap does nothing, so the detail screen is
  // never pushed without a model.
  if (!record || !navigation) return;
  auto detail = std::make_shared<FaultPairDetailViewController>();
  detail->setModel(record);
  navigation->pushViewController(detail, true);
}

// Serves both the add button and the button of the empty list. The form gets this object as its
// delegate through a weak reference, so it does not keep the list alive.
void FaultPairViewController::showPair() {
  auto navigation = navigationController();
  if (!navigation) return;
  auto form = std::make_shared<FaultPairSubmitViewController>();
  form->setDelegate(weakSelf<FaultPairViewController>());
  navigation->pushViewController(form, true);
}

void FaultPairViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao == faultPairDAO_.get()) {
    tableView_->didFinishLoadData();
    tableView_->reloadData();
    tableView_->setHasMore(faultPairDAO_->hasMore());
    const bool empty = faultPairDAO_->dataArr().empty();
    if (empty) {
      tableView_->showPromptView(true, TLPromptTypeNoData);
    } else {
      tableView_->hidePromptView();
    }
    if (vi_nullData) vi_nullData->setHidden(!empty);
  } else if (&dao == infoDao_.get()) {
    const auto& items = infoDao_->dataArr();
    // Only the first item is used, and its adviceText serves as the image's address. The cast
    // gives null for an item of another type, and the image view then stays as it was.
    const auto advert = items.empty() ? nullptr : std::dynamic_pointer_cast<EAdviceModel>(items[0]);
    if (advert && advert->adviceText()) setImageWithURL(*imgAd_, *advert->adviceText());
  }
}

void FaultPairViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao == faultPairDAO_.get()) {
    tableView_->didFinishLoadData();
    tableView_->reloadData();
    // Both flags together mean there are no repairs at all. NoData alone means a later page was
    // empty: with 20 rows loaded and nothing after them, the rows stay and only load-more is
    // switched off. Without NoData the request itself failed, and NetError just picks the prompt.
    if (failureFlag(userInfo, "NoData") && failureFlag(userInfo, "IsEmpty")) {
      view()->bringSubviewToFront(vi_nullData);
      lab_explain->setText(kEmptyText);
      btn_nil->setTitle(kEmptyButton, UIControlState::Normal);
      // Taken off before it is added again, so repeated empty answers do not pile up registrations
      // that would each open a form.
      btn_nil->removeTarget(this, UIControlEvents::TouchUpInside);
      btn_nil->addTarget(sharedSelf<FaultPairViewController>(), &FaultPairViewController::showPair,
                         UIControlEvents::TouchUpInside);
      vi_nullData->setHidden(false);
    } else if (failureFlag(userInfo, "NoData")) {
      // A further page came back empty: the rows stay.
      tableView_->setHasMore(false);
    } else {
      tableView_->showPromptView(
          true, failureFlag(userInfo, "NetError") ? TLPromptTypeNetError : TLPromptTypeLoadFailed);
    }
  } else if (&dao == infoDao_.get()) {
    // No advertisement: the list takes its place for the screen's life.
    imgAd_->removeFromSuperview();
    // Moves the table up to the strip and gives it the advertisement's 50 points.
    const CGRect screen = UIScreen::mainScreen()->bounds();
    tableView_->setFrame(
        CGRectMake(0, kTopStripHeight, screen.width(), screen.height() - kTopStripHeight));
  }
}
