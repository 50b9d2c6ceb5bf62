// ScheduleItemModel: one course of a schedule reply, or one free slot of the
// timetable grid (made with model(): every number 0, no text, no colour).
// Periods, weekdays and weeks travel as strings of "0" and "1", one character
// per period (1–12), weekday (1 Monday … 7 Sunday) or week of the term; only
// a character "1" sets its position. The position lists are read once, from
// the reply.
//
// The same record may sit in several places at once: the request's list, the
// grid slots of every period and weekday it meets, a course block and the
// detail screen; the timetable rows write the slot's weekday and period into
// it (selectedDayWeek, section), which the course list reads as its filters.
//
// Ownership: shared (model(), modelWithDic()). Thread: a course of a reply
// is made on the worker that reads it (see ScheduleListDAO), then used on
// main alone; everything else: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "net/TLModel.h"

class UIColor;

class ScheduleItemModel : public TLModelOf<ScheduleItemModel> {
 public:
  using Text = std::optional<std::string>;
  using Positions = std::vector<std::int64_t>;

  // "id": sent back to join or quit.
  std::int64_t itemId() const { return itemId_; }
  // 1 or more for a real course, 0 for a free slot.
  std::int64_t schoolId() const { return schoolId_; }
  const Text& name() const { return name_; }
  const Text& teacher() const { return teacher_; }
  const Text& addr() const { return addr_; }
  // The period bit string; a free slot chosen in the timetable holds its
  // period number as decimal text.
  const Text& section() const { return section_; }
  void setSection(Text section) { section_ = std::move(section); }
  const Positions& sectionsArr() const { return sectionsArr_; }
  const Text& dayWeek() const { return dayWeek_; }
  const Positions& dayWeeksArr() const { return dayWeeksArr_; }
  const Text& weeks() const { return weeks_; }
  const Positions& weeksArr() const { return weeksArr_; }
  std::int64_t gradeId() const { return gradeId_; }
  std::int64_t selectNum() const { return selectNum_; }
  // 0: not joined; any other value: joined.
  std::int64_t selectStatus() const { return selectStatus_; }
  const Text& weekDes() const { return weekDes_; }
  // From "color" ("#rrggbb"); none when absent or too short.
  const std::shared_ptr<UIColor>& userColor() const { return userColor_; }
  // The weekday (1 Monday … 7 Sunday) of the grid column last bound to it.
  std::int64_t selectedDayWeek() const { return selectedDayWeek_; }
  void setSelectedDayWeek(std::int64_t day) { selectedDayWeek_ = day; }

  // "一、三": the weekdays, "3、4": the periods, and "周一、三  3、4节".
  std::string weekdayText() const;
  std::string periodText() const;
  std::string timeText() const;

  void setDataWithDic(const nlohmann::json& dic) override;

  // The set positions of a bit string, in increasing order.
  static Positions positionsOf(const Text& bits);

 private:
  std::int64_t itemId_ = 0;
  std::int64_t schoolId_ = 0;
  Text name_, teacher_, addr_, section_, dayWeek_, weeks_, weekDes_;
  Positions sectionsArr_, dayWeeksArr_, weeksArr_;
  std::int64_t gradeId_ = 0;
  std::int64_t selectNum_ = 0;
  std::int64_t selectStatus_ = 0;
  std::shared_ptr<UIColor> userColor_;
  std::int64_t selectedDayWeek_ = 0;
};
