/*
 * Answers the schedule calls from one State that all accounts share: the courses with their
 * "selectNum" counters, and a set of chosen ids per account. answer() locks that state, has it
 * build either data or a refusal, and lays the result over the caller's reply. Choices are stored
 * apart from the courses, so "selectStatus" is worked out per account on a copy at listing time,
 * while a join or quit changes the shared counter that every account then sees.
 */
#include "demo-server/DemoSchedule.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace demo {
namespace {

using nlohmann::json;

constexpr const char* kUnknownCourse = "课程不存在";
constexpr const char* kAlreadyJoined = "您已加入该课程";
constexpr const char* kNotJoined = "您尚未加入该课程";
constexpr const char* kBadType = "请求参数格式错误";
constexpr long long kPageSize = 10;

// A refusal is an ordinary answer: merged in answer(), its three keys replace those of the same
// name in the reply.
json refusal(const char* message) {
  return {{"code", "1"}, {"errorCode", "1"}, {"errorMsg", message}};
}

// A whole number given as a number or as decimal text; none otherwise.
std::optional<long long> number(const json& params, const char* key) {
  auto it = params.find(key);
  if (it == params.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<long long>();
  if (!it->is_string()) return std::nullopt;
  // stoll stops at the first character it can't read, so "12abc" uses 2 of 5 characters and gives
  // none. Empty or out-of-range text throws and also ends as none.
  try {
    std::size_t used = 0;
    const auto value = std::stoll(it->get<std::string>(), &used);
    if (used == it->get<std::string>().size()) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Whether position `oneBased` - 1 of the course's bit string is "1".
bool meets(const json& course, const char* key, long long oneBased) {
  const auto bits = course.value(key, std::string());
  // With bits "0110", position 2 reads index 1 and passes; position 5 lies past the end and fails,
  // as does any position of a course without the key.
  return oneBased >= 1 && static_cast<std::size_t>(oneBased) <= bits.size() &&
         bits[static_cast<std::size_t>(oneBased - 1)] == '1';
}

// A filter that is absent or below 1 keeps every course.
bool passes(const json& course, const json& params, const char* param, const char* bitsKey) {
  const auto wanted = number(params, param);
  return !wanted || *wanted < 1 || meets(course, bitsKey, *wanted);
}

}  // namespace

struct DemoSchedule::State {
  std::filesystem::path seedFile;
  // Taken by DemoSchedule's methods, not by State's own: the mutex isn't recursive, so locking it
  // again in here would deadlock.
  std::mutex mutex;
  json terms = json::array();
  // By id, in the seed's order.
  std::vector<json> courses;
  std::map<std::string, std::set<long long>> choices;

  void load() {
    terms = json::array();
    courses.clear();
    choices.clear();
    std::ifstream in(seedFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions off, a missing or malformed file yields a value that is not an object, and
    // the state stays empty.
    const auto seed = json::parse(text.str(), nullptr, false);
    if (!seed.is_object()) return;
    if (seed.contains("terms") && seed["terms"].is_array()) terms = seed["terms"];
    if (seed.contains("courses") && seed["courses"].is_array()) {
      for (const auto& course : seed["courses"]) {
        if (course.is_object()) courses.push_back(course);
      }
    }
    if (seed.contains("choices") && seed["choices"].is_object()) {
      for (const auto& [account, ids] : seed["choices"].items()) {
        for (const auto& id : ids) {
          if (id.is_number_integer()) choices[account].insert(id.get<long long>());
        }
      }
    }
  }

  // The pointer leads into `courses`, so it holds until load() clears them; use it under the lock.
  json* find(long long id) {
    for (auto& course : courses) {
      if (course.value("id", 0LL) == id) return &course;
    }
    return nullptr;
  }

  json shown(const json& course, const std::set<long long>& chosen) const {
    json copy = course;
    copy["selectStatus"] = chosen.count(course.value("id", 0LL)) ? 1 : 0;
    return copy;
  }

  json list(const json& params, const std::string& account) {
    const auto type = number(params, "type").value_or(0);
    if (type != 1 && type != 2) return refusal(kBadType);
    // An account seen for the first time gets an empty set here, which the digest leaves out.
    const auto& chosen = choices[account];
    const auto gradeId = number(params, "gradeId");
    const auto name = params.contains("name") && params["name"].is_string()
                          ? params["name"].get<std::string>()
                          : std::string();
    json found = json::array();
    for (const auto& course : courses) {
      if (gradeId && *gradeId >= 1 && course.value("gradeId", 0LL) != *gradeId) continue;
      if (!passes(course, params, "week", "weeks")) continue;
      // The account's own week is narrowed by grade and week alone; day, section and name apply to
      // type 1. An empty name is found in every name, so it filters nothing.
      if (type == 2) {
        if (!chosen.count(course.value("id", 0LL))) continue;
      } else {
        if (!passes(course, params, "dayWeek", "dayWeek") ||
            !passes(course, params, "section", "section") ||
            course.value("name", std::string()).find(name) == std::string::npos) {
          continue;
        }
      }
      found.push_back(shown(course, chosen));
    }
    // The timetable asks only its first page: the account's week comes whole.
    if (type == 1) {
      const auto pageNum = std::max(number(params, "pageNum").value_or(1), 1LL);
      json page = json::array();
      // Page 3 covers indexes 20 to 29; a page past the end comes back empty.
      const auto first = (pageNum - 1) * kPageSize;
      for (auto i = first; i < first + kPageSize && i < static_cast<long long>(found.size()); ++i) {
        page.push_back(found[static_cast<std::size_t>(i)]);
      }
      found = std::move(page);
    }
    // "count" is taken after the cut, so for type 1 it is the size of this page.
    return {{"classScheduleItems", found}, {"count", found.size()}};
  }

  json choose(const json& params, const std::string& account, bool join) {
    const auto id = number(params, "id");
    json* course = id ? find(*id) : nullptr;
    if (!course) return refusal(kUnknownCourse);
    auto& chosen = choices[account];
    // Both refusals in one test: joining with the id present, or quitting with it absent. Past
    // this line the set is sure to change, so the counter moves once per real change.
    if (join == (chosen.count(*id) > 0)) return refusal(join ? kAlreadyJoined : kNotJoined);
    if (join) {
      chosen.insert(*id);
    } else {
      chosen.erase(*id);
    }
    // A quit at 0 gives -1, which is stored as 0.
    const auto count = course->value("selectNum", 0LL) + (join ? 1 : -1);
    (*course)["selectNum"] = std::max(count, 0LL);
    return json::object();
  }
};

DemoSchedule::DemoSchedule(std::filesystem::path seedFile)
    : state_([file = std::move(seedFile)] {
        auto state = std::make_unique<State>();
        // State lives on the heap because its mutex can be neither copied nor moved.
        state->seedFile = file;
        state->load();
        return state;
      }) {}

DemoSchedule::~DemoSchedule() = default;

bool DemoSchedule::handles(const std::string& functionId) {
  return functionId == "getClassSchoolTerm" || functionId == "getClassScheduleList" ||
         functionId == "selectSchedule" || functionId == "cancelSelectSchedule";
}

json DemoSchedule::answer(const std::string& functionId, const json& params,
                          const std::string& account, const json& reply) {
  std::lock_guard lock(state_->mutex);
  json answer;
  if (functionId == "getClassSchoolTerm") {
    answer = {{"classScheduleItems", state_->terms}};
  } else if (functionId == "getClassScheduleList") {
    answer = state_->list(params, account);
  } else {
    // Any id other than "selectSchedule" quits the course here, so callers must check handles()
    // first.
    answer = state_->choose(params, account, functionId == "selectSchedule");
  }
  // Keys the answer lacks keep the reply's values; a successful join or quit answers with an empty
  // object and so returns the reply unchanged.
  json merged = reply;
  merged.update(answer);
  return merged;
}

void DemoSchedule::reset() {
  std::lock_guard lock(state_->mutex);
  // Reloads in place, so the mutex being held outlives the reset.
  state_->load();
}

json DemoSchedule::digestForTesting() const {
  std::lock_guard lock(state_->mutex);
  json choices = json::object();
  for (const auto& [account, chosen] : state_->choices) {
    if (!chosen.empty()) choices[account] = chosen;
  }
  return {{"terms", state_->terms}, {"courses", state_->courses}, {"choices", std::move(choices)}};
}

}  // namespace demo
