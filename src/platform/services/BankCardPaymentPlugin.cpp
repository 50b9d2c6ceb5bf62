#include "platform/services/BankCardPaymentPlugin.h"

namespace {
std::shared_ptr<BankCardPaymentPlugin>& sharedSlot() {
  static std::shared_ptr<BankCardPaymentPlugin> slot;
  return slot;
}
}  // namespace

std::shared_ptr<BankCardPaymentPlugin> BankCardPaymentPlugin::shared() {
  auto& slot = sharedSlot();
  if (!slot) slot = std::make_shared<BankCardPaymentPlugin>();
  return slot;
}

void BankCardPaymentPlugin::resetForTesting() {
  sharedSlot().reset();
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
