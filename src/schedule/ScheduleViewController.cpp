#include "schedule/ScheduleViewController.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextPreparation.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "schedule/DayModel.h"
#include "schedule/ScheduleDetailViewController.h"
#include "schedule/ScheduleItemModel.h"
#include "schedule/ScheduleListDAO.h"
#include "schedule/ScheduleListViewController.h"
#include "schedule/ScheduleTermModel.h"
#include "schedule/SchoolTermDAO.h"
#include "schedule/UserManagerSchedule.h"

namespace {

constexpr CGFloat kTop = 65;
constexpr CGFloat kHeadHeight = 80;
constexpr CGFloat kChooserTop = 95;

UserManager& manager() {
  return *UserManager::sharedUserManager();
}

std::string weekTitle(std::int64_t week) {
  return "第" + std::to_string(week) + "周";
}

// The timetable only ever hides the list's prompt: the grid answers either
// way. A prompt never made stays unmade: building one only to hide it (its
// text and reload button measured in the week's pass) costs more than a row
// of the grid.
void hideNoDataPrompt(TLTableView& list) {
  if (list.promptView()) return list.showPromptView(false, TLPromptTypeNoData);
  list.hidePromptView();
}

}  // namespace

ScheduleViewController::ScheduleViewController() = default;
ScheduleViewController::~ScheduleViewController() = default;

void ScheduleViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // The blocks' names are the screen's only text at their size: its faces
  // are looked up while the week is fetched, not when it is first drawn.
  platform::prepareFontForLayout(*UIFont::systemFontOfSize(CurriculumView::kCaptionFontSize));
  setupUI();
  currentWeek_ = readCurrentWeek(manager());
  if (currentWeek_ == 0) {
    saveCurrentWeek(manager(), 1);
    currentWeek_ = 1;
  }
  currentTerm_ = readCurrentTerm(manager());
  if (currentTerm_ == 0) saveCurrentTerm(manager(), 0);
  loadTermData();
}

void ScheduleViewController::setupUI() {
  setTitle(kTitle);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat w = screen.width(), h = screen.height();
  scheduleHeadView_ = UIView::make<ScheduleHeadView>(CGRect{{0, kTop}, {w, kHeadHeight}});
  scheduleHeadView_->setDelegate(weakSelf<ScheduleViewController>());
  view()->addSubview(scheduleHeadView_);

  listView_ = TLTableView::create(CGRect{{0, kTop + kHeadHeight}, {w, h - kTop - kHeadHeight}},
                                  UITableViewStyle::Plain);
  listView_->setBackgroundColor(UIColor::clearColor());
  listView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  listView_->setCanShowFooterTip(false);
  listView_->setDataSource(weakSelf<ScheduleViewController>());
  listView_->setActionDelegate(weakSelf<ScheduleViewController>());
  view()->addSubview(listView_);
}

void ScheduleViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  if (scheduleHeadView_) {
    scheduleHeadView_->weekBtn()->setTitle(weekTitle(currentWeek_), UIControlState::Normal);
  }
  if (canRefreshSchedule(manager())) {
    saveNeedRefreshSchedule(manager(), false);
    const bool loaded = scheduleListDAO_ && scheduleListDAO_->week() >= 1;
    loadData(loaded ? scheduleListDAO_->week() : currentWeek_);
  }
}

std::shared_ptr<ScheduleTermModel> ScheduleViewController::storedTerm() const {
  return scheduleTermDAO_ ? scheduleTermDAO_->termAtIndex(readCurrentTerm(manager())) : nullptr;
}

void ScheduleViewController::loadTermData() {
  if (!scheduleTermDAO_) {
    scheduleTermDAO_ = std::make_shared<SchoolTermDAO>();
    scheduleTermDAO_->setDelegate(weakSelf<ScheduleViewController>());
  }
  if (scheduleTermDAO_->dataArr().empty()) return scheduleTermDAO_->getClassSchoolTerm();
  if (auto term = scheduleTermDAO_->termAtIndex(currentTerm_); term && weekView_) {
    weekView_->setModel(term);
    weekView_->reloadData();
  }
}

