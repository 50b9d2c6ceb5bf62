// SetPasswordDao: "setPayPwd", the first payment password of a wallet, sent
// by the payment pages when the order says none is set yet. It takes the
// user name and the password already hashed by the caller and passes both
// on unchanged, with an activity indicator in the delegate's view.
//
// Reports: "code" "0" with "errorCode" 0 (absent counts as 0) finishes with
// the reply; any other reply fails with the reply, so a refused password is
// never taken as set; a transport failure fails without user info. Without
// a user name or a hash nothing is sent and it fails at once without user
// info.
//
// Ownership: shared, owned by a payment page, its delegate (held weakly);
// going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kSetPayPwdFunctionId = "setPayPwd";

class SetPasswordDao : public TLBaseDAO {
 public:
  SetPasswordDao();
  ~SetPasswordDao() override;

  // Sends at once.
  void setPassword(const std::string& userName, const std::string& payPasswordHash);
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::shared_ptr<TLZNetwork> network_;
};
