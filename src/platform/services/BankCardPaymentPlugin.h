// BankCardPaymentPlugin: the bank-card payment plugin as the app frame calls
// it, here a recorder. startPay() notes the trade and waits for the result
// ("success", "fail" or "cancel") that a test or the UI driver feeds.
//
// Ownership: one shared instance (a platform::SharedObject), made on first
// use. The presenting controller is held
// weakly. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/services/ServiceCallLog.h"

class UIViewController;

class BankCardPaymentPlugin : public NSObject {
 public:
  using ResultCallback = std::function<void(const std::string& result)>;

  static constexpr const char* kResultSuccess = "success";
  static constexpr const char* kResultFail = "fail";
  static constexpr const char* kResultCancel = "cancel";
  // "00": the production service; "01": the test service.
  static constexpr const char* kModeProduction = "00";

  static std::shared_ptr<BankCardPaymentPlugin> shared();

  // A later payment replaces an unanswered one; its callback is dropped.
  void startPay(const std::string& tradeNumber, const std::string& mode,
                const std::weak_ptr<UIViewController>& presentingController,
                ResultCallback callback);

  const std::vector<std::string>& callsForTesting() const { return log_.calls(); }
  std::shared_ptr<UIViewController> presentingControllerForTesting() const {
    return presenting_.lock();
  }
  // The waiting payment's callback hears `result` at once; false when none waits.
  bool finishPayForTesting(const std::string& result);

 private:
  platform::ServiceCallLog log_;
  std::weak_ptr<UIViewController> presenting_;
  ResultCallback pending_;
};