void ScheduleViewController::loadData(std::int64_t week) {
  // A week read but not shown yet gives way to the one asked for now.
  ++weekPreparing_;
  weekShowing_ = false;
  removeScheduleViewFromSelf();
  if (!scheduleListDAO_) {
    scheduleListDAO_ = std::make_shared<ScheduleListDAO>();
    scheduleListDAO_->setDelegate(weakSelf<ScheduleViewController>());
  }
  scheduleListDAO_->setRequestType(ScheduleListDAO::kTimetableType);
  scheduleListDAO_->setWeek(week);
  platform::log("current:" + std::to_string(week));
  currentTerm_ = readCurrentTerm(manager());
  if (auto term = scheduleTermDAO_ ? scheduleTermDAO_->termAtIndex(currentTerm_) : nullptr) {
    scheduleListDAO_->setGradeId(term->termId());
  }
  scheduleListDAO_->reloadData();
  scheduleListDAO_->fetchData();
}

void ScheduleViewController::showWeekDates() {
  const auto term = storedTerm();
  if (!term) return;
  const auto& groups = term->weekModelArr();
  if (currentWeek_ >= 1 && static_cast<std::size_t>(currentWeek_) <= groups.size()) {
    scheduleHeadView_->refreshData(groups[static_cast<std::size_t>(currentWeek_ - 1)]);
  }
}

void ScheduleViewController::updateTableData() {
  listView_->reloadData();
}

void ScheduleViewController::removeScheduleViewFromSelf() {
  for (const auto& block : blocks_) block->removeFromSuperview();
  blocks_.clear();
}

// Which of `courses` get a block: a course with a weekday and a period,
// unless a later course's block covers it whole. Blocks are the same width
// and stack in order, so a later opaque block at the same weekday and first
// period, at least as tall, hides an earlier one: a busy week's hundreds of
// courses stack up on the grid's 84 slots, and only the few dozen that show
// are made and drawn.
static std::vector<bool> coursesThatShow(
    const std::vector<std::shared_ptr<ScheduleItemModel>>& courses) {
  std::vector<bool> shows(courses.size(), false);
  // By weekday and first period, the tallest opaque block above so far.
  std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> tallestAbove;
  for (std::size_t i = courses.size(); i-- > 0;) {
    const auto& course = *courses[i];
    if (course.dayWeeksArr().empty() || course.sectionsArr().empty()) continue;
    const auto slot = std::make_pair(course.dayWeeksArr().front(), course.sectionsArr().front());
    const std::size_t periods = course.sectionsArr().size();
    auto& tallest = tallestAbove[slot];
    if (tallest >= periods) continue;
    shows[i] = true;
    const auto& color = course.userColor();
    if (color && color->alpha() >= 1) tallest = periods;
  }
  return shows;
}

// The names of the courses that get a block, each once.
static std::vector<std::string> captionsThatShow(
    const std::vector<std::shared_ptr<ScheduleItemModel>>& courses) {
  const auto shows = coursesThatShow(courses);
  std::set<std::string> names;
  for (std::size_t i = 0; i < courses.size(); ++i) {
    if (shows[i]) names.insert(courses[i]->name().value_or(""));
  }
  return {names.begin(), names.end()};
}

// How a block's name is laid out: wrapped in the block's width, as its label
// draws it (no line limit).
static platform::TextLayout::Options captionOptions() {
  platform::TextLayout::Options options;
  options.width = CurriculumView::captionWidth();
  options.lineBreakMode = NSLineBreakMode::ByWordWrapping;
  return options;
}

void ScheduleViewController::addScheduleList() {
  removeScheduleViewFromSelf();
  auto made = readyBlocksFor_ == weekPreparing_ && !readyBlocks_.empty() ? std::move(readyBlocks_)
                                                                         : makeBlocks();
  readyBlocks_.clear();
  for (auto& block : made) {
    listView_->addSubview(block);
    blocks_.push_back(std::move(block));
  }
}

