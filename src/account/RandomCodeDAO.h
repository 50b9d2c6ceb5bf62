// RandomCodeDAO: "getRandomCode", the server sends a verification code by
// text message to a number, for registration (type 1), password recovery
// (type 2) or a password or number change (type 3, for the current user).
//
// Reports: a finish without user info; a refusal with {"errorMsg": text}, or
// an empty user info when neither the code table nor the server has a text;
// another "code" without user info; a transfer error with {"NetError": YES}.
//
// Ownership: shared, owned by its screen, its delegate (held weakly); going
// away cancels its call. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;
class UserModel;

inline constexpr const char* kGetRandomCodeFunctionId = "getRandomCode";
inline constexpr const char* kChangePasswordCodeLocation = "changePWD_code$value$";

class RandomCodeDAO : public TLBaseDAO {
 public:
  RandomCodeDAO();
  ~RandomCodeDAO() override;

  const std::optional<std::string>& phoneNumber() const { return phoneNumber_; }
  void setPhoneNumber(std::optional<std::string> v) { phoneNumber_ = std::move(v); }
  std::int64_t requestType() const { return requestType_; }
  void setRequestType(std::int64_t v) { requestType_ = v; }

  // For `phoneNumber`; without a number neither "phone" nor "type" is sent.
  void getRandomCode();
  // For the user's account name, with a location tag.
  void getRandomCode(const UserModel& user);
  void cancel() override;

 private:
  void send(const std::optional<std::string>& phone, const char* location);
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  std::optional<std::string> phoneNumber_;
  std::int64_t requestType_ = 0;
  std::shared_ptr<TLZNetwork> network_;
};
