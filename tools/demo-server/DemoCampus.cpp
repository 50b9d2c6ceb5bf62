/*
 * Works out a room list from the date, the building and the tables carried in the reply itself.
 * idleRooms checks the date, turns it into a weekday to select the patterns, and gives each room
 * one of them by arithmetic. Nothing is kept between calls, so equal questions get equal answers.
 */
#include "demo-server/DemoCampus.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "demo-server/DemoParams.h"

namespace demo {
namespace {

using nlohmann::json;

struct Day {
  int year, month, day;
};

bool isLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A real calendar day written "yyyymmdd"; none otherwise.
std::optional<Day> readDay(const std::string& text) {
  if (text.size() != 8) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // The characters are known to be digits by now, so stoi cannot throw.
  const Day day{std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)),
                std::stoi(text.substr(6, 2))};
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day.month < 1 || day.month > 12 || day.day < 1) return std::nullopt;
  // 20240229 passes with last at 29; 20230229 has last at 28 and is refused.
  const int last = kDays[day.month - 1] + (day.month == 2 && isLeap(day.year) ? 1 : 0);
  if (day.day > last) return std::nullopt;
  return day;
}

// 1 Monday … 7 Sunday (Sakamoto's rule).
int weekdayOf(Day d) {
  static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count to the year before, so a leap day comes last in its year. For
  // 2024-02-29 the sum is 2023 + 505 - 20 + 5 + 3 + 29 = 2545, remainder 4, a Thursday.
  const int year = d.month < 3 ? d.year - 1 : d.year;
  const int sundayFirst =
      (year + year / 4 - year / 100 + year / 400 + kOffsets[d.month - 1] + d.day) % 7;
  return sundayFirst == 0 ? 7 : sundayFirst;
}

json idleRooms(const json& params, json reply) {
  const auto day = readDay(parameterText(params, "date"));
  if (!day) {
    return {{"code", "1"}, {"errorCode", "400"}, {"errorMsg", "日期格式错误"}};
  }
  const auto building = parameterText(params, "buildingId");
  json items = json::array();
  const auto rooms = reply.value("$rooms", json::object()).value(building, json::array());
  const auto patterns = reply.value("$weekdays", json::object())
                            .value(std::to_string(weekdayOf(*day)), json::array());
  const auto buildingNumber = wholeParameter(params, "buildingId").value_or(0);
  if (rooms.is_array() && patterns.is_array() && !patterns.empty()) {
    for (std::size_t i = 0; i < rooms.size(); ++i) {
      // Index 2 in building 1 on the 15th with four patterns: (6 + 1 + 15) % 4 = 2. The check for
      // empty patterns above prevents a remainder by zero.
      const auto pick =
          (i * 3 + static_cast<std::size_t>(buildingNumber) + static_cast<std::size_t>(day->day)) %
          patterns.size();
      items.push_back({{"name", rooms[i]}, {"status", patterns[pick]}});
    }
  }
  reply["items"] = std::move(items);
  return reply;
}

}  // namespace

bool DemoCampus::handles(const std::string& functionId) {
  return functionId == "getIdleRoomList";
}

json DemoCampus::answer(const std::string& functionId, const json& params, json reply) {
  if (functionId == "getIdleRoomList") return idleRooms(params, std::move(reply));
  return reply;
}

nlohmann::json DemoCampus::digestForTesting() {
  return nlohmann::json::object();
}

}  // namespace demo
