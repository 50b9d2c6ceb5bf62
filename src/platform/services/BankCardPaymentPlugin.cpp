#include "platform/services/BankCardPaymentPlugin.h"

#include "platform/foundation/SharedObject.h"

std::shared_ptr<BankCardPaymentPlugin> BankCardPaymentPlugin::shared() {
  static platform::SharedObject<BankCardPaymentPlugin> slot(
      {.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

void BankCardPaymentPlugin::startPay(const std::string& tradeNumber, const std::string& mode,
                                     const std::weak_ptr<UIViewController>& presentingController,
                                     ResultCallback callback) {
  log_.record("startPay", tradeNumber + ", " + mode);
  presenting_ = presentingController;
  pending_ = std::move(callback);
}

bool BankCardPaymentPlugin::finishPayForTesting(const std::string& result) {
  if (!pending_) return false;
  auto callback = std::move(pending_);
  pending_ = nullptr;
  presenting_.reset();
  callback(result);
  return true;
}
