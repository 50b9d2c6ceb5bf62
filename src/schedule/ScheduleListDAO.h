// ScheduleListDAO: the course list ("getClassScheduleList") in its two uses:
// the user's own week (requestType 2, the timetable) and the courses of a
// slot with filters and a name search (requestType 1, the course list).
// Every fetch also rebuilds the timetable grid, myScheduleArr(): 12 periods
// of 7 weekdays (Monday first), each slot its own free record until a
// course of the page meets there; a course sits in every slot it meets (one
// record, shared), and of two courses in one slot the later one wins.
//
// Filters go out only when 1 or more; "name" goes out whenever a search text
// is set, the empty text included. reloadData() cancels a load under way and
// keeps the listed courses until the next reply, which replaces them
// whatever its outcome. Reports: finish with no information; fail with
// {"NetError": true} for a transport error, no information for a refused
// first page, {"NoData": true, "IsEmpty": …} for a reply without courses. A
// refused further page steps the page back and tells nobody. The courses
// are made where the reply is read, on a worker (see TLNetwork); the grid
// is filled on the main thread when the reply is reported.
//
// Ownership: shared (std::make_shared), owned by its screen, its delegate
// (held weakly); cancels its request manager when it goes away. Thread: main.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLPagedDAO.h"

class ScheduleItemModel;
class TLRequestSetup;

inline constexpr const char* kGetClassScheduleListFunctionId = "getClassScheduleList";

class ScheduleListDAO : public TLPagedDAO {
 public:
  static constexpr std::int64_t kCourseListType = 1;
  static constexpr std::int64_t kTimetableType = 2;
  static constexpr std::size_t kPeriods = 12;
  static constexpr std::size_t kWeekdays = 7;
  // Where a reply holds its courses.
  static constexpr const char* kCourseListKey = "classScheduleItems";

  using Slots = std::vector<std::shared_ptr<ScheduleItemModel>>;
  using Grid = std::vector<Slots>;

  ScheduleListDAO();

  std::int64_t requestType() const { return requestType_; }
  void setRequestType(std::int64_t type) { requestType_ = type; }
  std::int64_t week() const { return week_; }
  void setWeek(std::int64_t week) { week_ = week; }
  std::int64_t section() const { return section_; }
  void setSection(std::int64_t section) { section_ = section; }
  std::int64_t dayWeek() const { return dayWeek_; }
  void setDayWeek(std::int64_t dayWeek) { dayWeek_ = dayWeek; }
  std::int64_t gradeId() const { return gradeId_; }
  void setGradeId(std::int64_t gradeId) { gradeId_ = gradeId; }
  const std::optional<std::string>& scheduleName() const { return scheduleName_; }
  void setScheduleName(std::optional<std::string> name) { scheduleName_ = std::move(name); }

  const Grid& myScheduleArr() const { return myScheduleArr_; }
  // The courses of the pages loaded, in reply order.
  std::vector<std::shared_ptr<ScheduleItemModel>> courses() const;

  // 12 lists of 7 new free slots.
  void initMySchedule();
  void reloadData() override;
  void fetchData() override;

  // The parameters the next fetch sends.
  nlohmann::json parameters() const;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);
  void place(const std::shared_ptr<ScheduleItemModel>& course);

  std::int64_t requestType_ = 0;
  std::int64_t week_ = 0;
  std::int64_t section_ = 0;
  std::int64_t dayWeek_ = 0;
  std::int64_t gradeId_ = 0;
  std::optional<std::string> scheduleName_;
  Grid myScheduleArr_;
  // The call whose reply brings its courses made (its reply record).
  std::weak_ptr<TLRequestSetup> courseSetup_;
};
