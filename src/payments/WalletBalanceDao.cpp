/*
 * Asks for the balance of whichever user is remembered at the moment of the call and hands the
 * reply on unread. didFinishRequest() only decides between failure and finish; turning the amount
 * into text is left to balanceText(), which needs no instance.
 */
#include "payments/WalletBalanceDao.h"

#include <nlohmann/json.hpp>

#include "net/TLNetKeys.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/NSUserDefaults.h"

WalletBalanceDao::WalletBalanceDao() : network_(TLZNetwork::network()) {}

WalletBalanceDao::~WalletBalanceDao() {
  network_->cancel();
}

void WalletBalanceDao::cancel() {
  // The flag is lowered here because a cancelled call cannot be counted on to reach
  // didFinishRequest().
  network_->cancel();
  setLoadingData(false);
}

std::string WalletBalanceDao::balanceText(const nlohmann::json& reply) {
  return RechargeResultModel::yuanTextOfFen(platform::json::objectForKey(reply, "yue"));
}

void WalletBalanceDao::getWalletBalance() {
  const auto pin = NSUserDefaults::standardUserDefaults().stringForKey(kRememberedUserNameKey);
  // Nobody to ask for: a balance of nobody is no balance.
  if (!pin || pin->empty()) return reportFail(nullptr);
  nlohmann::json params = {{"pin", *pin}};
  // Without a tag the key is left out altogether, not sent empty.
  if (paySubmit_) params["location"] = *paySubmit_;
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetYueFunctionId);
  setup->setParams(params);
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&WalletBalanceDao::didFinishRequest), [] {});
}

void WalletBalanceDao::didFinishRequest(const nlohmann::json& reply,
                                        const std::optional<NSError>& error) {
  // Comes before the reports, so a delegate that asks again at once does not have its new loading
  // flag lowered.
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::codeIsZero(reply)) return reportFail(reply);
  reportFinish(reply);
}
