/*
 * Runs one bank-card payment at a time: it puts a sheet over the presenter and turns the button
 * chosen there into a result string. Sheet, failed presentation and test hook all end in answer(),
 * which settles a payment at most once. A serial number ties each answer to the startPay that
 * asked for it.
 */
#include "platform/services/BankCardPaymentPlugin.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/services/PaymentStandInSheet.h"
#include "platform/ui/UIViewController.h"

std::shared_ptr<BankCardPaymentPlugin> BankCardPaymentPlugin::shared() {
  static platform::SharedObject<BankCardPaymentPlugin> slot(
      {.stage = platform::SharedObjectStage::Service});
  return slot.get();
}

void BankCardPaymentPlugin::startPay(const std::string& tradeNumber, const std::string& mode,
                                     const std::weak_ptr<UIViewController>& presentingController,
                                     ResultCallback callback) {
  log_.record("startPay", tradeNumber + ", " + mode);
  withdrawSheet();
  presenting_ = presentingController;
  pending_ = std::move(callback);
  pendingTrade_ = tradeNumber;
  // Makes answers to earlier payments stale: after a second startPay serial_ is 2, so a late
  // answer carrying 1 is ignored.
  const unsigned serial = ++serial_;
  // Over whatever the presenter already presents.
  auto over = presentingController.lock();
  while (over && over->presentedViewController()) over = over->presentedViewController();
  const std::weak_ptr<BankCardPaymentPlugin> weak = weakSelf<BankCardPaymentPlugin>();
  auto sheet = PaymentStandInSheet::present(
      over, "银行卡支付", {"交易号：" + tradeNumber},
      [weak, serial](PaymentStandInSheet::Answer chosen) {
        const char* result = chosen == PaymentStandInSheet::Answer::Paid        ? kResultSuccess
                             : chosen == PaymentStandInSheet::Answer::Cancelled ? kResultCancel
                                                                                : kResultFail;
        if (auto self = weak.lock()) self->answer(serial, result);
      });
  sheet_ = sheet;
  // A window that refuses the sheet would leave the payment waiting for ever.
  if (!sheet && PaymentStandInSheet::isOnScreen(over)) {
    platform::log("bank-card plugin: its window could not be shown; answered fail");
    // Posted, so the callback runs after startPay has returned; the serial still drops it if
    // another payment starts first.
    platform::RunLoop::main().post(
        platform::weakBind(weak, &BankCardPaymentPlugin::answer, serial, std::string(kResultFail)));
  }
}

void BankCardPaymentPlugin::answer(unsigned serial, const std::string& result) {
  if (!pending_ || serial != serial_) return;
  // The pending state is emptied before settlement_ and the callback run, so either may start a
  // new payment without this call wiping it.
  auto callback = std::exchange(pending_, nullptr);
  const std::string trade = std::exchange(pendingTrade_, std::string());
  presenting_.reset();
  withdrawSheet();
  if (settlement_) settlement_(trade, result);
  callback(result);
}

void BankCardPaymentPlugin::withdrawSheet() {
  if (auto sheet = sheet_.lock()) sheet->withdraw();
  sheet_.reset();
}

bool BankCardPaymentPlugin::finishPayForTesting(const std::string& result) {
  if (!pending_) return false;
  // Passing the current serial_ takes the same path as a real answer.
  answer(serial_, result);
  return true;
}
