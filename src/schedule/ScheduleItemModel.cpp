/*
 * Reads a course out of JSON and builds the short texts shown for it. setDataWithDic stores the
 * bit strings first and then expands them through positionsOf, and the text builders work from
 * those lists, not from the strings. Positions start at 0, so weekdayText uses them as table
 * indexes while periodText adds 1. A later setSection changes the string alone, so periodText
 * still shows the periods of the reply.
 */
#include "schedule/ScheduleItemModel.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "platform/graphics/UIColor.h"
#include "ui/UIColorQorvCategory.h"

namespace {

constexpr std::array<const char*, 7> kWeekdayNames = {"一", "二", "三", "四", "五", "六", "日"};

template <class Each>
std::string joined(const ScheduleItemModel::Positions& positions, Each each) {
  std::string text;
  bool first = true;
  for (const auto position : positions) {
    auto part = each(position);
    if (!part) continue;
    // The separator goes in front of a part, so a skipped position leaves no stray "、" behind.
    if (!first) text += "、";
    text += *part;
    first = false;
  }
  return text;
}

}  // namespace

void ScheduleItemModel::setDataWithDic(const nlohmann::json& dic) {
  itemId_ = integerForKey(dic, "id").value_or(0);
  schoolId_ = integerForKey(dic, "schoolId").value_or(0);
  name_ = textForKey(dic, "name");
  teacher_ = textForKey(dic, "teacher");
  addr_ = textForKey(dic, "addr");
  section_ = textForKey(dic, "section");
  dayWeek_ = textForKey(dic, "dayWeek");
  weeks_ = textForKey(dic, "weeks");
  gradeId_ = integerForKey(dic, "gradeId").value_or(0);
  selectNum_ = integerForKey(dic, "selectNum").value_or(0);
  selectStatus_ = integerForKey(dic, "selectStatus").value_or(0);
  weekDes_ = textForKey(dic, "weekDes");
  const auto color = textForKey(dic, "color");
  userColor_ = color ? colorWithHex(*color) : nullptr;
  sectionsArr_ = positionsOf(section_);
  dayWeeksArr_ = positionsOf(dayWeek_);
  weeksArr_ = positionsOf(weeks_);
}

ScheduleItemModel::Positions ScheduleItemModel::positionsOf(const Text& bits) {
  Positions positions;
  if (!bits) return positions;
  // Sized once: a term's "weeks" marks sixteen or more.
  positions.reserve(static_cast<std::size_t>(std::count(bits->begin(), bits->end(), '1')));
  // Positions count characters as the phone did (UTF-16 units), not bytes.
  std::int64_t position = 0;
  // UTF-8 continuation bytes are passed over, and a four-byte character counts 2, its surrogate
  // pair. "0110000" gives 1 and 2.
  for (const char byte : *bits) {
    const auto unit = static_cast<unsigned char>(byte);
    if ((unit & 0xC0) == 0x80) continue;
    if (unit == '1') positions.push_back(position);
    position += unit >= 0xF0 ? 2 : 1;
  }
  return positions;
}

std::string ScheduleItemModel::weekdayText() const {
  return joined(dayWeeksArr_, [](std::int64_t day) -> std::optional<std::string> {
    // A string longer than seven characters can give position 7 or more, which has no name and is
    // dropped.
    if (day < 0 || day >= static_cast<std::int64_t>(kWeekdayNames.size())) return std::nullopt;
    return kWeekdayNames[static_cast<std::size_t>(day)];
  });
}

std::string ScheduleItemModel::periodText() const {
  return joined(sectionsArr_, [](std::int64_t period) -> std::optional<std::string> {
    return std::to_string(period + 1);
  });
}

std::string ScheduleItemModel::timeText() const {
  return "周" + weekdayText() + "  " + periodText() + "节";
}
