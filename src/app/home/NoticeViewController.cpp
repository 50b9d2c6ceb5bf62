/*
 * Runs a refreshable list of notices and opens the chosen one in the web page screen. The table
 * drives the loading: appearing with no notices starts its pull-down, a refresh arrives in
 * tableViewRefresh() and a further page in tableViewFetchMoreData(). Both use one data-access
 * object, whose array also supplies the rows, and its finish or fail report ends the table's
 * loading state and reloads them. That object is made by the first load, so whatever may run
 * earlier has to allow for its absence.
 */
#include "app/home/NoticeViewController.h"

#include <nlohmann/json.hpp>

#include "app/home/NoticeCell.h"
#include "app/home/NoticeDAO.h"
#include "app/home/NoticeModel.h"
#include "base/TLScreenFactory.h"
#include "base/TLScreenNames.h"
#include "base/screens/TLWebPageScreen.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLPromptView.h"

NoticeViewController::NoticeViewController() = default;
NoticeViewController::~NoticeViewController() = default;

void NoticeViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setupUI();
}

void NoticeViewController::setupUI() {
  setTitle(kTitle);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  // The table starts kTopStripHeight down and is shorter by the same amount, so its bottom edge
  // meets the bottom of the screen.
  tableView_ = TLTableView::create(
      CGRectMake(0, kTopStripHeight, screen.width(), screen.height() - kTopStripHeight));
  tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  tableView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth |
                                  UIViewAutoresizing::FlexibleHeight);
  tableView_->setBackgroundColor(UIColor::clearColor());
  tableView_->setOpaque(false);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setCanRefreshable(true);
  tableView_->setScrollEnabled(true);
  // The identifier must be the one cellForRowAtIndexPath() dequeues with, and the class has to be
  // registered before the table asks for a row.
  tableView_->registerClass<NoticeCell>(NoticeCell::kIdentifier);
  // Both references back to the screen are weak, since the screen owns the table and strong ones
  // would keep the two alive together.
  tableView_->setDataSource(weakSelf<NoticeViewController>());
  tableView_->setActionDelegate(weakSelf<NoticeViewController>());
  view()->addSubview(tableView_);
}

void NoticeViewController::viewDidAppear(bool animated) {
  TLSubViewController::viewDidAppear(animated);
  // The count is tested at every appearance, so returning to a list that is still empty tries the
  // load again, while a filled list is not fetched anew.
  if (noticeCount() == 0) tableView_->pullingDowntoRefresh();
}

void NoticeViewController::loadData() {
  if (!noticeDAO_) {
    noticeDAO_ = std::make_shared<NoticeDAO>();
    noticeDAO_->setDelegate(weakSelf<NoticeViewController>());
  }
  noticeDAO_->reloadData();
  noticeDAO_->fetchData();
}

std::size_t NoticeViewController::noticeCount() const {
  return noticeDAO_ ? noticeDAO_->dataArr().size() : 0;
}

// --- the list ---

int NoticeViewController::numberOfSectionsInTableView(UITableView&) {
  return noticeCount() > 0 ? 1 : 0;
}

int NoticeViewController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(noticeCount());
}

std::shared_ptr<UITableViewCell> NoticeViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<NoticeCell>(
      table.dequeueReusableCellWithIdentifier(NoticeCell::kIdentifier, path));
  const auto count = noticeCount();
  // A row outside the array gets its cell back unfilled instead of reading past the end; the sign
  // is tested first because the cast would turn a negative row into a huge index.
  if (!cell || path.row() < 0 || static_cast<std::size_t>(path.row()) >= count) return cell;
  cell->setBackgroundColor(UIColor::clearColor());
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setIsFirstRow(path.row() == 0);
  // With 10 notices, row 9 is the last, as 9 + 1 equals 10. Once a further page is in, the reload
  // asks again and row 9 loses its full-width line.
  cell->setIsLastRow(static_cast<std::size_t>(path.row()) + 1 == count);
  cell->setAccessibilityIdentifier("notice.row." + std::to_string(path.row()));
  cell->setModel(std::dynamic_pointer_cast<NoticeModel>(
      noticeDAO_->dataArr()[static_cast<std::size_t>(path.row())]));
  return cell;
}

std::optional<CGFloat> NoticeViewController::heightForRowAtIndexPath(TLTableView&,
                                                                     const NSIndexPath&) {
  return kRowHeight;
}

void NoticeViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) {
  if (path.row() < 0 || static_cast<std::size_t>(path.row()) >= noticeCount()) return;
  const auto notice = std::dynamic_pointer_cast<NoticeModel>(
      noticeDAO_->dataArr()[static_cast<std::size_t>(path.row())]);
  auto screen = talvenor::makeScreen(talvenor::screen::kTLWebViewController);
  auto navigation = navigationController();
  if (!notice || !screen || !navigation) {
    platform::log("cannot open the notice");
    return;
  }
  // The factory returns a general screen, so the address and HTML are set only if it is a
  // TLWebPageScreen; any other screen is pushed without them. Absent texts are passed as empty
  // strings.
  if (auto* page = dynamic_cast<TLWebPageScreen*>(screen.get())) {
    page->setWebUrl(notice->detailUrl().value_or(""));
    page->setHtmlString(notice->content().value_or(""));
    page->setHtmlStringTilte(kDetailTitle);
  }
  navigation->pushViewController(screen, true);
}

bool NoticeViewController::tableViewRefresh(TLTableView&) {
  // Before the first load there is no object yet: that load runs as the first.
  if (noticeDAO_) noticeDAO_->setRefresh(NoticeDAO::kRefreshReload);
  loadData();
  return true;
}

bool NoticeViewController::tableViewFetchMoreData(TLTableView&) {
  // A further page continues an earlier load, so with no object yet no request is sent.
  if (!noticeDAO_) return false;
  noticeDAO_->setRefresh(NoticeDAO::kRefreshMore);
  noticeDAO_->fetchMoreData();
  return true;
}

// --- the request ---

void NoticeViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != noticeDAO_.get()) return;
  tableView_->didFinishLoadData();
  tableView_->reloadData();
  // This is updated on success only; didFailDAO() leaves the table's earlier setting in place.
  tableView_->setHasMore(noticeDAO_->hasMore());
  tableView_->showPromptView(noticeCount() == 0, TLPromptTypeNoData);
}

void NoticeViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != noticeDAO_.get()) return;
  tableView_->didFinishLoadData();
  tableView_->reloadData();
  // The prompt is requested whatever the count, even if earlier notices are still held, and the
  // failure information decides its type.
  tableView_->showPromptView(true, promptTypeForFailure(userInfo));
}
