/*
 * Runs a list of service groups and keeps each row in step with the home grid. The first
 * appearance starts a pull-down, which fills the request object's array from the built-in groups;
 * the rows are then read from that array. Whether a row offers the add button or the swipe to
 * delete is not stored: it is worked out from the user's saved home items whenever the list asks.
 * Adding and removing therefore change the saved items and then reload the list, while the array
 * of groups stays as it is.
 */
#include "app/home/FoundViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "account/TLHomePageItemModel.h"
#include "account/UserManager.h"
#include "account/UserManagerHomeItems.h"
#include "app/home/FoundDAO.h"
#include "app/home/GroupModel.h"
#include "app/home/HomeTopStrips.h"
#include "app/home/NoticeViewController.h"
#include "base/TLNavigationBar.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIScreen.h"
#include "ui/TLPromptView.h"
#include "ui/TLViewControllerTLPrompt.h"

namespace {

// Reads the saved items afresh on each call, so a change shows at the next reload with no cache to
// update. A group without a name counts as not on the grid: its row keeps the add button and
// cannot be swiped.
bool onHomeGrid(const GroupModel& group) {
  if (!group.name()) return false;
  const auto items = readHomePageItemList(*UserManager::sharedUserManager());
  return std::any_of(items.begin(), items.end(),
                     [&](const auto& item) { return item->itemName() == group.name(); });
}

}  // namespace

FoundViewController::FoundViewController() = default;
FoundViewController::~FoundViewController() = default;

void FoundViewController::viewDidLoad() {
  TLViewController::viewDidLoad();
  setupUI();
}

void FoundViewController::setupUI() {
  if (navBar_) navBar_->setLeftView(nullptr);
  // On a screen 667 points high the list is 591 high and runs from 25 to 616, which leaves 51
  // below it.
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat w = screen.width(), h = screen.height();
  // The list ends at the top of the 51-point tab bar.
  listView_ = TLTableView::create(CGRectMake(0, 25, w, h - 76));
  listView_->setDataSource(weakSelf<FoundViewController>());
  listView_->setActionDelegate(weakSelf<FoundViewController>());
  listView_->setBackgroundColor(UIColor::clearColor());
  listView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  listView_->registerClass<GroupCell>(GroupCell::kIdentifier);
  // The strips go in before the list, so the list lies above them where they overlap.
  talvenor::addHomeTopStrips(*view(), w);
  view()->addSubview(listView_);
}

// Pulls only while there are no groups, so coming back to the tab does not refresh again. The
// request object is made lazily, hence the null test before its array is read.
void FoundViewController::viewDidAppear(bool animated) {
  TLViewController::viewDidAppear(animated);
  if (!foundDAO_ || foundDAO_->dataArr().empty()) listView_->pullingDowntoRefresh();
}

// Creates the request object once. Later calls must keep the existing one, since its array is what
// the rows are read from.
void FoundViewController::makeDAO() {
  if (foundDAO_) return;
  foundDAO_ = std::make_shared<FoundDAO>();
  foundDAO_->setDelegate(weakSelf<FoundViewController>());
}

// Also serves every later pull-down. The built-in groups are appended only to an empty array, so
// refreshing again cannot duplicate them; it just ends the refresh and redraws the rows.
void FoundViewController::loadlocalData() {
  makeDAO();
  if (foundDAO_->dataArr().empty()) {
    for (auto& group : GroupModel::builtInGroups()) foundDAO_->dataArr().push_back(group);
  }
  listView_->didFinishLoadData();
  listView_->reloadData();
}

void FoundViewController::loadData() {
  makeDAO();
  foundDAO_->reloadData();
  foundDAO_->fetchData();
}

bool FoundViewController::checkCanAdd(const GroupModel& group) const {
  return !onHomeGrid(group);
}

bool FoundViewController::checkCanDelete(const GroupModel& group) const {
  return onHomeGrid(group);
}

// Gives null for a negative row, a row past the end, or a list not yet filled, so callers test the
// result instead of the range. The sign is checked before the cast, because a negative row would
// become a huge unsigned index.
std::shared_ptr<GroupModel> FoundViewController::groupAt(int row) const {
  if (!foundDAO_ || row < 0 || static_cast<std::size_t>(row) >= foundDAO_->dataArr().size()) {
    return nullptr;
  }
  return std::dynamic_pointer_cast<GroupModel>(foundDAO_->dataArr()[static_cast<std::size_t>(row)]);
}

// --- the list ---

int FoundViewController::numberOfSectionsInTableView(UITableView&) {
  return foundDAO_ && !foundDAO_->dataArr().empty() ? 1 : 0;
}

