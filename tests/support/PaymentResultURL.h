// The address the outside payment service would open the app with for a
// result, as its return leg carries it: the result as JSON under "memo",
// percent-encoded into the query.
//
// Header only; a test's thread.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/services/ServiceCallLog.h"

namespace platform {

inline std::string paymentResultURL(const std::string& scheme, const std::string& host,
                                    const nlohmann::json& resultDic) {
  return scheme + "://" + host + "/?" +
         percentEncodeForTesting(nlohmann::json{{"memo", resultDic}}.dump());
}

}  // namespace platform
