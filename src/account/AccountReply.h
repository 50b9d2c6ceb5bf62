// AccountReply: how the account requests ("getRandomCode", "findPasswd",
// "updateUserInfo", "register", "regMobileNum") judge a reply.
//
// Free functions, no state. Thread: main.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

namespace account {

// Where a report goes and with what user information (null for none).
struct AccountReport {
  bool finished = false;
  nlohmann::json userInfo;
};

// Which column of the error-code table a request reads.
enum class ErrorTexts {
  Code,      // "getRandomCode", "findPasswd": no text gives an empty user info
  UserInfo,  // "updateUserInfo": no text gives {"errorMsg": ""}
};

// The judgement of "getRandomCode", "findPasswd" and "updateUserInfo". A
// finish carries the reply; the caller drops it where it sends none.
AccountReport judgeCodeReply(const nlohmann::json& reply, bool transferError, ErrorTexts texts);
// The judgement of "register": every failure carries {"message": text}.
AccountReport judgeRegisterReply(const nlohmann::json& reply, bool transferError);
// The judgement of "regMobileNum": none for a reply that is to be left
// unreported (neither a "success" nor a "message" text).
std::optional<AccountReport> judgeRegMobileNumReply(const nlohmann::json& reply,
                                                    bool transferError);

}  // namespace account
