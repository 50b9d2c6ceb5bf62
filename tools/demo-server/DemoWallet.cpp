/*
 * Keeps wallets and orders in memory, loaded from a JSON seed file, and answers the payment calls
 * from them. answer() picks a State method by function name and lays its result over the data
 * file's reply. An order starts unpaid, from a recharge, a top-up or addShopOrder(), and becomes
 * paid through pay(), which debits the balance, or settle(), which stands for an online payment
 * and credits top-ups. State's methods take no lock: DemoWallet's methods lock the one mutex
 * before they touch it, and must not call each other while they hold it.
 */
#include "demo-server/DemoWallet.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "demo-server/DemoParams.h"

namespace demo {
namespace {

using nlohmann::json;

// The wallet's own answers, whatever the data files hold.
constexpr const char* kUnknownOrder = "订单不存在";
constexpr const char* kOrderPaid = "订单已支付";
constexpr const char* kWrongPassword = "支付密码错误";
constexpr const char* kShortBalance = "余额不足";
constexpr const char* kNotPaidYet = "订单尚未支付";
constexpr const char* kBadAmount = "充值金额有误";
constexpr const char* kBadPassword = "支付密码格式错误";
constexpr const char* kPasswordAlreadySet = "支付密码已设置，请使用修改支付密码";
constexpr const char* kNoPasswordYet = "请设置您的支付密码";
constexpr const char* kWrongOldPassword = "原支付密码错误";
constexpr const char* kNewPasswordsDiffer = "两次输入的新密码不一致";
constexpr const char* kWrongCode = "验证码不正确";
constexpr const char* kNoAccount = "缺少用户账号";

// The largest single recharge the demo takes, in fen (1000 yuan).
constexpr long long kMaxRechargeFen = 100'000;

// Each name here needs its branch in DemoWallet::answer(); one without a branch would get the data
// file's reply back unchanged.
const std::set<std::string>& walletFunctions() {
  static const std::set<std::string> names = {"rechargeCheck",
                                              "rechargeSubmit",
                                              "submitItemOrder",
                                              "setPayPwd",
                                              "updatePayPassword",
                                              "resetPayPasswd",
                                              "getTicketSuccess",
                                              "rechargeQuery",
                                              "queryWalletRecharge",
                                              "checkWalletRecharge",
                                              "getYue",
                                              "getWalletHis",
                                              "getTicketList",
                                              "getPayPwdAction",
                                              "gettn"};
  return names;
}

// Also the plain success answer, as refusal("0", ""). By default "code" stays "0" and "errorCode"
// alone tells the outcome; the recharge and top-up orders pass "1" for both.
json refusal(const char* errorCode, const char* message, const char* code = "0") {
  return {{"code", code}, {"errorCode", errorCode}, {"errorMsg", message}};
}

// An integer is turned into its decimal text, so an id sent as 12 equals one sent as "12". A
// missing field and a value of another type both come back empty, which callers treat as not
// given.
std::string text(const json& params, const char* key) {
  auto it = params.find(key);
  if (it == params.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return {};
}

// A whole number given as a number or as decimal text; none otherwise.
std::optional<long long> wholeNumber(const json& params, const char* key) {
  auto it = params.find(key);
  if (it == params.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<long long>();
  if (!it->is_string()) return std::nullopt;
  const auto& digits = it->get_ref<const std::string&>();
  // Fifteen digits at most keep std::stoll within range, so it cannot throw here. "1000" gives
  // 1000; "-5" and "10.5" give none, as the sign and the point are not digits. A JSON integer may
  // still be negative, so callers check the range themselves.
  if (digits.empty() || digits.size() > 15 ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  return std::stoll(digits);
}

// The hash the app sends: 32 hexadecimal digits, compared in upper case.
std::optional<std::string> passwordHash(const std::string& sent) {
  if (sent.size() != 32 ||
      !std::all_of(sent.begin(), sent.end(), [](unsigned char c) { return std::isxdigit(c); })) {
    return std::nullopt;
  }
  // One letter case for stored and sent hashes lets callers compare them with a plain ==.
  std::string upper = sent;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

}  // namespace

struct DemoWallet::State {
  struct Order {
    std::string orderId;
    std::string tradeNo;
    long long fen = 0;
    std::string kind;
    std::string title;
    bool paid = false;
    // The shop's record of a goods or canteen order; null for the others.
    json shop;
    // Book order: a later order has a larger one.
    long long sequence = 0;
    // The account whose wallet it is paid from.
    std::string owner;
  };

  // One account's wallet.
  struct Purse {
    // In fen, like each amount kept here: 5000 is 50 yuan.
    long long balance = 0;
    // None until a password is set; pay() refuses the account until then.
    std::optional<std::string> passwordHash;
    // New bills are appended, and billsReply() walks from the end to list the newest first. The
    // amounts added here are positive for payments too; "kind" tells the direction.
    json bills = json::array();
    // Whether its first paid recharge has earned the coupon.
    bool couponGiven = false;
    // The seeded account's wallet also holds the seed's coupons.
    bool seeded = false;
  };

  // Kept so that reset() can read the file again.
  std::filesystem::path seedFile;
  mutable std::mutex mutex;
  // The whole seed stays in memory, as later answers read prefixes, titles, coupons and the
  // verification code from it.
  json seed = json::object();
  std::string seededAccount;
  // By account name; an account's wallet is made empty when first asked.
  std::map<std::string, Purse> purses;
  // By order id. Map entries stay in place when others are added, so a pointer from ownOrder()
  // holds until its order is erased or load() clears the map.
  std::map<std::string, Order> orders;
  // One counter for all kinds of new order; the order id and the trade number made together carry
  // the same number.
  long long nextOrder = 1;
  long long sequence = 0;

  // Adds an empty wallet for an account not seen before, so that the caller has something to
  // change.
  Purse& purse(const std::string& account) { return purses[account]; }
  // The overload State's const methods get: an unknown account reads as a shared empty wallet, and
  // the map is not touched.
  const Purse& purse(const std::string& account) const {
    static const Purse empty;
    auto it = purses.find(account);
    return it == purses.end() ? empty : it->second;
  }
  // The account's own order of that id; none for another's.
  Order* ownOrder(const json& params, const std::string& account) {
    // Another account's order gives the same null as an unknown id, so the caller's reply does not
    // tell the two apart.
    auto it = orders.find(text(params, "orderId"));
    if (it == orders.end() || it->second.owner != account) return nullptr;
    return &it->second;
  }

  // Replaces the whole state by the seed's. The constructor calls it before the object is shared;
  // reset() calls it under the lock.
  void load() {
    std::ifstream in(seedFile, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    // With exceptions off, a missing, empty or broken file parses to a discarded value, which the
    // next line turns into an empty object; the wallet then starts on the defaults given to each
    // value() call.
    seed = json::parse(bytes.str(), nullptr, false);
    if (!seed.is_object()) seed = json::object();
    seededAccount = seed.value("account", std::string());
    purses.clear();
    Purse& seeded = purses[seededAccount];
    seeded.balance = seed.value("balance", 0LL);
    seeded.bills = seed.value("bills", json::array());
    seeded.seeded = true;
    orders.clear();
    sequence = 0;
    for (const auto& item : seed.value("orders", json::array())) {
      // The initialisers follow the order of Order's fields, so a field added or moved there must
      // be matched here and in the other places that build an Order.
      Order order{item.value("orderId", ""),
                  item.value("tn", ""),
                  item.value("money", 0LL),
                  item.value("kind", ""),
                  item.value("title", ""),
                  item.value("paid", false),
                  item.value("shop", json()),
                  ++sequence,
                  seededAccount};
      // An order without an id could not be asked for, so it is left out. Of two with the same id
      // the later one stays.
      if (!order.orderId.empty()) orders[order.orderId] = order;
    }
    nextOrder = seed.value("firstOrderNumber", 1LL);
  }

  // Moves the wallet, the seeded mark and the orders together, as each refers to the account by
  // name. With equal names it must stop at once: the erase and insert below are meant for two
  // different keys.
  void rename(const std::string& from, const std::string& to) {
    if (from == to) return;
    // The node is rekeyed and put back without copying the wallet. Inserting a node whose key is
    // taken would fail, so a wallet already under the new name is erased first and is lost. When
    // the old name has no wallet, the new name's stays.
    if (auto node = purses.extract(from)) {
      node.key() = to;
      purses.erase(to);
      purses.insert(std::move(node));
    }
    if (seededAccount == from) seededAccount = to;
    for (auto& [id, order] : orders) {
      if (order.owner != from) continue;
      order.owner = to;
      // The shop record repeats the owner as "account", so both must change for shop code that
      // reads the record.
      if (order.shop.is_object()) order.shop["account"] = to;
    }
  }

  static std::string stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
  }

  // A shop order of 4500 fen whose record has "orderMoney" 5000 and "couponMoney" 500 answers
  // "money" and "reality_money" 4500, "order_money" 5000 and "coupon_money" 500. "purse_remaining"
  // is the owner's balance at this moment, so pay() calls this after the debit.
  json orderReply(const Order& order) const {
    // A shop order is paid after its coupon: the order's amount less it.
    const bool shop = order.shop.is_object();
    const Purse& wallet = purse(order.owner);
    return {{"code", "0"},
            {"errorCode", "0"},
            {"errorMsg", ""},
            {"tn", order.tradeNo},
            {"orderId", order.orderId},
            {"money", order.fen},
            {"order_money", shop ? order.shop.value("orderMoney", order.fen) : order.fen},
            {"coupon_money", shop ? order.shop.value("couponMoney", 0LL) : 0LL},
            {"reality_money", order.fen},
            {"purse_remaining", wallet.balance},
            {"password_status", wallet.passwordHash ? 1 : 0}};
  }

  // Makes an unpaid order and moves no money. Each accepted call makes a new order, even for the
  // same amount.
  json newRechargeOrder(const json& params, const std::string& account) {
    const auto fen = wholeNumber(params, "amout");
    if (!fen || *fen <= 0 || *fen > kMaxRechargeFen) return refusal("1", kBadAmount, "1");
    // The number is drawn after the amount has passed, so a refused call uses none up. With number
    // 7 and no prefixes in the seed the order is "BH7" with trade number "TN7".
    const std::string number = std::to_string(nextOrder++);
    Order order{seed.value("orderPrefix", std::string("BH")) + number,
                seed.value("tradePrefix", std::string("TN")) + number,
                *fen,
                "bath",
                seed.value("bathTitle", std::string("洗浴卡充值")),
                false,
                json(),
                ++sequence,
                account};
    orders[order.orderId] = order;
    return orderReply(order);
  }

  // A wallet top-up, paid online: the service's settlement credits it.
  json newTopUpOrder(const json& params, const std::string& account) {
    // "pin" has to be present, but the order belongs to `account`, whatever "pin" says.
    if (text(params, "pin").empty()) return refusal("1", kNoAccount, "1");
    const auto fen = wholeNumber(params, "amount");
    if (!fen || *fen <= 0 || *fen > kMaxRechargeFen) return refusal("1", kBadAmount, "1");
    const std::string number = std::to_string(nextOrder++);
    // The kind "topup" is what makes settle() credit the wallet; the other kinds are merely marked
    // paid there.
    Order order{seed.value("topUpPrefix", std::string("CZ")) + number,
                seed.value("tradePrefix", std::string("TN")) + number,
                *fen,
                "topup",
                seed.value("topUpTitle", std::string("钱包充值")),
                false,
                json(),
                ++sequence,
                account};
    orders[order.orderId] = order;
    return orderReply(order);
  }

  // A shop order waiting for its payment then waits for its delivery.
  static void markPaid(Order& order) {
    // Shared by both ways of paying. A shop status other than 1 is left alone, so a record that
    // has already moved on is not set back.
    order.paid = true;
    if (order.shop.is_object() && order.shop.value("status", 0) == 1) order.shop["status"] = 2;
  }

  bool settle(const std::string& orderIdOrTradeNo) {
    // A search through the orders, since the map is keyed by order id and the caller may give the
    // trade number instead.
    auto it = std::find_if(orders.begin(), orders.end(), [&](const auto& entry) {
      return entry.second.orderId == orderIdOrTradeNo || entry.second.tradeNo == orderIdOrTradeNo;
    });
    // Seed orders may lack a trade number, and an empty argument would match them, hence the first
    // test. Refusing a paid order keeps a repeated settlement from crediting a top-up twice.
    if (orderIdOrTradeNo.empty() || it == orders.end() || it->second.paid) return false;
    Order& order = it->second;
    markPaid(order);
    // A bath or shop order paid online costs the wallet nothing, so its balance and bills stay as
    // they are.
    if (order.kind == "topup") {
      Purse& wallet = purse(order.owner);
      wallet.balance += order.fen;
      wallet.bills.push_back({{"kind", "recharge"},
                              {"orderId", order.orderId},
                              {"title", order.title + "（在线支付）"},
                              {"money", order.fen},
                              {"time", stamp()}});
    }
    return true;
  }

  // The checks run in a fixed order, each with its own "errorCode" from 1 to 5, and nothing
  // changes until the last has passed, so a refused payment can be tried again.
  json pay(const json& params, const std::string& account) {
    Order* found = ownOrder(params, account);
    if (!found) return refusal("1", kUnknownOrder);
    Order& order = *found;
    Purse& wallet = purse(account);
    if (order.paid) return refusal("2", kOrderPaid);
    if (!wallet.passwordHash) return refusal("3", kNoPasswordYet);
    // A malformed hash gives none, which differs from the stored one and is refused as wrong. The
    // test above has to come first: with no password stored, two empty optionals would compare
    // equal and let the payment through.
    if (wallet.passwordHash != demo::passwordHash(text(params, "payPassword"))) {
      return refusal("4", kWrongPassword);
    }
    // The order's own amount: the "amount" sent is whole yuan only.
    if (order.fen > wallet.balance) return refusal("5", kShortBalance);
    // A balance equal to the order is enough: 5000 less 5000 leaves 0, so a payment does not take
    // the balance below zero.
    wallet.balance -= order.fen;
    markPaid(order);
    wallet.bills.push_back({{"kind", "consume"},
                            {"orderId", order.orderId},
                            {"title", order.title},
                            {"money", order.fen},
                            {"time", stamp()}});
    return orderReply(order);
  }

  json setPassword(const json& params, const std::string& account) {
    // Sets the first password only. A malformed hash is refused before the existing password is
    // looked at, so it gets "1" even when one is set.
    auto& stored = purse(account).passwordHash;
    const auto hash = demo::passwordHash(text(params, "payPwd"));
    if (!hash) return refusal("1", kBadPassword);
    if (stored) return refusal("2", kPasswordAlreadySet);
    stored = hash;
    return refusal("0", "");
  }

  // Whether the hash sent is the account's password: the stored hash never
  // leaves the server.
  json judgePassword(const json& params, const std::string& account) const {
    // Compares and changes nothing. Here the missing password is reported before a malformed hash,
    // the reverse of setPassword()'s order of checks.
    const auto& stored = purse(account).passwordHash;
    const auto sent = demo::passwordHash(text(params, "payPwd"));
    if (!stored) return refusal("3", kNoPasswordYet);
    if (!sent) return refusal("1", kBadPassword);
    if (sent != stored) return refusal("4", kWrongPassword);
    return refusal("0", "");
  }

  // A bank-card trade number: a new top-up order of the amount asked, which
  // the plugin's settlement credits like any other.
  json bankCardTradeNumber(const json& params, const std::string& account) {
    // Checked here as well as in newTopUpOrder(), because this call reports a refusal inside
    // "result" by "resultCode", with the outer "code" still "0".
    const auto fen = wholeNumber(params, "amout");
    if (!fen || *fen <= 0 || *fen > kMaxRechargeFen) {
      return {{"code", "0"}, {"result", {{"resultCode", "1"}, {"message", kBadAmount}}}};
    }
    const json made = newTopUpOrder({{"pin", account}, {"amount", *fen}}, account);
    return {{"code", "0"},
            {"result",
             {{"resultCode", "0"}, {"code", 0}, {"payMessage", made.value("tn", std::string())}}}};
  }

  // The old password is judged before the new ones, so a wrong old one gives "4" whatever the rest
  // holds. The new ones are compared as normalised hashes, so a difference in letter case alone
  // does not count. The stored hash changes in the last step.
  json updatePassword(const json& params, const std::string& account) {
    auto& stored = purse(account).passwordHash;
    const auto old = demo::passwordHash(text(params, "oldPassword"));
    const auto one = demo::passwordHash(text(params, "newPassword1"));
    const auto two = demo::passwordHash(text(params, "newPassword2"));
    if (!stored) return refusal("3", kNoPasswordYet);
    if (!old || old != stored) return refusal("4", kWrongOldPassword);
    if (!one || !two) return refusal("1", kBadPassword);
    if (one != two) return refusal("6", kNewPasswordsDiffer);
    stored = one;
    return refusal("0", "");
  }

  // Takes the seed's verification code in place of the old password, and works whether or not a
  // password was set before.
  json resetPassword(const json& params, const std::string& account) {
    if (text(params, "randomCode") != seed.value("verificationCode", std::string())) {
      return refusal("100", kWrongCode);
    }
    const auto hash = demo::passwordHash(text(params, "passwd"));
    if (!hash) return refusal("1", kBadPassword);
    purse(account).passwordHash = hash;
    return refusal("0", "");
  }

  json ticketsEarned(const json& params, const std::string& account) {
    json reply = refusal("0", "");
    reply["ticketItems"] = json::array();
    // An unknown or unpaid order is no error: the reply is a success with an empty "ticketItems".
    const Order* order = ownOrder(params, account);
    Purse& wallet = purse(account);
    // The first paid recharge earns the coupon; later ones earn nothing.
    if (order && order->paid && !wallet.couponGiven) {
      // Set as the coupon is handed out, so asking again about the same order gets an empty list.
      // accountCoupons() reads the flag to list the coupon from then on.
      wallet.couponGiven = true;
      reply["ticketItems"].push_back(seed.value("firstRechargeCoupon", json::object()));
    }
    return reply;
  }

  // The balance in fen, as the wallet has it now.
  json balanceReply(const std::string& account) const {
    json reply = refusal("0", "");
    reply["yue"] = purse(account).balance;
    return reply;
  }

  // The bills of one kind ("type" 2 recharges, 3 payments), newest first,
  // as "orderHisItems" rows with the amount in fen, a payment negative; the
  // data file's paging cuts the page.
  json billsReply(const json& params, const std::string& account) const {
    const json& bills = purse(account).bills;
    const auto type = wholeNumber(params, "type");
    // An absent or unreadable "type" is an empty optional, equal to neither number, so it ends
    // like an unknown type: a success with no rows.
    const char* kind = type == 2 ? "recharge" : type == 3 ? "consume" : nullptr;
    json reply = refusal("0", "");
    reply["orderHisItems"] = json::array();
    if (!kind) return reply;
    for (auto it = bills.rbegin(); it != bills.rend(); ++it) {
      if (it->value("kind", "") != kind) continue;
      // The sign is put on here: a payment stored as 1200 is listed with "amount" -1200, a
      // recharge of 1200 with 1200.
      const long long fen = it->value("money", 0LL);
      reply["orderHisItems"].push_back({{"type", *type},
                                        {"order_id", it->value("orderId", "")},
                                        {"time", it->value("time", "")},
                                        {"amount", *type == 3 ? -fen : fen},
                                        {"type_name", it->value("title", "")}});
    }
    return reply;
  }

  // The account's coupons: the one its first top-up earned first, then the
  // seeded ones for the seeded account.
  json accountCoupons(const std::string& account) const {
    // The flags are in the wallet, not tied to the name, so the coupons follow an account through
    // rename(). couponsReply() and knownCoupon() both read this list, so a coupon that is shown
    // can also be found.
    const Purse& wallet = purse(account);
    json coupons = json::array();
    if (wallet.couponGiven) {
      coupons.push_back(seed.value("firstRechargeCouponEntry", json::object()));
    }
    if (wallet.seeded) {
      for (const auto& coupon : seed.value("coupons", json::array())) coupons.push_back(coupon);
    }
    return coupons;
  }

  // The data file's paging cuts the page and counts it.
  json couponsReply(const std::string& account) const {
    json reply = refusal("0", "");
    reply["ticketItems"] = accountCoupons(account);
    return reply;
  }

  // An order still unpaid gets "201", apart from the "1" of an unknown one, so a caller can tell
  // waiting from a wrong id.
  json query(const json& params, const std::string& account) {
    const Order* order = ownOrder(params, account);
    if (!order) return refusal("1", kUnknownOrder);
    if (!order->paid) return refusal("201", kNotPaidYet);
    return orderReply(*order);
  }
};

DemoWallet::DemoWallet(std::filesystem::path seedFile)
    : state_([file = std::move(seedFile)] {
        auto state = std::make_unique<State>();
        state->seedFile = file;
        state->load();
        return state;
      }) {}

DemoWallet::~DemoWallet() = default;

// Needs no lock: the set of names is constant once made.
bool DemoWallet::handles(const std::string& functionId) {
  return walletFunctions().count(functionId) > 0;
}

// Reads the seed file again, so edits to it take effect, and drops wallets, passwords and orders
// made since the last load.
void DemoWallet::reset() {
  std::lock_guard lock(state_->mutex);
  state_->load();
}

// One lock over the whole move, so no other call finds the wallet under one name and its orders
// under the other.
void DemoWallet::renameAccount(const std::string& from, const std::string& to) {
  std::lock_guard lock(state_->mutex);
  state_->rename(from, to);
}

// `record` must be a JSON object: value() throws on other types. Its "account" becomes the order's
// owner, whose wallet pays. `fen` is what will be debited, so a coupon has to be taken off before
// the call.
json DemoWallet::addShopOrder(const std::string& prefix, long long fen, const std::string& title,
                              json record) {
  std::lock_guard lock(state_->mutex);
  auto& s = *state_;
  const std::string number = std::to_string(s.nextOrder++);
  State::Order order{prefix + number,
                     s.seed.value("tradePrefix", std::string("TN")) + number,
                     fen,
                     "shop",
                     title,
                     false,
                     record,
                     ++s.sequence,
                     record.value("account", std::string())};
  s.orders[order.orderId] = order;
  return s.orderReply(order);
}

std::vector<json> DemoWallet::shopOrders() const {
  std::lock_guard lock(state_->mutex);
  std::vector<const State::Order*> shop;
  for (const auto& [id, order] : state_->orders) {
    if (order.shop.is_object()) shop.push_back(&order);
  }
  // The map is sorted by id as text, where "BH10" comes before "BH9", so the newest-first order
  // has to come from the sequence. The pointers stay good because the lock is held until the
  // copies below are made.
  std::sort(shop.begin(), shop.end(),
            [](const auto* a, const auto* b) { return a->sequence > b->sequence; });
  std::vector<json> listed;
  for (const auto* order : shop) {
    listed.push_back({{"orderId", order->orderId},
                      {"fen", order->fen},
                      {"paid", order->paid},
                      {"record", order->shop}});
  }
  return listed;
}

std::optional<json> DemoWallet::changeShopOrder(
    const std::string& orderId,
    const std::function<json(json& record, const json& reply)>& change) {
  std::lock_guard lock(state_->mutex);
  auto it = state_->orders.find(orderId);
  if (it == state_->orders.end() || !it->second.shop.is_object()) return std::nullopt;
  // `change` runs under the lock and edits the stored record in place, so it must not call back
  // into this wallet. The reply it gets is built before the call and shows the order as it was;
  // what it returns is the answer.
  return change(it->second.shop, state_->orderReply(it->second));
}

std::optional<json> DemoWallet::knownCoupon(const std::string& account,
                                            const std::string& ticketId) const {
  std::lock_guard lock(state_->mutex);
  for (const auto& coupon : state_->accountCoupons(account)) {
    // An empty id is refused outright, so it cannot match a coupon whose own id reads as empty.
    if (!ticketId.empty() && coupon.is_object() && parameterText(coupon, "id") == ticketId) {
      return coupon;
    }
  }
  return std::nullopt;
}

bool DemoWallet::settle(const std::string& orderIdOrTradeNo) {
  std::lock_guard lock(state_->mutex);
  return state_->settle(orderIdOrTradeNo);
}

json DemoWallet::stateForTesting(const std::string& account) const {
  std::lock_guard lock(state_->mutex);
  // No name given means the seeded account, under its current name if it was renamed.
  const auto& wallet = state_->purse(account.empty() ? state_->seededAccount : account);
  return {{"balance", wallet.balance},
          {"bills", wallet.bills},
          {"passwordSet", wallet.passwordHash.has_value()}};
}

json DemoWallet::digestForTesting() const {
  std::lock_guard lock(state_->mutex);
  json purses = json::object();
  for (const auto& [account, purse] : state_->purses) {
    purses[account] = {
        {"balance", purse.balance},
        {"password",
         purse.passwordHash ? json(std::hash<std::string>{}(*purse.passwordHash)) : json()},
        {"bills", purse.bills},
        {"couponGiven", purse.couponGiven},
        {"seeded", purse.seeded}};
  }
  json orders = json::object();
  for (const auto& [id, order] : state_->orders) {
    orders[id] = {{"tradeNo", order.tradeNo},   {"fen", order.fen},    {"kind", order.kind},
                  {"title", order.title},       {"paid", order.paid},  {"shop", order.shop},
                  {"sequence", order.sequence}, {"owner", order.owner}};
  }
  return {{"purses", std::move(purses)},
          {"orders", std::move(orders)},
          {"seededAccount", state_->seededAccount},
          {"nextOrder", state_->nextOrder},
          {"sequence", state_->sequence}};
}

json DemoWallet::answer(const std::string& functionId, const json& params, const json& reply,
                        const std::string& account) {
  // Held for the whole call, so the checks and the debit in pay() are one step: two payments at
  // once cannot both spend the same balance.
  std::lock_guard lock(state_->mutex);
  auto& s = *state_;
  json answered;
  if (functionId == "rechargeCheck" || functionId == "rechargeSubmit") {
    answered = s.newRechargeOrder(params, account);
  } else if (functionId == "submitItemOrder") {
    answered = s.pay(params, account);
  } else if (functionId == "setPayPwd") {
    answered = s.setPassword(params, account);
  } else if (functionId == "getPayPwdAction") {
    answered = s.judgePassword(params, account);
  } else if (functionId == "gettn") {
    answered = s.bankCardTradeNumber(params, account);
  } else if (functionId == "updatePayPassword") {
    answered = s.updatePassword(params, account);
  } else if (functionId == "resetPayPasswd") {
    answered = s.resetPassword(params, account);
  } else if (functionId == "getTicketSuccess") {
    answered = s.ticketsEarned(params, account);
  } else if (functionId == "checkWalletRecharge") {
    answered = s.newTopUpOrder(params, account);
  } else if (functionId == "getYue") {
    answered = s.balanceReply(account);
  } else if (functionId == "getTicketList") {
    answered = s.couponsReply(account);
  } else if (functionId == "getWalletHis") {
    answered = s.billsReply(params, account);
  } else if (functionId == "rechargeQuery" || functionId == "queryWalletRecharge") {
    answered = s.query(params, account);
  } else {
    return reply;
  }
  // The wallet's fields win and the data file's others stay, so a refusal's "errorCode" "4"
  // replaces a "0" from the file. The merge is shallow: a list such as "ticketItems" is replaced
  // whole, not joined with the file's.
  json merged = reply.is_object() ? reply : json::object();
  merged.update(answered);
  return merged;
}

}  // namespace demo
