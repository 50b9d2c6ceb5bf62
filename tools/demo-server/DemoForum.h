// DemoForum: the talk board and the job board on the demo server, kept in
// memory for the server's run and seeded from <data>/forum/forum.json
// (nothing is written back). It answers the forum functions with state: a
// comment raises its post's count, a like moves "supportNum", a report
// "reportNum", and a post published, edited or deleted shows in the lists
// at once. Writing needs a session; a post or comment is the session
// account's.
//
// Ownership: one per DemoServer. Thread: any; calls are serialised by its
// own lock.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "demo-server/LazySeed.h"

namespace demo {

class DemoForum {
 public:
  explicit DemoForum(std::filesystem::path seedFile);
  ~DemoForum();
  DemoForum(const DemoForum&) = delete;
  DemoForum& operator=(const DemoForum&) = delete;

  // Whether the function is one of the forum's.
  static bool handles(const std::string& functionId);
  // Whether the function changes the forum (and so needs a session).
  static bool writes(const std::string& functionId);
  // The reply to a forum function: `reply` (its data file's keys) with the
  // forum's answer put over it. `account` is the session's, none without.
  nlohmann::json answer(const std::string& functionId, const nlohmann::json& params,
                        const nlohmann::json& reply, const std::optional<std::string>& account);
  // Back to the seed.
  void reset();
  // What it holds now, for a test that compares the state before and after
  // a call: the posts and their comments.
  nlohmann::json digestForTesting() const;

 private:
  struct State;
  LazySeed<State> state_;
};

}  // namespace demo
