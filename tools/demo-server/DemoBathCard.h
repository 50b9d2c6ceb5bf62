// DemoBathCard: the bath cards of the demo server, kept in memory for the
// server's run and seeded from <data>/bathcard/bathcard.json (nothing is
// ever written back): a few cards by card and student number, and each
// account's bath-card recharge bills. "getBathCardMsg" answers the cards
// whose card number or student number equals the text asked; a
// "rechargeSubmit" order the server accepted is noted, and once the wallet
// has paid it ("submitItemOrder" accepted) it becomes the account's newest
// recharge bill, the amount as the yuan text a user should read ("20.00");
// "getRechargeList" answers the account's bills, newest first.
//
// Ownership: one per DemoServer. Thread: any; calls are serialised by its
// own lock.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace demo {

class DemoBathCard {
 public:
  explicit DemoBathCard(std::filesystem::path seedFile);
  ~DemoBathCard();
  DemoBathCard(const DemoBathCard&) = delete;
  DemoBathCard& operator=(const DemoBathCard&) = delete;

  // Whether the function is one the bath card answers or watches.
  static bool handles(const std::string& functionId);
  // The reply to `functionId` for `account` (the session's user name):
  // `reply` as it stands (the data file's keys, and for the watched
  // payment functions the wallet's answer) with the bath card's put over it.
  nlohmann::json answer(const std::string& functionId, const nlohmann::json& params,
                        const std::string& account, const nlohmann::json& reply);
  // Back to the seed.
  void reset();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace demo
