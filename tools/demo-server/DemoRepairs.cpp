/*
 * Keeps a separate list of repairs for each account in memory and answers the calls that list,
 * submit, cancel and rate them. A call takes the one lock, runs a method of State, and has the
 * result merged over the data file's reply. An account's list starts as a copy of the seed on its
 * first use, so changes stay within that account, while the id counter and the ratings of
 * unmatched ids are shared. Reset reads the seed file again and drops the accounts' lists.
 */
#include "demo-server/DemoRepairs.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "demo-server/DemoParams.h"

namespace demo {
namespace {

using nlohmann::json;

constexpr const char* kNoRepair = "没有找到这条报修";
constexpr const char* kTooLate = "报修已在处理中，不能取消";
constexpr const char* kBadStars = "评价须为1到5颗星";
constexpr const char* kMissing = "请填写完整的报修信息";
constexpr long long kDefaultPageSize = 10;

json refusal(const char* message) {
  return {{"code", "1"}, {"errorCode", "1"}, {"errorMsg", message}};
}

// A missing, malformed or non-object file becomes an empty object, because value() in load()
// throws on anything else.
json readSeed(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  auto seed = json::parse(text.str(), nullptr, false);
  return seed.is_object() ? seed : json::object();
}

// Uses localtime_r, which fills the caller's buffer, instead of localtime's shared one.
std::string now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace

// The methods take no lock themselves: the caller holds `mutex` around them, and locking it again
// inside would deadlock.
struct DemoRepairs::State {
  explicit State(std::filesystem::path file) : seedFile(std::move(file)) { load(); }

  // Refills the fields in place instead of replacing the State, because reset() holds this
  // object's mutex while it runs.
  void load() {
    const json seed = readSeed(seedFile);
    types = seed.value("types", json::array());
    seedRepairs = seed.value("repairs", json::array());
    // Ends one above the highest seed id: ids 3 and 7 give 8, and an empty seed gives 1.
    nextId = 1;
    for (const auto& repair : seedRepairs) {
      if (repair.is_object()) nextId = std::max(nextId, repair.value("id", 0LL) + 1);
    }
    byAccount.clear();
    stars.clear();
  }

  // The account's repairs, newest first, seeded on first use.
  json& repairsOf(const std::string& account) {
    // Even a read stores the account's copy of the seed. The returned reference stays valid when
    // other accounts are added, since map nodes do not move.
    auto found = byAccount.find(account);
    if (found == byAccount.end()) found = byAccount.emplace(account, seedRepairs).first;
    return found->second;
  }

  json list(const json& params, const std::string& account) {
    const json& repairs = repairsOf(account);
    const long long pageNum = std::max(1LL, wholeParameter(params, "pageNum").value_or(1));
    const long long pageSize =
        std::clamp(wholeParameter(params, "pageSize").value_or(kDefaultPageSize), 1LL, 100LL);
    json page = json::array();
    const auto size = static_cast<long long>(repairs.size());
    // With 13 repairs, page 2 of size 10 covers indexes 10 to 12; a page past the end comes out
    // empty.
    for (long long i = (pageNum - 1) * pageSize; i < std::min(size, pageNum * pageSize); ++i) {
      page.push_back(repairs[static_cast<std::size_t>(i)]);
    }
    // Taken before `page` is moved from. It counts the entries on this page, not the account's
    // total.
    const auto count = page.size();
    return {{"repairItems", std::move(page)}, {"count", count}};
  }

  json submit(const json& params, const std::string& account) {
    const auto name = parameterText(params, "name");
    const auto content = parameterText(params, "content");
    if (name.empty() || content.empty()) return refusal(kMissing);
    const auto time = now();
    auto addr = parameterText(params, "addr");
    // The parts are joined without a separator: "A" and "101" become "A101".
    if (addr.empty())
      addr = parameterText(params, "dormitoryAddr") + parameterText(params, "roomAddr");
    // A new repair starts with this single step, and cancel() relies on there being exactly one.
    const json step = {{"message", "您的报修已提交，等待宿管安排维修"},
                       {"time", time},
                       {"status", "已提交"},
                       {"status_key", "1"}};
    // The counter is shared by the accounts and moves after the check above, so a refused form
    // uses up no id.
    json repair = {{"id", nextId++},
                   {"schoolId", wholeParameter(params, "schoolId").value_or(0)},
                   {"name", name},
                   {"phone", parameterText(params, "phone")},
                   {"addr", addr},
                   {"dAddr", parameterText(params, "dormitoryAddr")},
                   {"rAddr", parameterText(params, "roomAddr")},
                   {"content", content},
                   {"createAccount", account},
                   {"star", "0"},
                   {"time1", time},
                   {"message1", step["message"]},
                   {"status1", "已提交"},
                   {"statusItems", json::array({step})},
                   {"imgs", parameterText(params, "imgs")}};
    json& repairs = repairsOf(account);
    // Inserting at the front keeps the list newest first, as list() pages it without sorting.
    repairs.insert(repairs.begin(), std::move(repair));
    return json::object();
  }

