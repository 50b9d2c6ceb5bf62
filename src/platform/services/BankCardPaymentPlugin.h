// BankCardPaymentPlugin: the bank-card payment plugin as the app frame calls
// it, here a stand-in. startPay() shows a small modal window over its
// presenting screen with the trade number and "支付成功", "取消支付",
// "支付失败", whose choice answers "success", "cancel" or "fail"; without a
// presenter in a window it waits for the result a test feeds. A presenter
// being dismissed hands over to the screen it uncovers; a window that still
// refuses the sheet is answered "fail" with a log line. The answer
// comes once, on the main loop, never inside startPay(); the settlement
// listener, when one is set (the in-process demo server), hears the trade
// number and the result before the app's callback runs.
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

class PaymentStandInSheet;
class UIViewController;

class BankCardPaymentPlugin : public NSObject {
 public:
  using ResultCallback = std::function<void(const std::string& result)>;
  using SettlementListener =
      std::function<void(const std::string& tradeNumber, const std::string& result)>;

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

  void setSettlementListener(SettlementListener listener) { settlement_ = std::move(listener); }

  const std::vector<std::string>& callsForTesting() const { return log_.calls(); }
  std::shared_ptr<UIViewController> presentingControllerForTesting() const {
    return presenting_.lock();
  }
  // The waiting payment's callback hears `result` at once; false when none waits.
  bool finishPayForTesting(const std::string& result);

 private:
  void answer(unsigned serial, const std::string& result);
  void withdrawSheet();

  platform::ServiceCallLog log_;
  std::weak_ptr<UIViewController> presenting_;
  ResultCallback pending_;
  std::string pendingTrade_;
  unsigned serial_ = 0;
  std::weak_ptr<PaymentStandInSheet> sheet_;
  SettlementListener settlement_;
};