int FoundViewController::numberOfRowsInSection(UITableView&, int) {
  return foundDAO_ ? static_cast<int>(foundDAO_->dataArr().size()) : 0;
}

std::shared_ptr<UITableViewCell> FoundViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<GroupCell>(
      table.dequeueReusableCellWithIdentifier(GroupCell::kIdentifier, path));
  const auto group = groupAt(path.row());
  if (!cell || !group) return cell;
  cell->setDelegate(weakSelf<FoundViewController>());
  cell->setIsFirstRow(path.row() == 0);
  // With nine groups, row 8 is the last, as 8 + 1 equals the row count.
  cell->setIsLastRow(path.row() + 1 == numberOfRowsInSection(table, 0));
  cell->setModel(group);
  // This one flag decides both states of the row: the cell draws its delete hint exactly when the
  // button is hidden.
  cell->addBtn()->setHidden(!checkCanAdd(*group));
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  const std::string name = group->name().value_or("");
  cell->setAccessibilityIdentifier("found.row." + name);
  cell->addBtn()->setAccessibilityIdentifier("found.add." + name);
  return cell;
}

// Only a row whose group is on the grid can be swiped, the same test that hides its add button.
bool FoundViewController::canEditRowAtIndexPath(UITableView&, const NSIndexPath& path) {
  const auto group = groupAt(path.row());
  return group && checkCanDelete(*group);
}

std::optional<UITableViewCellEditingStyle> FoundViewController::editingStyleForRowAtIndexPath(
    TLTableView&, const NSIndexPath&) {
  return UITableViewCellEditingStyle::Delete;
}

std::optional<std::string> FoundViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(
    TLTableView&, const NSIndexPath&) {
  return std::string(kDeleteTitle);
}

// Removes nothing yet. It closes the swiped row and asks for confirmation; the removal happens in
// the sheet's callback.
void FoundViewController::commitEditingStyle(UITableView&, UITableViewCellEditingStyle style,
                                             const NSIndexPath& path) {
  listView_->setEditing(false, true);
  if (style != UITableViewCellEditingStyle::Delete) return;
  auto sheet = UIView::make<UIActionSheet>(kSheetTitle, weakSelf<FoundViewController>(),
                                           kSheetCancel, kSheetRemove, std::vector<std::string>{});
  // The sheet carries the row number in its tag, which is how the callback finds the group again.
  sheet->setTag(path.row());
  sheet->showInView(view());
}

// Goes by the button's title, not its index, so cancelling or any other button leaves the grid
// alone. The row from the tag is looked up with a range check, and a missing group removes
// nothing.
void FoundViewController::clickedButtonAtIndex(UIActionSheet& sheet, int buttonIndex) {
  if (sheet.buttonTitleAtIndex(buttonIndex) != kSheetRemove) return;
  if (const auto group = groupAt(sheet.tag())) {
    auto item = TLHomePageItemModel::itemWith(group->name(), group->groupId(), group->imgUrl(),
                                              std::string(kRemovedPlaceholder));
    deleteItemToHomePage(*UserManager::sharedUserManager(), item);
  }
  // The group keeps its row; the reload brings back its add button in place of the hint.
  listView_->didFinishLoadData();
  listView_->reloadData();
}

std::optional<CGFloat> FoundViewController::heightForRowAtIndexPath(TLTableView&,
                                                                    const NSIndexPath&) {
  return GroupCell::cellHeight();
}

bool FoundViewController::tableViewRefresh(TLTableView&) {
  loadlocalData();
  return true;
}

// The entry is saved with the group's bundled placeholder image and no image address. Saving must
// come before the reload, because the rows read the saved items to decide whether to hide the
// button.
void FoundViewController::addBtnTapped(const std::shared_ptr<GroupModel>& group) {
  if (!group) return;
  auto item = TLHomePageItemModel::itemWith(group->name(), group->groupId(), std::nullopt,
                                            group->placeHolderImg());
  addItemToHomePage(*UserManager::sharedUserManager(), item);
  listView_->reloadData();
  ::showLoadedSuccessView(*this, std::string(kAddedText));
}

// --- the server's list ---

void FoundViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  // Replies from any other request object are ignored, as the callback does not say which list it
  // belongs to except by identity.
  if (&dao != foundDAO_.get()) return;
  listView_->didFinishLoadData();
  listView_->reloadData();
  listView_->setHasMore(foundDAO_->hasMore());
  listView_->showPromptView(foundDAO_->dataArr().empty(), TLPromptTypeNoData);
}

void FoundViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != foundDAO_.get()) return;
  listView_->didFinishLoadData();
  listView_->reloadData();
  listView_->showPromptView(true, promptTypeForFailure(userInfo));
}
