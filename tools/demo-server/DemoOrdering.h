// DemoOrdering: the shops' orders on the demo server. A goods order
// ("checkItemOrder", category "1") or a canteen order ("checkDishesOrder",
// category "3") goes into the demo wallet's order book in state 1 (to
// pay), with its delivery details, lines and coupon, for the session's
// account; the order list pages the account's orders newest first by
// category and state; the detail answers what was ordered; the actions move
// an order between the states of "getOrderStatusTypeList": cancel 1 to 4,
// confirm receipt 3 to 5, refund 2 or 3 to 6, and the payment answers the
// order to pay in state 1 only. The wallet's payment moves it to 2.
//
// The catalogue itself is plain data (getItems.json, getDishes.json); an
// order's lines take their ordinary price from it.
//
// Ownership: one per DemoServer. Thread: any; the order book is the
// wallet's, under its lock.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace demo {

class DemoWallet;

class DemoOrdering {
 public:
  DemoOrdering(std::filesystem::path dataDir, DemoWallet& wallet);

  // Whether the function is one of the orders' (each needs a session).
  static bool handles(const std::string& functionId);
  // The reply to an order function: `reply` (its data file's keys) with the
  // answer put over it. `account` is the session's.
  nlohmann::json answer(const std::string& functionId, const nlohmann::json& params,
                        const nlohmann::json& reply, const std::optional<std::string>& account);
  // What it holds, for a test that compares the state before and after a
  // call: the shops' orders of the wallet's order book as the order list
  // reads them, newest first.
  nlohmann::json digestForTesting() const;

 private:
  std::filesystem::path dataDir_;
  DemoWallet& wallet_;
};

}  // namespace demo
