/*
 * Answers the bath-card calls from in-memory state and watches the payment and rating calls, whose
 * replies pass through as they came. Each call enters at answer, which takes the one lock and
 * hands over to a State method; State's own methods take no lock. A recharge spans two calls:
 * rechargeSubmit stores the order under the id in the reply, and submitItemOrder with that id
 * turns it into a bill. Card-loss reports are copied from the seed per account on first use, and
 * reading the list is what moves them forward.
 */
#include "demo-server/DemoBathCard.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "demo-server/DemoParams.h"

namespace demo {
namespace {

using nlohmann::json;

// Integers are accepted as well as strings, so 0 and "0" compare alike; a missing key, another
// type or a non-object gives an empty text.
std::string text(const json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  if (it == object.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return {};
}

// "code" "0" with "errorCode" 0 (absent counts as 0): the server did it.
bool accepted(const json& reply) {
  if (text(reply, "code") != "0") return false;
  const std::string errorCode = text(reply, "errorCode");
  return errorCode.empty() || errorCode == "0";
}

// Fen as the yuan text a user reads: 2000 gives "20.00".
std::string yuanText(long long fen) {
  // The added zero keeps two decimals: 2005 fen gives whole 20 and cents 5, so "20.05".
  const long long whole = fen / 100, cents = fen % 100;
  return std::to_string(whole) + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

std::string stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

// The steps a card-loss report goes through, in order.
struct LossStep {
  const char* status;
  const char* key;
  const char* message;
};
// The order of the entries is the order of progress: a new report starts at the first, and
// lossList finds the present step by its key and takes the entry after it. The last entry ends the
// progress.
constexpr LossStep kLossSteps[] = {
    {"已提交", "1", "您的挂失申请已提交，等待审核"},
    {"正在处理", "2", "挂失已受理，原卡已停用，正在补办新卡"},
    {"处理完毕", "3", "新卡已办好，请携带证件到宿舍楼管理处领取"},
};
constexpr long long kFirstLossId = 9001;

// answer lays these keys over the reply, so the reply's own "code" and "errorCode" give way to the
// refusal.
json lossRefusal(const char* message) {
  return {{"code", "1"}, {"errorCode", "1"}, {"errorMsg", message}};
}

json lossStep(const LossStep& step) {
  return {{"status", step.status},
          {"status_key", step.key},
          {"message", step.message},
          {"time", stamp()}};
}

}  // namespace

struct DemoBathCard::State {
  struct Order {
    std::string account;
    std::string studentId;
    long long fen = 0;
  };

  std::filesystem::path seedFile;
  std::mutex mutex;
  json cards = json::array();
  // Each account's bills, oldest first.
  std::map<std::string, json> bills;
  // Recharge orders accepted and not paid yet, by order id.
  std::map<std::string, Order> orders;
  Lookups lookups;
  json lossSeed = json::array();
  // Each account's card-loss reports, newest first, seeded on first use.
  std::map<std::string, json> losses;
  // List answers that showed a report at its present step, by report id.
  std::map<long long, int> shownAtStep;
  long long nextLossId = kFirstLossId;

  // Also serves as the reset, so it clears what the calls can change but leaves the lookups alone.
  // The caller either holds the mutex or is the constructor, when no other thread can reach the
  // object yet.
  void load() {
    std::ifstream in(seedFile, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    // With exceptions off, an unreadable, empty or malformed file parses to a discarded value,
    // which is not an object; the state then starts empty instead of failing.
    json seed = json::parse(bytes.str(), nullptr, false);
    if (!seed.is_object()) seed = json::object();
    cards = seed.value("cards", json::array());
    bills.clear();
    const auto seeded = seed.find("bills");
    if (seeded != seed.end() && seeded->is_object()) {
      for (const auto& [account, list] : seeded->items()) {
        if (list.is_array()) bills[account] = list;
      }
    }
    orders.clear();
    lossSeed = seed.value("losses", json::array());
    losses.clear();
    shownAtStep.clear();
    nextLossId = kFirstLossId;
    for (const auto& report : lossSeed) {
      // New ids start above the highest seeded one: seeded ids 9001 and 9005 make the next one
      // 9006.
      if (report.is_object()) nextLossId = std::max(nextLossId, report.value("id", 0LL) + 1);
    }
  }

  // The seed's reports as an account first sees them, under its phone.
  json seededLosses(const std::string& account) const {
    json seeded = lossSeed;
    for (auto& report : seeded) {
      if (report.is_object()) report["phone"] = account;
    }
    return seeded;
  }

  json& lossesOf(const std::string& account) {
    auto found = losses.find(account);
    if (found != losses.end()) return found->second;
    return losses.emplace(account, seededLosses(account)).first->second;
  }

  json lossList(const std::string& account) {
    json& reports = lossesOf(account);
    // Copied before the steps move, so the answer that completes the count still shows the old
    // step. For a new report and kAnswersPerStep 3, answers one to three show key "1", four to six
    // "2", and the seventh "3".
    json shown = reports;
    // After the answer: each report under way is seen at every step.
    for (auto& report : reports) {
      auto& steps = report["statusItems"];
      if (!steps.is_array() || steps.empty()) continue;
      const std::string key = text(steps[0], "status_key");
      std::size_t at = 0;
      while (at < std::size(kLossSteps) && key != kLossSteps[at].key) ++at;
      if (at + 1 >= std::size(kLossSteps)) continue;  // finished, or refused
      const long long id = report.value("id", 0LL);
      if (++shownAtStep[id] < kAnswersPerStep) continue;
      shownAtStep[id] = 0;
      steps.insert(steps.begin(), lossStep(kLossSteps[at + 1]));
    }
    return shown;
  }

  json report(const json& params, const std::string& account) {
    const std::string name = parameterText(params, "name");
    const std::string studentId = parameterText(params, "stId");
    const std::string picture = parameterText(params, "imgUrl");
    if (name.empty() || studentId.empty()) return lossRefusal("请填写姓名和学号");
    // An unset lookup counts as no stored picture, so reports are refused until setLookups has
    // supplied one.
    if (picture.empty() || !lookups.storedPicture || !lookups.storedPicture(picture)) {
      return lossRefusal("请先上传证件照片");
    }
    // Without a profile, text reads empty from the null value: the phone falls back to the account
    // name and the school stays empty.
    const json profile = lookups.profileOf ? lookups.profileOf(account) : json();
    const std::string phone = text(profile, "phone");
    // The id is drawn only after the checks, so a refusal uses none up.
    json added = {{"id", nextLossId++},
                  {"loss_name", name},
                  {"loss_stId", studentId},
                  {"phone", phone.empty() ? account : phone},
                  {"school", text(profile, "schoolName")},
                  {"imgurl", picture},
                  {"time1", stamp()},
                  {"star", "0"},
                  {"statusItems", json::array({lossStep(kLossSteps[0])})}};
    auto& kept = lossesOf(account);
    kept.insert(kept.begin(), std::move(added));
    return json::object();
  }

  // Unusable input, or an id not among the account's reports, changes nothing and gives the caller
  // no sign of it.
  void rate(const json& params, const std::string& account) {
    const auto id = wholeParameter(params, "id");
    const auto star = wholeParameter(params, "star");
    if (!id || !star || *star < 1 || *star > 5) return;
    for (auto& report : lossesOf(account)) {
      if (report.value("id", 0LL) == *id) report["star"] = std::to_string(*star);
    }
  }

  json cardsOf(const std::string& asked) const {
    json found = json::array();
    // text gives an empty result for a missing field, so an empty query would otherwise match
    // cards that lack either number.
    if (asked.empty()) return found;
    for (const auto& card : cards) {
      if (text(card, "bath_card_id") == asked || text(card, "student_id") == asked) {
        found.push_back(card);
      }
    }
    return found;
  }

  json billsOf(const std::string& account) const {
    json newestFirst = json::array();
    auto it = bills.find(account);
    if (it == bills.end()) return newestFirst;
    for (auto bill = it->second.rbegin(); bill != it->second.rend(); ++bill) {
      newestFirst.push_back(*bill);
    }
    return newestFirst;
  }

  // Remembers who ordered what, since the payment call is matched by order id alone and the bill
  // is made from this record. An amount that is missing or not an integer counts as 0 fen.
  void noteOrder(const json& params, const std::string& account, const json& reply) {
    const std::string orderId = text(reply, "orderId");
    if (!accepted(reply) || orderId.empty()) return;
    auto amount = params.find("amout");
    const long long fen =
        amount != params.end() && amount->is_number_integer() ? amount->get<long long>() : 0;
    orders[orderId] = Order{account, text(params, "studentId"), fen};
  }

  void notePayment(const json& params, const json& reply) {
    if (!accepted(reply)) return;
    auto it = orders.find(text(params, "orderId"));
    if (it == orders.end()) return;
    // Both are copied out first, as erasing the entry ends the iterator's use. With the order
    // gone, a second payment call for the same id finds nothing and adds no second bill.
    const std::string orderId = it->first;
    const Order order = it->second;
    orders.erase(it);
    auto& list = bills[order.account];
    if (!list.is_array()) list = json::array();
    list.push_back({{"id", orderId},
                    {"amout", yuanText(order.fen)},
                    {"time", stamp()},
                    {"desc", "洗浴卡充值"},
                    {"studentNo", order.studentId}});
  }
};

DemoBathCard::DemoBathCard(std::filesystem::path seedFile) : state_(std::make_unique<State>()) {
  state_->seedFile = std::move(seedFile);
  state_->load();
}

// Defined here because unique_ptr needs the complete State to destroy it.
DemoBathCard::~DemoBathCard() = default;

bool DemoBathCard::handles(const std::string& functionId) {
  return functionId == "getBathCardMsg" || functionId == "getRechargeList" ||
         functionId == "rechargeSubmit" || functionId == "submitItemOrder" ||
         functionId == "getCardLossList" || functionId == "cardLossReport" ||
         functionId == "repairStarSubmit";
}

void DemoBathCard::setLookups(Lookups lookups) {
  std::lock_guard lock(state_->mutex);
  state_->lookups = std::move(lookups);
}

void DemoBathCard::reset() {
  std::lock_guard lock(state_->mutex);
  state_->load();
}

json DemoBathCard::digestForTesting() const {
  std::lock_guard lock(state_->mutex);
  const auto& s = *state_;
  json bills = json::object();
  for (const auto& [account, list] : s.bills) bills[account] = list;
  json orders = json::object();
  for (const auto& [id, order] : s.orders) {
    orders[id] = {{"account", order.account}, {"studentId", order.studentId}, {"fen", order.fen}};
  }
  json losses = json::object();
  for (const auto& [account, reports] : s.losses) {
    // Merely listing the reports copies the seed into the map; leaving out unchanged copies keeps
    // that from looking like a change.
    if (reports != s.seededLosses(account)) losses[account] = reports;
  }
  json shown = json::object();
  for (const auto& [id, count] : s.shownAtStep) shown[std::to_string(id)] = count;
  return {{"cards", s.cards},
          {"bills", std::move(bills)},
          {"orders", std::move(orders)},
          {"losses", std::move(losses)},
          {"shownAtStep", std::move(shown)},
          {"nextLossId", s.nextLossId}};
}

json DemoBathCard::answer(const std::string& functionId, const json& params,
                          const std::string& account, const json& reply) {
  // Held through the lookups as well, which report calls; a lookup that called back into this
  // object would deadlock, as std::mutex is not recursive.
  std::lock_guard lock(state_->mutex);
  auto& s = *state_;
  json answered = reply.is_object() ? reply : json::object();
  if (functionId == "getBathCardMsg") {
    // The query sends the one text under both keys.
    std::string asked = text(params, "bath_card_id");
    if (asked.empty()) asked = text(params, "student_id");
    answered["bathCardMsgItems"] = s.cardsOf(asked);
  } else if (functionId == "getRechargeList") {
    answered["rechargeItems"] = s.billsOf(account);
  } else if (functionId == "rechargeSubmit") {
    s.noteOrder(params, account, reply);
  } else if (functionId == "submitItemOrder") {
    s.notePayment(params, reply);
  } else if (functionId == "getCardLossList") {
    answered["cardItems"] = s.lossList(account);
  } else if (functionId == "cardLossReport") {
    answered.update(s.report(params, account));
  } else if (functionId == "repairStarSubmit") {
    s.rate(params, account);
  }
  return answered;
}

}  // namespace demo
