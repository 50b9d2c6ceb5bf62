#include "campus/BusViewController.h"

#include <nlohmann/json.hpp>

#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLWebPageScreen.h"
#include "campus/BusCell.h"
#include "campus/BusDAO.h"
#include "campus/BusModel.h"
#include "campus/CampusRows.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"

BusViewController::BusViewController() = default;
BusViewController::~BusViewController() = default;

void BusViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  listView_ = TLTableView::create(
      CGRectMake(0, kTopStripHeight, screen.width(), screen.height() - kTopStripHeight));
  listView_->setBackgroundColor(UIColor::clearColor());
  listView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  listView_->registerClass<BusCell>(BusCell::kIdentifier);
  listView_->setDataSource(weakSelf<BusViewController>());
  listView_->setActionDelegate(weakSelf<BusViewController>());
  view()->addSubview(listView_);
}

void BusViewController::viewDidAppear(bool animated) {
  TLSubViewController::viewDidAppear(animated);
  if (noticeCount() == 0) listView_->pullingDowntoRefresh();
}

void BusViewController::loadData() {
  if (!busDAO_) {
    busDAO_ = std::make_shared<BusDAO>();
    busDAO_->setDelegate(weakSelf<BusViewController>());
  }
  busDAO_->reloadData();
  busDAO_->fetchData();
}

std::size_t BusViewController::noticeCount() const {
  return busDAO_ ? busDAO_->dataArr().size() : 0;
}

// --- the list ---

int BusViewController::numberOfSectionsInTableView(UITableView&) {
  return 1;
}

int BusViewController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(noticeCount());
}

std::shared_ptr<UITableViewCell> BusViewController::cellForRowAtIndexPath(UITableView& table,
                                                                          const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<BusCell>(
      table.dequeueReusableCellWithIdentifier(BusCell::kIdentifier, path));
  if (!cell) return cell;
  const auto count = noticeCount();
  const auto row = static_cast<std::size_t>(std::max(path.row(), 0));
  cell->setBackgroundColor(UIColor::clearColor());
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setIsFirstRow(path.row() == 0);
  cell->setIsLastRow(row + 1 == count);
  cell->setAccessibilityIdentifier("bus.row." + std::to_string(path.row()));
  if (path.row() >= 0 && row < count) {
    cell->setModel(std::dynamic_pointer_cast<BusModel>(busDAO_->dataArr()[row]));
  }
  return cell;
}

std::optional<CGFloat> BusViewController::heightForRowAtIndexPath(TLTableView&,
                                                                  const NSIndexPath&) {
  return BusCell::cellHeight();
}

void BusViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) {
  if (path.row() < 0 || static_cast<std::size_t>(path.row()) >= noticeCount()) return;
  const auto notice =
      std::dynamic_pointer_cast<BusModel>(busDAO_->dataArr()[static_cast<std::size_t>(path.row())]);
  auto screen = talvenor::makeScreen(talvenor::screen::kTLWebViewController);
  auto navigation = navigationController();
  auto* page = dynamic_cast<TLWebPageScreen*>(screen.get());
  if (!notice || !page || !navigation) {
    platform::log("cannot open the bus notice");
    return;
  }
  page->setWebUrl(notice->detailUrl().value_or(""));
  page->setHtmlString(notice->content().value_or(""));
  page->setHtmlStringTilte(kDetailTitle);
  page->setIsBusView(true);
  navigation->pushViewController(screen, true);
}

bool BusViewController::tableViewRefresh(TLTableView&) {
  loadData();
  return true;
}

bool BusViewController::tableViewFetchMoreData(TLTableView&) {
  if (!busDAO_) return false;
  busDAO_->fetchMoreData();
  return true;
}

// --- the request ---

void BusViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != busDAO_.get()) return;
  campus::listDidFinish(*listView_, noticeCount(), busDAO_->hasMore());
}

void BusViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != busDAO_.get()) return;
  campus::listDidFail(*listView_,
                      campus::promptTypeFor(userInfo, {{"NoData", TLPromptTypeNoData},
                                                       {"NetError", TLPromptTypeNetError}}));
}