std::vector<std::shared_ptr<CurriculumView>> ScheduleViewController::makeBlocks() {
  std::vector<std::shared_ptr<CurriculumView>> made;
  const float column = static_cast<float>(UIScreen::mainScreen()->bounds().width() / 8);
  const auto& courses = scheduleListDAO_->courses();
  const auto shows = coursesThatShow(courses);
  for (std::size_t i = 0; i < courses.size(); ++i) {
    if (!shows[i]) continue;
    const auto& course = courses[i];
    auto block = UIView::make<CurriculumView>();
    block->setDelegate(weakSelf<ScheduleViewController>());
    block->setModel(course);
    block->setIsSingleCUrriculum(false);
    block->setSectionNumebr(static_cast<std::int64_t>(course->sectionsArr().size()));
    block->setTitle(course->name().value_or(""));
    const float x = static_cast<float>(course->dayWeeksArr().front() + 1) * column;
    const float y =
        static_cast<float>(course->sectionsArr().front()) * CurriculumView::kPeriodHeight;
    block->drawWithPoisition({x, y}, course->userColor());
    made.push_back(std::move(block));
  }
  return made;
}

// --- reports ---

void ScheduleViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (scheduleTermDAO_ && &dao == scheduleTermDAO_.get()) {
    const auto term = storedTerm();
    if (!term) return;
    if (weekView_) {
      weekView_->setModel(term);
      weekView_->reloadData();
    }
    const auto groups = term->weekModelArr().size();
    if (groups == 0) return;
    if (currentWeek_ >= 1 && static_cast<std::size_t>(currentWeek_) <= groups) {
      showWeekDates();
      loadData(currentWeek_);
    }
    return;
  }
  if (!scheduleListDAO_ || &dao != scheduleListDAO_.get()) return;
  // Blocks made for a reply that another reply followed show nothing: the
  // later reply's are made again, ahead as well, unless a turn that makes
  // them is still to come.
  readyBlocks_.clear();
  if (weekShowing_ && gridMadeFor_ == weekPreparing_) {
    gridMadeFor_ = 0;
    postGridStep();
  }
  if (!weekShowing_) {
    postGridStep();
    // A later reply to the same request, while this one's names are being
    // prepared, is shown by that same showing: it reads the list's courses.
    weekShowing_ = true;
    platform::prepareTextsForDrawing(
        captionsThatShow(scheduleListDAO_->courses()),
        *UIFont::systemFontOfSize(CurriculumView::kCaptionFontSize), captionOptions(),
        UIScreen::mainScreen()->scale(),
        platform::weakBind(weakSelf<ScheduleViewController>(),
                           &ScheduleViewController::showPreparedWeek, weekPreparing_));
  }
}

void ScheduleViewController::showPreparedWeek(std::uint64_t preparation) {
  // A week asked for since (or the same one asked again) has its own.
  if (preparation != weekPreparing_ || !weekShowing_) return;
  // The grid's last turn shows it, in a turn of its own.
  if (gridMadeFor_ != preparation) {
    namesPreparedFor_ = preparation;
    return;
  }
  showLoadedWeek();
}

void ScheduleViewController::showLoadedWeek() {
  weekShowing_ = false;
  if (!scheduleListDAO_) return;
  listView_->didFinishLoadData();
  listView_->reloadData();
  addScheduleList();
  listView_->setHasMore(scheduleListDAO_->hasMore());
  hideNoDataPrompt(*listView_);
  showWeekDates();
}

void ScheduleViewController::postGridStep() {
  platform::RunLoop::main().post(platform::weakBind(
      weakSelf<ScheduleViewController>(), &ScheduleViewController::makeGridAhead, weekPreparing_));
}

