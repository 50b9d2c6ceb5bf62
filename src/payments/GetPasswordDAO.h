// GetPasswordDAO: "getPayPwdAction", the server's judgement of a payment
// password for a user: {"pin": the user name, "payPwd": the upper-case
// hexadecimal MD5 of the digits typed}. The server answers whether the
// hash is the user's; it never sends a password or its hash back, since a
// hash of six digits read on the device is as good as the digits. No page
// asks for it (the order payment page's equalPayPassword() would).
//
// Reports: a transport failure fails without user info; any reply
// finishes with the reply, unjudged: "code" "0" with "errorCode" 0 (absent
// counts as 0) means the password is the user's. Without a user name or a
// hash nothing is sent and it fails at once without user info.
//
// Ownership: shared, owned by the order payment page, its delegate (held
// weakly); going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kGetPayPwdActionFunctionId = "getPayPwdAction";

class GetPasswordDAO : public TLBaseDAO {
 public:
  GetPasswordDAO();
  ~GetPasswordDAO() override;

  const std::optional<std::string>& pin() const { return pin_; }
  void setPin(std::optional<std::string> v) { pin_ = std::move(v); }
  // The hash to judge, set before getPassword().
  const std::optional<std::string>& payPassword() const { return payPassword_; }
  void setPayPassword(std::optional<std::string> hash) { payPassword_ = std::move(hash); }

  void getPassword(const std::string& userName);
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::optional<std::string> pin_;
  std::optional<std::string> payPassword_;
  std::shared_ptr<TLZNetwork> network_;
};
