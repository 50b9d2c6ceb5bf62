/*
 * Runs the course selection screen: it gathers filters from the slot, the header and the stored
 * settings, fetches the courses and sends joins and quits. Loading the terms comes first; their
 * reply sets the header's term and then starts the course request, which reads its grade from that
 * header. One object receives the reports of the four requests, so didFinishDAO and didFailDAO
 * tell them apart by address. Joining, quitting, searching and choosing a term all lead back to
 * loadData, which starts again at page 1.
 */
#include "schedule/ScheduleListViewController.h"

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "platform/foundation/JSONValue.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "schedule/CancelScheduleDAO.h"
#include "schedule/ScheduleDetailViewController.h"
#include "schedule/ScheduleItemModel.h"
#include "schedule/ScheduleListDAO.h"
#include "schedule/ScheduleTermModel.h"
#include "schedule/SchoolTermDAO.h"
#include "schedule/SelectScheduleDAO.h"
#include "schedule/UserManagerSchedule.h"
#include "ui/TLPromptView.h"
#include "ui/TLViewControllerTLPrompt.h"

namespace {

// The header takes 65 to 142, and the list starts right below it.
constexpr CGFloat kTop = 65;
constexpr CGFloat kHeadHeight = 77;

UserManager& manager() {
  return *UserManager::sharedUserManager();
}

}  // namespace

std::shared_ptr<ScheduleListViewController> ScheduleListViewController::initWithModel(
    std::shared_ptr<ScheduleItemModel> slot) {
  auto screen = std::make_shared<ScheduleListViewController>();
  // The slot is kept as a shared record, not copied, so loadData reads its weekday and period
  // afresh at each load.
  screen->model_ = std::move(slot);
  return screen;
}

ScheduleListViewController::ScheduleListViewController() = default;
ScheduleListViewController::~ScheduleListViewController() = default;

void ScheduleListViewController::viewDidLoad() {
  TLSubViewController::viewDidLoad();
  // The views must exist before any request: loadData reads the term from the header, and the
  // reports write to the list.
  setupUI();
  loadTermData();
}

void ScheduleListViewController::setupUI() {
  setTitle(kTitle);
  const CGRect screen = UIScreen::mainScreen()->bounds();
  const CGFloat w = screen.width(), h = screen.height();
  scheduleHeadView_ = UIView::make<ScheduleListHeadView>(CGRect{{0, kTop}, {w, kHeadHeight}});
  scheduleHeadView_->setDelegate(weakSelf<ScheduleListViewController>());
  view()->addSubview(scheduleHeadView_);
  listView_ = TLTableView::create(CGRect{{0, kTop + kHeadHeight}, {w, h - kTop - kHeadHeight}},
                                  UITableViewStyle::Plain);
  listView_->setDataSource(weakSelf<ScheduleListViewController>());
  listView_->setActionDelegate(weakSelf<ScheduleListViewController>());
  listView_->setBackgroundColor(UIColor::clearColor());
  listView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  view()->addSubview(listView_);
}

void ScheduleListViewController::viewWillAppear(bool animated) {
  TLSubViewController::viewWillAppear(animated);
  if (canRefreshScheduleList(manager())) {
    // The mark is cleared before the load starts, so one mark leads to one load here, whatever the
    // outcome.
    saveNeedRefreshScheduleList(manager(), false);
    loadData();
  }
}

void ScheduleListViewController::loadTermData() {
  if (!scheduleTermDAO_) {
    scheduleTermDAO_ = std::make_shared<SchoolTermDAO>();
    scheduleTermDAO_->setDelegate(weakSelf<ScheduleListViewController>());
  }
  // Terms already held are not asked for again. While there are none, opening the chooser comes
  // through here and tries once more.
  if (scheduleTermDAO_->dataArr().empty()) scheduleTermDAO_->getClassSchoolTerm();
}

// Sets the filters on the one reused request and asks for page 1. A filter whose source has no
// value is not touched, so the request keeps the value it had. Needs the header from setupUI.
void ScheduleListViewController::loadData() {
  if (!scheduleListDAO_) {
    scheduleListDAO_ = std::make_shared<ScheduleListDAO>();
    scheduleListDAO_->setDelegate(weakSelf<ScheduleListViewController>());
  }
  auto& dao = *scheduleListDAO_;
  dao.setRequestType(ScheduleListDAO::kCourseListType);
  // Before the terms arrive the header has no term, and no grade is set from it.
  if (const auto& term = scheduleHeadView_->model(); term && term->termId() >= 1) {
    dao.setGradeId(term->termId());
  }
  if (model_ && model_->selectedDayWeek() >= 1) dao.setDayWeek(model_->selectedDayWeek());
  dao.setWeek(readCurrentWeek(manager()));
  if (model_ && model_->section()) {
    // The slot holds its period as text, so it is wrapped as a JSON string and read as a number:
    // "3" becomes 3.
    dao.setSection(platform::json::integerValue(nlohmann::json(*model_->section())));
  }
  // A name already on the request wins; the stored search text fills in when that name is absent
  // or empty.
  if (!dao.scheduleName() || dao.scheduleName()->empty()) {
    dao.setScheduleName(readScheduleSearchKey(manager()));
  }
  // reloadData has to come before fetchData: it cancels a load under way and empties the grid,
  // which would undo a fetch just started.
  dao.reloadData();
  dao.fetchData();
}