void ScheduleViewController::makeGridAhead(std::uint64_t preparation) {
  if (preparation != weekPreparing_ || !weekShowing_ || !scheduleListDAO_) return;
  if (makeRowAhead()) return postGridStep();
  readyBlocks_ = makeBlocks();
  readyBlocksFor_ = preparation;
  gridMadeFor_ = preparation;
  if (namesPreparedFor_ == preparation) {
    platform::RunLoop::main().post(platform::weakBind(weakSelf<ScheduleViewController>(),
                                                      &ScheduleViewController::showPreparedWeek,
                                                      preparation));
  }
}

// Making a row builds its 32 slot buttons, and its first layout measures
// the period numbers: for a first week, as much again as the rest of the
// pass that shows it. They are made and laid out for the week read while
// its names are prepared, one a turn, only as many as the list shows; the
// list binds them again when it takes them.
bool ScheduleViewController::makeRowAhead() {
  if (rowsMadeAhead_ || !scheduleListDAO_ || !listView_) return false;
  const auto rows = static_cast<std::size_t>(scheduleListDAO_->myScheduleArr().size() / 2);
  const auto fit = static_cast<std::size_t>(
      std::ceil(listView_->bounds().height() / ScheduleCell::cellHeight()) + 1);
  const std::size_t count = std::min(rows, fit);
  if (rowsAhead_ >= count) {
    rowsMadeAhead_ = true;
    return false;
  }
  const CGRect frame{{0, 0}, {listView_->bounds().width(), ScheduleCell::cellHeight()}};
  // Taken from the back: the list's first row gets the last one made.
  const std::size_t row = count - 1 - rowsAhead_++;
  auto cell = UIView::make<ScheduleCell>(UITableViewCellStyle::Default, ScheduleCell::kIdentifier);
  cell->setDelegate(weakSelf<ScheduleViewController>());
  cell->setFrame(frame);
  bindRow(*cell, row);
  cell->layoutIfNeeded();
  spareRows_.push_back({std::move(cell), curSelectedDayWeek_, curSelectedSection_});
  return true;
}

bool ScheduleViewController::isBoundTo(const SpareRow& spare, std::size_t row) const {
  const auto& grid = scheduleListDAO_->myScheduleArr();
  const auto first = row * 2;
  return first + 1 < grid.size() &&
         spare.cell->modelIndex() == static_cast<std::int64_t>(first) + 1 &&
         spare.cell->cell1Arr() == grid[first] && spare.cell->cell2Arr() == grid[first + 1] &&
         spare.selectedDayWeek == curSelectedDayWeek_ &&
         spare.selectedSection == curSelectedSection_;
}

void ScheduleViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (!scheduleListDAO_ || &dao != scheduleListDAO_.get()) return;
  listView_->didFinishLoadData();
  listView_->reloadData();
  hideNoDataPrompt(*listView_);
  showWeekDates();
}

void ScheduleViewController::changeCurrentWeek() {
  if (!weekView_) {
    const CGRect screen = UIScreen::mainScreen()->bounds();
    const CGFloat w = screen.width();
    weekView_ =
        UIView::make<ScheduleWeekView>(CGRect{{0, kChooserTop}, {w, screen.height() - kTop - 30}});
    weekView_->setBackgroundColor(UIColor::clearColor());
    weekView_->listView()->setBackgroundColor(UIColor::clearColor());
    weekView_->listView()->setFrame({{(w - 200) / 2, 0}, {200, 300}});
    weekView_->setDelegate(weakSelf<ScheduleViewController>());
  }
  if (weekView_->superview()) {
    scheduleHeadView_->weekBtn()->setSelected(false);
    weekView_->removeFromSuperview();
    return;
  }
  scheduleHeadView_->weekBtn()->setSelected(true);
  view()->addSubview(weekView_);
  loadTermData();
}

