/*
 * Shows one building's rooms for the day and tab chosen in the head view, which scrolls as the
 * table's header. Appearing, stepping the day and refreshing all go through loadData, which passes
 * school, building and date to the request object; its callbacks then update the table. A tab
 * change only redraws from the lists already held. loadData reads the head view unchecked, so
 * viewDidLoad must have run before it.
 */
#include "campus/RoomDetailViewController.h"

#include <nlohmann/json.hpp>

#include "account/SchoolModel.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "campus/CampusRows.h"
#include "campus/IdleRoomCell.h"
#include "campus/IdleRoomModel.h"
#include "campus/RoomDAO.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIScreen.h"
#include "ui/UIColorQorvCategory.h"

namespace {

std::shared_ptr<IdleRoomModel> rowOf(const TLBaseDAO::Items* list, int row) {
  // The null result covers a missing list and an index outside it; the cast below adds a row of
  // another type. Callers therefore test only the pointer.
  if (!list || row < 0 || static_cast<std::size_t>(row) >= list->size()) return nullptr;
  return std::dynamic_pointer_cast<IdleRoomModel>((*list)[static_cast<std::size_t>(row)]);
}

}  // namespace

RoomDetailViewController::RoomDetailViewController() = default;
RoomDetailViewController::~RoomDetailViewController() = default;

void RoomDetailViewController::setModel(const std::shared_ptr<RoomModel>& model) {
  if (model) model_ = model;
}

void RoomDetailViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  // The head places its buttons and tabs from its bounds in setUp, so it is made with the full
  // screen width from the start.
  headView_ = UIView::make<RoomHeadView>(CGRectMake(0, 0, screen.width(), RoomHeadView::kHeight));
  headView_->setBackgroundColor(colorWithHex("#f3f5f7"));
  headView_->setDelegate(weakSelf<RoomDetailViewController>());
  tableView_ = campus::makeListView(false);
  tableView_->registerClass<IdleRoomCell>(IdleRoomCell::kIdentifier);
  tableView_->setDataSource(weakSelf<RoomDetailViewController>());
  tableView_->setActionDelegate(weakSelf<RoomDetailViewController>());
  view()->addSubview(tableView_);
  tableView_->setTableHeaderView(headView_);
}

void RoomDetailViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  loadData();
}

void RoomDetailViewController::loadData() {
  // The request object is made once and reused, since it remembers the date asked last; a new one
  // per load could not tell a late reply from the current one.
  if (!roomDAO_) {
    roomDAO_ = std::make_shared<RoomDAO>();
    roomDAO_->setDelegate(weakSelf<RoomDetailViewController>());
  }
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (!user) return;
  roomDAO_->setSchoolId(user->schoolId());
  roomDAO_->setBuildingId(model_ ? model_->dId() : 0);
  // The head fills selectedDate in its own setUp, so even the first load has a date to send.
  roomDAO_->setDate(headView_->selectedDate());
  roomDAO_->reloadData();
  roomDAO_->fetchData();
}

std::shared_ptr<IdleRoomModel> RoomDetailViewController::rowOfSelectedTab(int row) const {
  // The tab is looked up at each call, so the same row number gives another room as soon as the
  // selected index changes.
  return roomDAO_ ? rowOf(roomDAO_->listOfTab(headView_->selectedIndex()), row) : nullptr;
}

std::size_t RoomDetailViewController::selectedTabCount() const {
  const auto* list = roomDAO_ ? roomDAO_->listOfTab(headView_->selectedIndex()) : nullptr;
  return list ? list->size() : 0;
}

// --- the list ---

int RoomDetailViewController::numberOfSectionsInTableView(UITableView&) {
  return 1;
}

int RoomDetailViewController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(selectedTabCount());
}

std::shared_ptr<UITableViewCell> RoomDetailViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<IdleRoomCell>(
      table.dequeueReusableCellWithIdentifier(IdleRoomCell::kIdentifier, path));
  if (!cell) return cell;
  cell->setBackgroundColor(UIColor::clearColor());
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  // The table may ask for a row it counted before the list was emptied; setModel is then skipped.
  if (auto row = rowOfSelectedTab(path.row())) cell->setModel(row);
  return cell;
}

std::optional<CGFloat> RoomDetailViewController::heightForRowAtIndexPath(TLTableView&,
                                                                         const NSIndexPath& path) {
  // The morning list sets every tab's heights (a complete reply gives the
  // same rows to all three); it is empty while a load runs.
  const auto morning = roomDAO_ ? rowOf(&roomDAO_->dataArr(), path.row()) : nullptr;
  // With the morning list empty, a row still held by another tab gets height 0 instead of an index
  // past the end.
  return morning ? IdleRoomCell::cellHeight(*morning) : 0;
}

bool RoomDetailViewController::tableViewRefresh(TLTableView&) {
  loadData();
  return true;
}

bool RoomDetailViewController::tableViewFetchMoreData(TLTableView&) {
  // Before the first load there is no request object, hence nothing to continue.
  if (!roomDAO_) return false;
  roomDAO_->fetchMoreData();
  return true;
}

// --- the head ---

void RoomDetailViewController::didSegmentedViewTapped() {
  tableView_->reloadData();
}

void RoomDetailViewController::changeDate(const std::string&) {
  // The date argument can go unused because the head updates selectedDate before this call, and
  // loadData reads it from there.
  loadData();
}

// --- the request ---

void RoomDetailViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != roomDAO_.get()) return;
  // The count is that of the selected tab, not of the whole reply: if times and statuses cover
  // only four periods, the afternoon tab reports 0 while the morning has rows.
  campus::listDidFinish(*tableView_, selectedTabCount(), roomDAO_->hasMore());
}

void RoomDetailViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != roomDAO_.get()) return;
  // A reply whose code is not "0" fails with null user info, so it matches neither key and gets
  // the fallback prompt.
  campus::listDidFail(*tableView_,
                      campus::promptTypeFor(userInfo, {{"NoData", TLPromptTypeNoData},
                                                       {"NetError", TLPromptTypeNetError}}));
}
