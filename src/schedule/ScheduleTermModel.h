// ScheduleTermModel: one school term of the "getClassSchoolTerm" reply, with
// its length in weeks and its week list. Week n of the term (from 1) is
// group n − 1 of weekModelArr(): the days from the day after startTime up to
// endTime, grouped so that every group ends on a Sunday; days after the last
// Sunday belong to no week, and when the day after startTime is a Sunday the
// first group holds eight days (that Sunday and the following week).
//
// Days are stepped and counted in calendar days of the device's calendar, so
// a daylight-saving change inside the term neither repeats a date nor loses a
// week. weeks() is the number of days from startTime to endTime divided by 7,
// rounded up; 0 when endTime is not after startTime or a date does not read
// as "yyyy-MM-dd".
//
// Ownership: shared (modelWithDic()); held by the term request and the
// screens. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"
#include "platform/foundation/NSDate.h"

class DayModel;

class ScheduleTermModel : public TLModelOf<ScheduleTermModel> {
 public:
  using Text = std::optional<std::string>;
  using WeekGroup = std::vector<std::shared_ptr<DayModel>>;

  std::int64_t schoolId() const { return schoolId_; }
  // "id": sent as "gradeId".
  std::int64_t termId() const { return termId_; }
  std::int64_t weeks() const;
  const Text& termName() const { return termName_; }
  const Text& startTime() const { return startTime_; }
  const Text& endTime() const { return endTime_; }
  // Made when first asked, as weeks() is read then: a long term list is
  // read without reading every term's dates or making its days; only the
  // terms chosen need them.
  const std::vector<WeekGroup>& weekModelArr() const;

  void setDataWithDic(const nlohmann::json& dic) override;

 private:
  // Reads the dates and counts the days, once.
  void readWeeks() const;

  std::int64_t schoolId_ = 0;
  std::int64_t termId_ = 0;
  mutable std::int64_t weeks_ = 0;
  Text termName_, startTime_, endTime_;
  // What the week list is made from: the start day and the days counted.
  mutable std::optional<NSDate> start_;
  mutable std::int64_t days_ = 0;
  mutable bool weeksRead_ = false;
  mutable bool weeksBuilt_ = false;
  mutable std::vector<WeekGroup> weekModelArr_;
};