void ScheduleViewController::selectCurrentWeek(std::int64_t index) {
  auto& button = *scheduleHeadView_->weekBtn();
  button.setSelected(false);
  button.setTitle(weekTitle(index + 1), UIControlState::Normal);
  saveCurrentWeek(manager(), index + 1);
  currentWeek_ = readCurrentWeek(manager());
  loadData(currentWeek_);
}

void ScheduleViewController::cancelSelect() {
  scheduleHeadView_->weekBtn()->setSelected(false);
}

void ScheduleViewController::scheduleCellTapped(const std::shared_ptr<ScheduleItemModel>& slot) {
  if (!slot) return;
  if (slot->schoolId() >= 1) return pushDetail(slot);
  showScheduleSetting(slot);
}

void ScheduleViewController::refreshCellData(const nlohmann::json& info) {
  const auto read = [&info](const char* key) {
    const auto* value = platform::json::find(info, key);
    return value ? platform::json::integerValue(*value) : 0;
  };
  curSelectedDayWeek_ = read("curDayWeek");
  curSelectedSection_ = read("curSection");
  NSTimer::scheduledTimerWithTimeInterval(
      kSlotReloadDelay, false,
      platform::weakBind(weakSelf<ScheduleViewController>(),
                         &ScheduleViewController::updateTableData));
}

void ScheduleViewController::pushToScheduleDetail(
    const std::shared_ptr<ScheduleItemModel>& course) {
  if (course && course->schoolId() >= 1) pushDetail(course);
}

void ScheduleViewController::pushDetail(const std::shared_ptr<ScheduleItemModel>& course) {
  auto detail = std::make_shared<ScheduleDetailViewController>();
  detail->setModel(course);
  if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

void ScheduleViewController::showScheduleSetting(const std::shared_ptr<ScheduleItemModel>& slot) {
  auto list = ScheduleListViewController::initWithModel(slot);
  if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

// --- the list ---

int ScheduleViewController::numberOfRowsInSection(UITableView&, int) {
  return scheduleListDAO_ ? static_cast<int>(scheduleListDAO_->myScheduleArr().size() / 2) : 0;
}

std::shared_ptr<UITableViewCell> ScheduleViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ScheduleCell>(
      table.dequeueReusableCellWithIdentifier(ScheduleCell::kIdentifier));
  if (!cell && !spareRows_.empty()) {
    const auto spare = std::move(spareRows_.back());
    spareRows_.pop_back();
    cell = spare.cell;
    // Bound ahead to this row of this grid: binding it again in the pass
    // that shows the week would only repeat it.
    if (isBoundTo(spare, static_cast<std::size_t>(path.row()))) return cell;
  }
  if (!cell) {
    cell = UIView::make<ScheduleCell>(UITableViewCellStyle::Default, ScheduleCell::kIdentifier);
    cell->setDelegate(weakSelf<ScheduleViewController>());
  }
  bindRow(*cell, static_cast<std::size_t>(path.row()));
  return cell;
}

void ScheduleViewController::bindRow(ScheduleCell& cell, std::size_t row) {
  const auto& grid = scheduleListDAO_->myScheduleArr();
  const auto first = row * 2;
  if (first + 1 >= grid.size()) return;
  cell.setCell1Arr(grid[first]);
  cell.setCell2Arr(grid[first + 1]);
  cell.initDataWithArr(grid[first], grid[first + 1], static_cast<std::int64_t>(first));
  cell.checkIfCanAdd(curSelectedDayWeek_, curSelectedSection_);
  cell.setSelectionStyle(UITableViewCellSelectionStyle::None);
}

std::optional<CGFloat> ScheduleViewController::heightForRowAtIndexPath(TLTableView&,
                                                                       const NSIndexPath&) {
  return ScheduleCell::cellHeight();
}

void ScheduleViewController::didSelectRowAtIndexPath(TLTableView&, const NSIndexPath& path) {
  platform::log("schedule row " + std::to_string(path.row()));
}

bool ScheduleViewController::tableViewRefresh(TLTableView&) {
  loadData(currentWeek_);
  return true;
}
