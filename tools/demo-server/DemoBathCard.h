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
// Card-loss reports are kept per account, each account starting from the
// seed's "losses" (one finished report with its ID photo, unrated, and one
// refused), under the account's phone. "getCardLossList" answers them
// newest first; a report still under way moves on one step ("已提交",
// "正在处理", then "处理完毕" with "status_key" 3) after every
// kAnswersPerStep list answers that showed it at its step, so a demo user
// sees it progress and can rate it. "cardLossReport" needs "name", "stId"
// and an "imgUrl" of a picture the server stored, else it refuses ("code"
// "1" with a Chinese "errorMsg"); it adds a report with the account's
// phone and school, the time and the step "已提交". "repairStarSubmit" of
// one of the account's reports keeps its rating on it (the repairs answer
// the call itself).
//
// Ownership: one per DemoServer. Thread: any; calls are serialised by its
// own lock.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace demo {

class DemoBathCard {
 public:
  // List answers that show a report at one step before it moves on.
  static constexpr int kAnswersPerStep = 3;

  // What the card-loss reports need of the rest of the server.
  struct Lookups {
    // The profile of an account ("phone", "schoolName"); null for none.
    std::function<nlohmann::json(const std::string& account)> profileOf;
    // Whether an address is one of a picture the server stored.
    std::function<bool(const std::string& url)> storedPicture;
  };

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
  void setLookups(Lookups lookups);
  // Back to the seed.
  void reset();
  // What it holds now, for a test that compares the state before and after
  // a call: the cards, bills, recharge orders and card-loss
  // reports with the answers that showed them (an account's reports still
  // as seeded count as never seen).
  nlohmann::json digestForTesting() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace demo