void ScheduleListViewController::showTerms() {
  const auto terms = scheduleTermDAO_->terms();
  // The stored term is an index into the term list. When no term is found there, the header keeps
  // the one it shows.
  if (auto term = scheduleTermDAO_->termAtIndex(readCurrentTerm(manager()))) {
    scheduleHeadView_->setModel(term);
  }
  // The chooser is made on its first opening, so a term reply may come before it exists; the
  // header is already updated by then.
  if (!weekView_) return;
  weekView_->setDataArr(terms);
  weekView_->setUseWeeks(false);
  weekView_->reloadData();
}

// --- the list ---

int ScheduleListViewController::numberOfRowsInSection(UITableView&, int) {
  return scheduleListDAO_ ? static_cast<int>(scheduleListDAO_->dataArr().size()) : 0;
}

std::shared_ptr<UITableViewCell> ScheduleListViewController::cellForRowAtIndexPath(
    UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<ScheduleItemCell>(
      table.dequeueReusableCellWithIdentifier(ScheduleItemCell::kIdentifier));
  if (!cell) {
    cell = UIView::make<ScheduleItemCell>(UITableViewCellStyle::Default,
                                          ScheduleItemCell::kIdentifier);
    // Set once when the cell is made; a reused cell keeps its delegate.
    cell->setDelegate(weakSelf<ScheduleListViewController>());
  }
  // The request exists whenever there are rows, because numberOfRowsInSection gives 0 without it.
  const auto courses = scheduleListDAO_->courses();
  const auto row = static_cast<std::size_t>(path.row());
  // The row count comes from dataArr() but the rows come from courses(), which may be shorter, so
  // the index is checked.
  if (row >= courses.size()) return cell;
  // With a single course, both the first and the last mark are true.
  cell->setIsFirtRow(row == 0);
  cell->setIsLastRow(row + 1 == courses.size());
  cell->setModel(courses[row]);
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setBackgroundColor(UIColor::clearColor());
  return cell;
}

std::optional<CGFloat> ScheduleListViewController::heightForRowAtIndexPath(TLTableView&,
                                                                           const NSIndexPath&) {
  return ScheduleItemCell::cellHeight();
}

void ScheduleListViewController::didSelectRowAtIndexPath(TLTableView& table,
                                                         const NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  const auto courses = scheduleListDAO_ ? scheduleListDAO_->courses()
                                        : std::vector<std::shared_ptr<ScheduleItemModel>>{};
  const auto row = static_cast<std::size_t>(path.row());
  if (row >= courses.size()) return;
  auto detail = std::make_shared<ScheduleDetailViewController>();
  // The detail screen gets the same record as the row, not a copy.
  detail->setModel(courses[row]);
  if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

bool ScheduleListViewController::tableViewRefresh(TLTableView&) {
  loadData();
  return true;
}

bool ScheduleListViewController::tableViewFetchMoreData(TLTableView&) {
  // Without a first load there is no page to continue from.
  if (!scheduleListDAO_) return false;
  scheduleListDAO_->fetchMoreData();
  return true;
}

// --- reports ---

bool ScheduleListViewController::isChoice(const TLBaseDAO& dao) const {
  // True for the join or the quit request, compared by address. Both are made on first use, so
  // either may still be null.
  return (selectedDAO_ && &dao == selectedDAO_.get()) || (cancelDAO_ && &dao == cancelDAO_.get());
}

void ScheduleListViewController::didFinishDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (scheduleListDAO_ && &dao == scheduleListDAO_.get()) {
    // The loading state ends before the rows are read again; hasMore and the empty prompt then
    // follow from the page just added.
    listView_->didFinishLoadData();
    listView_->reloadData();
    listView_->setHasMore(scheduleListDAO_->hasMore());
    listView_->showPromptView(scheduleListDAO_->dataArr().empty(), TLPromptTypeNoData);
    return;
  }
  if (isChoice(dao)) {
    // The flags only mark the work. This list is fetched again when the success box is dismissed,
    // and its own flag stays set until viewWillAppear clears it.
    saveNeedRefreshSchedule(manager(), true);
    saveNeedRefreshScheduleList(manager(), true);
    const bool joined = selectedDAO_ && &dao == selectedDAO_.get();
    ::showLoadedSuccessView(*this, std::string(joined ? kJoinedText : kQuitText));
    return;
  }
  if (scheduleTermDAO_ && &dao == scheduleTermDAO_.get()) {
    // showTerms must run before loadData: it gives the header its term, whose id becomes the grade
    // filter of the course request.
    showTerms();
    loadData();
    saveNeedRefreshSchedule(manager(), true);
    saveNeedRefreshScheduleList(manager(), true);
  }
}

