// DemoRepairs: the dormitory repairs on the demo server, kept in memory for
// the server's run, per account, each account starting from the seed of
// <data>/repairs/repairs.json (nothing is written back). A repair filed
// goes on top with its photos and one step "已提交"; one still at that step
// can be cancelled; a rating is kept on its repair (or by id, for the
// card-loss reports that rate through the same function). Every function
// needs a session.
//
// Ownership: one per DemoServer. Thread: any; calls are serialised by its
// own lock.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "demo-server/LazySeed.h"

namespace demo {

class DemoRepairs {
 public:
  explicit DemoRepairs(std::filesystem::path seedFile);
  ~DemoRepairs();
  DemoRepairs(const DemoRepairs&) = delete;
  DemoRepairs& operator=(const DemoRepairs&) = delete;

  static bool handles(const std::string& functionId);
  // The reply to a repair function for `account`: `reply` (its data file's
  // keys) with the repairs' answer put over it.
  nlohmann::json answer(const std::string& functionId, const nlohmann::json& params,
                        const nlohmann::json& reply, const std::string& account);
  // Back to the seed.
  void reset();
  // What it holds now, for a test that compares the state before and after
  // a call: each account's repairs (an account's still as
  // seeded count as never seen) and the ratings kept by id.
  nlohmann::json digestForTesting() const;

 private:
  struct State;
  LazySeed<State> state_;
};

}  // namespace demo
