// UserLoginDAO: the "login" call of UserManager. It sends the user's name,
// password hash and device token, and reports to its delegate: a finish for
// an accepted login, a failure for a transfer error ({"message": …}) or a
// refusal (the reply, or an empty dictionary for a reply it cannot read).
//
// Ownership: shared, owned by UserManager, which is its delegate (held
// weakly). Thread: main.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;
class UserModel;

inline constexpr const char* kLoginFunctionId = "login";
inline constexpr const char* kLoginLocation = "login_login$value$";
inline constexpr const char* kLoginLoadingText = "登录中...";

class UserLoginDAO : public TLBaseDAO {
 public:
  UserLoginDAO();
  ~UserLoginDAO() override;

  // Replaces "RememberedUserName" with the user's name, then sends "login".
  void loginWithUser(const UserModel& user);
  void cancel() override;

  // The parameters of "login" for this user: "pin", "passwd", "token" (the
  // stored device token, "" when none), where an absent value ends the
  // list; then "location".
  static nlohmann::json loginParams(const UserModel& user);

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
};
