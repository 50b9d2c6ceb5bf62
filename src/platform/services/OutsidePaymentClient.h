// OutsidePaymentClient: the outside payment service's client as the app
// frame calls it, here a recorder. payOrder() notes the order and waits
// for the result that a test or the UI driver feeds; the result also
// comes back the way the real service sends it, through the app's own
// address ("<scheme>://safepay/?<result as JSON, percent-encoded>"), which
// the app hands to processOrderWithPaymentResult().
//
// Result dictionaries carry "resultStatus" ("9000" paid, "8000" being
// processed, "4000" failed, "6001" cancelled, "6002" network error),
// "memo" and "result".
//
// Ownership: one shared instance (a platform::SharedObject), made on first
// use. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSObject.h"
#include "platform/services/ServiceCallLog.h"

class OutsidePaymentClient : public NSObject {
 public:
  using ResultCallback = std::function<void(const nlohmann::json& resultDic)>;

  static constexpr const char* kPaymentResultHost = "safepay";
  static constexpr const char* kAuthResultHost = "platformapi";

  static std::shared_ptr<OutsidePaymentClient> shared();

  // A later order replaces an unanswered one; its callback is dropped.
  void payOrder(const std::string& orderString, const std::string& scheme, ResultCallback callback);
  // Answers only addresses whose host is kPaymentResultHost; false for others.
  bool processOrderWithPaymentResult(const std::string& url, ResultCallback callback);
  // Answers only addresses whose host is kAuthResultHost; false for others.
  bool processAuthResult(const std::string& url, ResultCallback callback);

  const std::vector<std::string>& callsForTesting() const { return log_.calls(); }
  bool hasPendingOrderForTesting() const { return static_cast<bool>(pending_); }
  // The waiting order's callback hears `resultDic` at once; false when no
  // order waits.
  bool finishOrderForTesting(const nlohmann::json& resultDic);
  // The same with only a status ("9000").
  bool finishOrderWithStatusForTesting(const std::string& resultStatus);
  // The address the service would open the app with for that result.
  static std::string resultURLForTesting(const std::string& scheme, const std::string& host,
                                         const nlohmann::json& resultDic);

 private:
  bool process(const char* name, const char* host, const std::string& url,
               const ResultCallback& callback);

  platform::ServiceCallLog log_;
  ResultCallback pending_;
};
