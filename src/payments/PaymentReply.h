// PaymentReply: the judgements of a server reply that the payment requests
// share, and the report every one of them gives for a transport failure.
//
// Free functions, no state. Thread: any.
#pragma once

#include <nlohmann/json.hpp>

#include "net/TLModel.h"

namespace payments {

// "code" is the text "0" (a number 0 reads the same; null is absent).
inline bool codeIsZero(const nlohmann::json& reply) {
  return reply.is_object() && TLModel::descriptionForKey(reply, "code") == "0";
}

// The integer value of "errorCode" is 0; an absent or null one counts as 0.
inline bool errorCodeIsZero(const nlohmann::json& reply) {
  return TLModel::integerForKey(reply, "errorCode").value_or(0) == 0;
}

// "code" "0" and "errorCode" 0: the server did what was asked.
inline bool isAccepted(const nlohmann::json& reply) {
  return codeIsZero(reply) && errorCodeIsZero(reply);
}

// The user information of a transport failure.
inline nlohmann::json netError() {
  return {{"NetError", true}};
}

}  // namespace payments
