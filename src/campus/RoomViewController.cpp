#include "campus/RoomViewController.h"

#include <nlohmann/json.hpp>

#include "account/SchoolModel.h"
#include "account/UserManager.h"
#include "account/UserModel.h"
#include "campus/CampusRows.h"
#include "campus/DistrictDAO.h"
#include "campus/RoomCell.h"
#include "campus/RoomDetailViewController.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UINavigationController.h"

RoomViewController::RoomViewController() = default;
RoomViewController::~RoomViewController() = default;

void RoomViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  setTitle(kTitle);
  tableView_ = campus::makeListView(true);
  tableView_->registerClass<RoomCell>(RoomCell::kIdentifier);
  tableView_->setDataSource(weakSelf<RoomViewController>());
  tableView_->setActionDelegate(weakSelf<RoomViewController>());
  view()->addSubview(tableView_);
}

void RoomViewController::viewDidAppear(bool animated) {
  TLSubViewController::viewDidAppear(animated);
  if (buildingCount() == 0) tableView_->pullingDowntoRefresh();
}

void RoomViewController::loadData() {
  if (!schoolInfoDAO_) {
    schoolInfoDAO_ = std::make_shared<DistrictDAO>();
    schoolInfoDAO_->setDelegate(weakSelf<RoomViewController>());
  }
  const auto user = UserManager::sharedUserManager()->currentLoginUser();
  if (!user) {
    // Nothing to ask for: the refresh must still end, or its spinner would
    // turn for ever; the retry of the load-failed prompt tries again.
    campus::listDidFail(*tableView_, TLPromptTypeLoadFailed);
    return;
  }
  schoolInfoDAO_->reloadData();
  schoolInfoDAO_->setSchoolId(user->schoolId());
  schoolInfoDAO_->setPaySubmit(kLocation);
  schoolInfoDAO_->fetchData();
}

std::size_t RoomViewController::buildingCount() const {
  return schoolInfoDAO_ ? schoolInfoDAO_->dataArr().size() : 0;
}

// --- the list ---

int RoomViewController::numberOfSectionsInTableView(UITableView&) {
  return 1;
}

int RoomViewController::numberOfRowsInSection(UITableView&, int) {
  return static_cast<int>(buildingCount());
}

std::shared_ptr<UITableViewCell> RoomViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<RoomCell>(
      table.dequeueReusableCellWithIdentifier(RoomCell::kIdentifier, path));
  if (!cell) return cell;
  const auto count = buildingCount();
  const auto row = static_cast<std::size_t>(std::max(path.row(), 0));
  cell->setBackgroundColor(UIColor::clearColor());
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setIsFirtRow(path.row() == 0);
  cell->setIsLastRow(row + 1 == count);
  cell->setAccessibilityIdentifier("room.building." + std::to_string(path.row()));
  if (path.row() >= 0 && row < count) {
    cell->setModel(std::dynamic_pointer_cast<RoomModel>(schoolInfoDAO_->dataArr()[row]));
  }
  return cell;
}

std::optional<CGFloat> RoomViewController::heightForRowAtIndexPath(TLTableView&,
                                                                   const NSIndexPath& path) {
  const bool held = path.row() >= 0 && static_cast<std::size_t>(path.row()) < buildingCount();
  return held ? RoomCell::cellHeight() : 0;
}

void RoomViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) {
  // A refresh empties the list before its reply while the old rows still
  // show: such a row has no building any more.
  if (path.row() < 0 || static_cast<std::size_t>(path.row()) >= buildingCount()) return;
  const auto building = std::dynamic_pointer_cast<RoomModel>(
      schoolInfoDAO_->dataArr()[static_cast<std::size_t>(path.row())]);
  auto navigation = navigationController();
  if (!building || !navigation) return;
  auto day = std::make_shared<RoomDetailViewController>();
  day->setModel(building);
  navigation->pushViewController(day, true);
}

bool RoomViewController::tableViewRefresh(TLTableView&) {
  loadData();
  return true;
}

bool RoomViewController::tableViewFetchMoreData(TLTableView&) {
  if (!schoolInfoDAO_) return false;
  schoolInfoDAO_->fetchMoreData();
  return true;
}

// --- the request ---

void RoomViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != schoolInfoDAO_.get()) return;
  campus::listDidFinish(*tableView_, buildingCount(), schoolInfoDAO_->hasMore());
}

void RoomViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != schoolInfoDAO_.get()) return;
  campus::listDidFail(*tableView_,
                      campus::promptTypeFor(userInfo, {{"errorCode", TLPromptTypeNotOpenYet},
                                                       {"NetError", TLPromptTypeNetError}}));
}
