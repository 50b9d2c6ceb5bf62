// FindPayPasswordDAO: "resetPayPasswd", a forgotten payment password
// replaced with the help of a text-message code. The reset screen hashes the
// new password itself and hands the hash over; the loading box "提交中..."
// stands in the delegate's view while the call is open.
//
// Reports: "code" "0" with "errorCode" 0 (absent counts as 0) finishes with
// the reply; "errorCode" 100 fails with {"errorMsg": "验证码错误"} whatever
// the reply says; another "errorCode" fails with {"errorMsg": the reply's
// text}, or without user info when it has none, so the screen shows its own
// fallback; another "code" fails without user info; a transport failure
// fails with {"NetError": true}.
//
// Ownership: shared, owned by the reset screen, its delegate (held weakly);
// going away cancels its call. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;

inline constexpr const char* kResetPayPasswdFunctionId = "resetPayPasswd";
inline constexpr const char* kFindPayPasswordLoadingText = "提交中...";
inline constexpr const char* kWrongVerificationCodeMessage = "验证码错误";

class FindPayPasswordDAO : public TLBaseDAO {
 public:
  FindPayPasswordDAO();
  ~FindPayPasswordDAO() override;

  const std::optional<std::string>& randomCode() const { return randomCode_; }
  void setRandomCode(std::optional<std::string> v) { randomCode_ = std::move(v); }
  // The new password's hash (upper-case hexadecimal MD5).
  const std::optional<std::string>& passwd() const { return passwd_; }
  void setPasswd(std::optional<std::string> v) { passwd_ = std::move(v); }

  void findPayPasswd();
  void cancel() override;

 private:
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::optional<std::string> randomCode_, passwd_;
  std::shared_ptr<TLZNetwork> network_;
};
