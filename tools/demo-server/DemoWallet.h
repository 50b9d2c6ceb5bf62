// DemoWallet: the wallets of the demo server's accounts, kept in memory for
// the server's run. The account the seed names (<data>/wallet/wallet.json,
// "account") starts with the seeded wallet: a balance in fen, its orders,
// recharge and consumption bills and coupons; every other account (one
// registered during the run) starts with an empty one: 0.00, no bills, no
// coupons, no payment password. Nothing is ever written back. Each wallet
// function answers for the session's account: an order (a seeded goods
// order, a recharge) can be paid from its owner's wallet once, which lowers
// that balance and adds a bill; "getYue" answers the balance as it stands
// and "getWalletHis" the bills of one kind, newest first; "getTicketList"
// the account's coupons and the one its first top-up earned. Another
// account's order is unknown to it.
//
// The shop's orders live in the same book (DemoOrdering answers for them):
// such an order carries the shop's record (its owner "account", category,
// state, delivery, lines, coupon) and moves from state 1 (to pay) to 2 when
// the wallet or an online payment pays it.
//
// Ownership: one per DemoServer. Thread: any; calls are serialised by its
// own lock.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "demo-server/LazySeed.h"

namespace demo {

class DemoWallet {
 public:
  explicit DemoWallet(std::filesystem::path seedFile);
  ~DemoWallet();
  DemoWallet(const DemoWallet&) = delete;
  DemoWallet& operator=(const DemoWallet&) = delete;

  // Whether the function is one of the wallet's (each needs a session).
  static bool handles(const std::string& functionId);
  // The reply to a wallet function for `account` (the session's): `reply`
  // (its data file's keys) with the wallet's answer put over it.
  nlohmann::json answer(const std::string& functionId, const nlohmann::json& params,
                        const nlohmann::json& reply, const std::string& account);
  // Back to the seed.
  void reset();
  // The account's name changed (a new mobile number): its wallet and orders
  // follow it.
  void renameAccount(const std::string& from, const std::string& to);
  // An online payment of the order with that id or trade number went
  // through: the order is paid and a top-up credits its own amount to its
  // owner's wallet with a recharge bill. False for an unknown or already
  // paid order.
  bool settle(const std::string& orderIdOrTradeNo);

  // A new unpaid order of `fen` to pay, numbered after `prefix`, holding
  // the shop's `record` (whose "account" owns it); the order's reply (as a recharge's: "tn",
  // "orderId", the amounts, the balance and the password status).
  nlohmann::json addShopOrder(const std::string& prefix, long long fen, const std::string& title,
                              nlohmann::json record);
  // The shop's orders, newest first: {"orderId", "fen", "paid", "record"}.
  std::vector<nlohmann::json> shopOrders() const;
  // Runs `change` on the shop record of `orderId` (which it may edit) with
  // the order's payment reply; its answer, or none for no such order.
  std::optional<nlohmann::json> changeShopOrder(
      const std::string& orderId,
      const std::function<nlohmann::json(nlohmann::json& record, const nlohmann::json& reply)>&
          change);
  // The coupon of that id in the account's wallet ("id", "name", "money" in
  // fen …); none for another.
  std::optional<nlohmann::json> knownCoupon(const std::string& account,
                                            const std::string& ticketId) const;

  // The wallet of `account` (empty: the seeded account's):
  // {"balance": fen, "bills": [...], "passwordSet": bool}.
  nlohmann::json stateForTesting(const std::string& account = {}) const;
  // What it holds now, for a test that compares the state before and after
  // a call: every wallet (a password as a fingerprint of its
  // hash) and the order book.
  nlohmann::json digestForTesting() const;

 private:
  struct State;
  LazySeed<State> state_;
};

}  // namespace demo
