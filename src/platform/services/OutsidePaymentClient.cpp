#include "platform/services/OutsidePaymentClient.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/SharedObject.h"

namespace {

// The service wraps the result once more under "memo" in its address.
nlohmann::json resultFromQuery(const std::string& query) {
  auto parsed = nlohmann::json::parse(platform::percentDecode(query), nullptr, false);
  if (!parsed.is_object()) return nlohmann::json::object();
  if (parsed.contains("memo") && parsed["memo"].is_object()) return parsed["memo"];
  return parsed;
}
}  // namespace

std::shared_ptr<OutsidePaymentClient> OutsidePaymentClient::shared() {
  static platform::SharedObject<OutsidePaymentClient> slot(
      {.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

void OutsidePaymentClient::payOrder(const std::string& orderString, const std::string& scheme,
                                    ResultCallback callback) {
  log_.record("payOrder", orderString + ", " + scheme);
  pending_ = std::move(callback);
}

bool OutsidePaymentClient::processOrderWithPaymentResult(const std::string& url,
                                                         ResultCallback callback) {
  return process("processOrderWithPaymentResult", kPaymentResultHost, url, callback);
}

bool OutsidePaymentClient::processAuthResult(const std::string& url, ResultCallback callback) {
  return process("processAuthResult", kAuthResultHost, url, callback);
}

bool OutsidePaymentClient::process(const char* name, const char* host, const std::string& url,
                                   const ResultCallback& callback) {
  log_.record(name, url);
  const auto address = NSURL::URLWithString(url);
  if (!address || address->host() != host) return false;
  if (callback) callback(resultFromQuery(address->query().value_or("")));
  return true;
}

bool OutsidePaymentClient::finishOrderForTesting(const nlohmann::json& resultDic) {
  if (!pending_) return false;
  // Taken out first: the callback may place the next order.
  auto callback = std::move(pending_);
  pending_ = nullptr;
  callback(resultDic);
  return true;
}

bool OutsidePaymentClient::finishOrderWithStatusForTesting(const std::string& resultStatus) {
  return finishOrderForTesting(
      nlohmann::json{{"resultStatus", resultStatus}, {"memo", ""}, {"result", ""}});
}

std::string OutsidePaymentClient::resultURLForTesting(const std::string& scheme,
                                                      const std::string& host,
                                                      const nlohmann::json& resultDic) {
  return scheme + "://" + host + "/?" +
         platform::percentEncode(nlohmann::json{{"memo", resultDic}}.dump());
}
