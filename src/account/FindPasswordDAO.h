// FindPasswordDAO: "findPasswd", a forgotten login password replaced with
// the help of a text-message code. The loading box "提交中..." stands in the
// delegate's view while the call is open.
//
// Reports: a finish with the reply; a refusal with {"errorMsg": text}, or an
// empty user info when neither the code table nor the server has a text;
// another "code" without user info; a transfer error with {"NetError": YES}.
//
// Ownership: shared, owned by the recovery screen, its delegate (held
// weakly); going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kFindPasswdFunctionId = "findPasswd";

class FindPasswordDAO : public TLBaseDAO {
 public:
  using Text = std::optional<std::string>;

  FindPasswordDAO();
  ~FindPasswordDAO() override;

  const Text& pin() const { return pin_; }
  void setPin(Text v) { pin_ = std::move(v); }
  const Text& randomCode() const { return randomCode_; }
  void setRandomCode(Text v) { randomCode_ = std::move(v); }
  // The new password's hash (upper-case hexadecimal MD5).
  const Text& passwd() const { return passwd_; }
  void setPasswd(Text v) { passwd_ = std::move(v); }

  // Sends "pin", "randomCode", "passwd"; an absent value ends the list.
  void findPasswd();
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  Text pin_, randomCode_, passwd_;
  std::shared_ptr<TLZNetwork> network_;
};