  json cancel(const json& params, const std::string& account) {
    json& repairs = repairsOf(account);
    const auto id = wholeParameter(params, "id");
    // Without a valid id the loop is skipped and the call ends in the not-found refusal.
    for (auto it = repairs.begin(); id && it != repairs.end(); ++it) {
      if (it->value("id", 0LL) != *id) continue;
      if (it->value("statusItems", json::array()).size() != 1) return refusal(kTooLate);
      // Erasing invalidates the iterator, so the method must return at once.
      repairs.erase(it);
      return json::object();
    }
    return refusal(kNoRepair);
  }

  json rate(const json& params, const std::string& account) {
    const auto id = wholeParameter(params, "id");
    const auto star = wholeParameter(params, "star");
    if (!id) return refusal(kNoRepair);
    if (!star || *star < 1 || *star > 5) return refusal(kBadStars);
    for (auto& repair : repairsOf(account)) {
      if (repair.value("id", 0LL) == *id) {
        // Stored as text, matching the "0" that submit() writes.
        repair["star"] = std::to_string(*star);
        return json::object();
      }
    }
    // An id outside the account's list is accepted, not refused. The rating is kept by id alone,
    // so a later one from another account replaces it.
    stars[*id] = *star;
    return json::object();
  }

  std::filesystem::path seedFile;
  json types, seedRepairs;
  long long nextId = 1;
  std::map<std::string, json> byAccount;
  // Ratings of records that are not repairs (card-loss reports), by id.
  std::map<long long, long long> stars;
  std::mutex mutex;
};

// Hands over a way to build the State; the seed file is read when that function runs.
DemoRepairs::DemoRepairs(std::filesystem::path seedFile)
    : state_([file = std::move(seedFile)] { return std::make_unique<State>(file); }) {}

// Defined after State, because destroying the held State needs its full definition.
DemoRepairs::~DemoRepairs() = default;

bool DemoRepairs::handles(const std::string& functionId) {
  return functionId == "getRepairList" || functionId == "getRepairTypeList" ||
         functionId == "repairSubmit" || functionId == "repairCancel" ||
         functionId == "repairStarSubmit";
}

json DemoRepairs::answer(const std::string& functionId, const json& params, const json& reply,
                         const std::string& account) {
  std::lock_guard lock(state_->mutex);
  json answer;
  if (functionId == "getRepairList") {
    answer = state_->list(params, account);
  } else if (functionId == "getRepairTypeList") {
    answer = {{"repairTypeItems", state_->types}};
  } else if (functionId == "repairSubmit") {
    answer = state_->submit(params, account);
  } else if (functionId == "repairCancel") {
    answer = state_->cancel(params, account);
  } else {
    // Takes whatever the branches above do not, so a name added to handles() needs its own branch
    // here.
    answer = state_->rate(params, account);
  }
  json merged = reply;
  // An empty object from State leaves the file's reply as the success answer; a refusal overwrites
  // its code and error keys.
  merged.update(answer);
  return merged;
}

void DemoRepairs::reset() {
  std::lock_guard lock(state_->mutex);
  state_->load();
}

json DemoRepairs::digestForTesting() const {
  std::lock_guard lock(state_->mutex);
  json repairs = json::object();
  for (const auto& [account, list] : state_->byAccount) {
    // Lists equal to the seed are left out, since merely reading creates one and would look like a
    // change. A submit followed by its cancel restores the list but still shows in "nextId".
    if (list != state_->seedRepairs) repairs[account] = list;
  }
  json stars = json::object();
  for (const auto& [id, star] : state_->stars) stars[std::to_string(id)] = star;
  return {{"types", state_->types},
          {"repairs", std::move(repairs)},
          {"stars", std::move(stars)},
          {"nextId", state_->nextId}};
}

}  // namespace demo
