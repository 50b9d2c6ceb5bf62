/*
 * Fetches pages of courses and keeps them twice: as a flat list in dataArr() and on the
 * period-by-weekday grid. fetchData lays out an empty grid, sends the parameters and remembers the
 * call weakly. didFinishRequest then takes the finished courses from that call's reply record,
 * places them on the grid and appends them to the list.
 */
#include "schedule/ScheduleListDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"
#include "schedule/ScheduleItemModel.h"
#include "ui/TLRequestProgress.h"

ScheduleListDAO::ScheduleListDAO() = default;

std::vector<std::shared_ptr<ScheduleItemModel>> ScheduleListDAO::courses() const {
  std::vector<std::shared_ptr<ScheduleItemModel>> list;
  for (const auto& item : dataArr()) {
    // Items of another type are left out, so this list can be shorter than dataArr().
    if (auto course = std::dynamic_pointer_cast<ScheduleItemModel>(item)) list.push_back(course);
  }
  return list;
}

void ScheduleListDAO::initMySchedule() {
  myScheduleArr_.clear();
  for (std::size_t period = 0; period < kPeriods; ++period) {
    Slots row;
    // A separate record per slot is needed because the timetable writes weekday and period into
    // it; a shared one would carry the last slot's values everywhere.
    for (std::size_t day = 0; day < kWeekdays; ++day) row.push_back(ScheduleItemModel::model());
    myScheduleArr_.push_back(std::move(row));
  }
}

void ScheduleListDAO::reloadData() {
  TLPagedDAO::reloadData();
  // The grid has no rows from here until fetchData lays it out again.
  myScheduleArr_.clear();
}

nlohmann::json ScheduleListDAO::parameters() const {
  nlohmann::json params = {
      {"type", requestType_}, {"pageNum", currentPage()}, {"pageSize", pageSize()}};
  if (week_ >= 1) params["week"] = week_;
  if (section_ >= 1) params["section"] = section_;
  if (dayWeek_ >= 1) params["dayWeek"] = dayWeek_;
  if (gradeId_ >= 1) params["gradeId"] = gradeId_;
  if (scheduleName_) params["name"] = *scheduleName_;
  return params;
}

void ScheduleListDAO::fetchData() {
  setLoadingData(true);
  // The grid must have its rows before the reply arrives, since place() skips a period that has no
  // row.
  initMySchedule();
  const auto params = parameters();
  platform::log("paramsweeekk:" + platform::json::dump(params));
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetClassScheduleListFunctionId);
  setup->setParams(params);
  // A week's courses are hundreds: they are made as the reply is read, off
  // the main thread, and only placed on the grid here.
  setup->setReplyListMaker(kCourseListKey, [](const nlohmann::json& item) {
    return std::shared_ptr<NSObject>(ScheduleItemModel::modelWithDic(item));
  });
  courseSetup_ = setup;
  auto shown = showActivity(*this, *setup);
  network_->startWithSetup(setup,
                           removingThen(std::move(shown), weakSelf<ScheduleListDAO>(),
                                        &ScheduleListDAO::didFinishRequest),
                           [] {});
}

// Fills the cross product of periods and weekdays: section "0011" and dayWeek "101" give periods 2
// and 3 on days 0 and 2, four slots in all. Positions outside the grid are skipped.
void ScheduleListDAO::place(const std::shared_ptr<ScheduleItemModel>& course) {
  for (const auto period : course->sectionsArr()) {
    if (period < 0 || static_cast<std::size_t>(period) >= myScheduleArr_.size()) continue;
    auto& row = myScheduleArr_[static_cast<std::size_t>(period)];
    for (const auto day : course->dayWeeksArr()) {
      if (day < 0 || static_cast<std::size_t>(day) >= row.size()) continue;
      row[static_cast<std::size_t>(day)] = course;
    }
  }
}

void ScheduleListDAO::didFinishRequest(const nlohmann::json& reply,
                                       const std::optional<NSError>& error) {
  std::shared_ptr<Items> made;
  // When the call is already gone, made stays null and the reply is still passed on.
  if (auto setup = courseSetup_.lock()) made = setup->takeReplyRecord().take<Items>();
  readMadePage(reply, error, {.listKey = kCourseListKey}, std::move(made), [this](Items& courses) {
    dataArr().reserve(dataArr().size() + courses.size());
    for (auto& item : courses) {
      // Placing comes before the move, which leaves item null. The static cast relies on the maker
      // in fetchData, which builds nothing but ScheduleItemModel records.
      place(std::static_pointer_cast<ScheduleItemModel>(item));
      dataArr().push_back(std::move(item));
    }
  });
}
