// RegisterDAO: "register", a new account with a number, a password hash, a
// school and the verification code sent to the number, from its own fields
// or from a user's; and "regMobileNum", a mobile number alone. The loading
// box "提交中..." stands in the delegate's view while the call is open.
//
// Reports of "register": a finish without user info; every failure with
// {"message": text}: the code table's words for a refusal (never the
// server's "errorMsg"), the reply's "info" (or "") for another "code",
// "网络不通，请稍后再试" for a transfer error. Of "regMobileNum": a finish
// without user info for a reply with a "success" text, a failure with the
// reply's "message" text or the transfer error's, and nothing for a reply
// with neither.
//
// Ownership: shared, owned by the registration screen or the user manager,
// its delegate (held weakly); going away cancels its call. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"

class TLZNetwork;
class UserModel;

inline constexpr const char* kRegisterFunctionId = "register";
inline constexpr const char* kRegMobileNumFunctionId = "regMobileNum";
inline constexpr const char* kSubmittingLoadingText = "提交中...";

class RegisterDAO : public TLBaseDAO {
 public:
  using Text = std::optional<std::string>;

  RegisterDAO();
  ~RegisterDAO() override;

  // Kept for the screen; not sent.
  const Text& userName() const { return userName_; }
  void setUserName(Text v) { userName_ = std::move(v); }
  // The password's hash (upper-case hexadecimal MD5).
  const Text& password() const { return password_; }
  void setPassword(Text v) { password_ = std::move(v); }
  const Text& randomCode() const { return randomCode_; }
  void setRandomCode(Text v) { randomCode_ = std::move(v); }
  const Text& phoneNumber() const { return phoneNumber_; }
  void setPhoneNumber(Text v) { phoneNumber_ = std::move(v); }
  std::int64_t schoolId() const { return schoolId_; }
  void setSchoolId(std::int64_t v) { schoolId_ = v; }

  // Sends "pin", "passwd", "schoolId", "randomCode"; an absent value ends
  // the list.
  void registerWithUser();
  // The same call from the user's userName, password, schoolId and
  // randomCode; the fields of this object are left alone.
  void registerWithUser(const UserModel& user);
  // Sends "regMobileNum" {"mobileNum": number}.
  void registerWithPhoneNO(const std::string& number);
  void cancel() override;

 private:
  void start(const char* functionId, const nlohmann::json& params,
             void (RegisterDAO::*handler)(const nlohmann::json&, const std::optional<NSError>&));
  void didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error);
  void didFinishPhoneRequest(const nlohmann::json& reply, const std::optional<NSError>& error);

  Text userName_, password_, randomCode_, phoneNumber_;
  std::int64_t schoolId_ = 0;
  std::shared_ptr<TLZNetwork> network_;
};
