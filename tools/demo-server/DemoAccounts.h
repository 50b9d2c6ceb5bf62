// DemoAccounts: the accounts and sessions of the demo server, kept in memory
// for the server's run: the demo account (seeded from <data>/login.json)
// and every account registered since, the sessions naming their account,
// and the verification codes issued by "getRandomCode" and "regMobileNum".
// It answers "login", "logout", "getRandomCode", "register",
// "regMobileNum" (a registration code for a free number), "findPasswd" (a
// new login password with a recovery code) and "updateUserInfo" (for the
// session's account: the login password against the old one, the mobile
// number with a change code for the present one, which renames the
// account). Changes last as long as the server. Nothing is ever written
// back; passwords are kept as the upper-case MD5 hash received and never
// logged.
//
// Every code is the one demo code of <data>/accounts/accounts.json, good
// for the number and type it was asked for, once, within the lifetime.
//
// Ownership: one per DemoServer. Thread: any; calls are serialised by its
// own lock.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace demo {

class DemoAccounts {
 public:
  struct Options {
    // How long an issued code stays good; 0 makes every code stale at once.
    std::chrono::seconds codeLifetime{300};
    // Told of each code issued (number, type, code): the demo sends no text
    // messages, so the standalone program prints them.
    std::function<void(const std::string&)> codeLog;
  };

  DemoAccounts(std::filesystem::path dataDir, Options options);
  ~DemoAccounts();
  DemoAccounts(const DemoAccounts&) = delete;
  DemoAccounts& operator=(const DemoAccounts&) = delete;

  // Whether the function is one of the accounts' ("login", "logout",
  // "getRandomCode", "register", "regMobileNum", "findPasswd",
  // "updateUserInfo").
  static bool handles(const std::string& functionId);

  // The reply to one of those functions; `reply` holds its data file's keys.
  // `session` is the caller's session token (empty for none); a login that
  // succeeds puts the new session's token in `newSession`.
  nlohmann::json answer(const std::string& functionId, const nlohmann::json& params,
                        const nlohmann::json& reply, const std::string& session,
                        std::string& newSession);

  // The account name ("pin") a session belongs to; none for an unknown one.
  std::optional<std::string> accountOfSession(const std::string& session) const;
  // The profile "login" answers for an account (its phone, school …); null
  // for an unknown one.
  nlohmann::json profileOf(const std::string& account) const;

  // Uses up the recovery code (type 2) of the session's account, as the
  // payment password's reset needs: false when the session or the code is
  // not good.
  bool takeRecoveryCode(const std::string& session, const std::string& code);

  // Back to the seed: no registered account, session or code.
  void reset();

  // What it holds now, for a test that compares the state before and after
  // a call: accounts (a password as a fingerprint of its hash),
  // sessions and issued codes.
  nlohmann::json digestForTesting() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace demo