void ScheduleListViewController::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (scheduleListDAO_ && &dao == scheduleListDAO_.get()) {
    listView_->didFinishLoadData();
    listView_->reloadData();
    // The prompt is shown even when courses are still listed, and its kind is chosen from the
    // failure's information.
    listView_->showPromptView(true, promptTypeForFailure(userInfo));
    return;
  }
  if (isChoice(dao)) {
    const bool joining = selectedDAO_ && &dao == selectedDAO_.get();
    ::showLoadedFailedView(*this, std::string(joining ? kJoinFailedText : kQuitFailedText));
  }
}

// One action serves both directions: a joined course is quit, another is joined. The record's
// selectStatus is not changed here, so the row shows the new state once a fresh list arrives.
void ScheduleListViewController::addSchedule(const std::shared_ptr<ScheduleItemModel>& course) {
  if (!course) return;
  if (course->selectStatus() != 0) {
    if (!cancelDAO_) {
      cancelDAO_ = std::make_shared<CancelScheduleDAO>();
      cancelDAO_->setDelegate(weakSelf<ScheduleListViewController>());
    }
    cancelDAO_->setScheduleId(course->itemId());
    cancelDAO_->cancelSchedule();
    return;
  }
  if (!selectedDAO_) {
    selectedDAO_ = std::make_shared<SelectScheduleDAO>();
    selectedDAO_->setDelegate(weakSelf<ScheduleListViewController>());
  }
  selectedDAO_->setScheduleId(course->itemId());
  selectedDAO_->selectSchedule();
}

void ScheduleListViewController::selectWeeksInSchedule() {
  if (!weekView_) {
    const CGRect screen = UIScreen::mainScreen()->bounds();
    const CGFloat w = screen.width();
    weekView_ =
        UIView::make<ScheduleWeekView>(CGRect{{0, kTop + 70}, {w, screen.height() - kTop - 30}});
    weekView_->setBackgroundColor(UIColor::clearColor());
    weekView_->listView()->setBackgroundColor(UIColor::clearColor());
    // The term list is 180 wide and ends 10 points from the right edge, under the header's button.
    weekView_->listView()->setFrame({{w - 190, 0}, {180, 300}});
    weekView_->setDelegate(weakSelf<ScheduleListViewController>());
  }
  // The button works as a switch: a chooser on screen is taken off and kept for the next opening.
  if (weekView_->superview()) {
    weekView_->removeFromSuperview();
    return;
  }
  view()->addSubview(weekView_);
  loadTermData();
  // Terms already held fill the chooser at once. Otherwise loadTermData has just asked for them,
  // and didFinishDAO calls showTerms when they arrive.
  if (!scheduleTermDAO_->dataArr().empty()) showTerms();
}

void ScheduleListViewController::selectCurrentWeek(std::int64_t index) {
  if (auto term = scheduleTermDAO_ ? scheduleTermDAO_->termAtIndex(index) : nullptr) {
    // The header is set before loadData, which takes the grade from it; the stored index lets a
    // later showTerms find the same term.
    scheduleHeadView_->setModel(term);
  }
  saveCurrentTerm(manager(), index);
  loadData();
}

void ScheduleListViewController::searchScheduleListByKey(const std::string& text) {
  // Before the first load there is no request to hold the text; loadData then makes one and uses
  // the stored search text.
  if (scheduleListDAO_) scheduleListDAO_->setScheduleName(text);
  loadData();
}

void ScheduleListViewController::searchScheduleKayClear() {
  // Dropping the name makes loadData read the stored key, which the header has just emptied.
  if (scheduleListDAO_) scheduleListDAO_->setScheduleName(std::nullopt);
  loadData();
}

void ScheduleListViewController::dismissLoadedSuccessView() {
  loadData();
}

void ScheduleListViewController::dismissLoadedFailedView() {
  // A failed join or quit also fetches the list again, so the next tap decides by the status in
  // the latest reply.
  loadData();
}
