#include "demo-server/DemoBathCard.h"

#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace demo {
namespace {

using nlohmann::json;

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

  void load() {
    std::ifstream in(seedFile, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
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
  }

  json cardsOf(const std::string& asked) const {
    json found = json::array();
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

DemoBathCard::~DemoBathCard() = default;

bool DemoBathCard::handles(const std::string& functionId) {
  return functionId == "getBathCardMsg" || functionId == "getRechargeList" ||
         functionId == "rechargeSubmit" || functionId == "submitItemOrder";
}

void DemoBathCard::reset() {
  std::lock_guard lock(state_->mutex);
  state_->load();
}

json DemoBathCard::answer(const std::string& functionId, const json& params,
                          const std::string& account, const json& reply) {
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
  }
  return answered;
}

}  // namespace demo
