/*
 * Turns a top-up record into a server request and its reply into one stored item that the delegate
 * can fetch. Both public requests empty the items, check the input and hand their parameters to
 * send(), which shows the loading box and starts the call. didFinishRequest() then ends every
 * started call that reports back, either with a failure or with a stored item and a finish.
 */
#include "payments/WalletRechargeDAO.h"

#include <nlohmann/json.hpp>

#include "base/TLMoneyText.h"
#include "net/TLNetKeys.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "payments/RechargeDAO.h"
#include "payments/RechargeModel.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Text.h"
#include "ui/TLRequestProgress.h"

WalletRechargeDAO::WalletRechargeDAO() : network_(TLZNetwork::network()) {}

WalletRechargeDAO::~WalletRechargeDAO() {
  network_->cancel();
}

void WalletRechargeDAO::cancel() {
  network_->cancel();
  // didFinishRequest() is the only other place here that turns this flag off, so a cancelled call
  // that never reports back would otherwise leave it on.
  setLoadingData(false);
}

std::shared_ptr<RechargeResultModel> WalletRechargeDAO::result() const {
  if (dataArr().empty()) return nullptr;
  // An item of another type makes the cast give null, so callers must test the result even after a
  // success.
  return std::dynamic_pointer_cast<RechargeResultModel>(dataArr().front());
}

void WalletRechargeDAO::rechargeSubmit(const RechargeModel& model) {
  dataArr().clear();
  const auto pin = NSUserDefaults::standardUserDefaults().stringForKey(kRememberedUserNameKey);
  // Only money above zero goes out: never 0, a negative or a wrapped amount.
  const auto fen = talvenor::typedWholeYuan(model.money().value_or(""));
  // This failure is reported before rechargeSubmit() returns, so the delegate must already be set
  // and ready for it.
  if (!pin || pin->empty() || !fen) return reportFail(nullptr);
  send(kCheckWalletRechargeFunctionId,
       {{"pin", *pin}, {"amount", fen->units()}, {"location", kLocation}});
}

void WalletRechargeDAO::rechargeCheck(const RechargeModel& model) {
  dataArr().clear();
  const auto fen = talvenor::typedWholeYuan(model.money().value_or(""));
  if (!fen) return reportFail(nullptr);
  send(kRechargeCheckFunctionId, {{"schoolId", model.schoolId()},
                                  {"studentId", model.studentId().value_or("")},
                                  {"realName", model.name().value_or("")},
                                  {"amout", fen->units()},
                                  {"location", kCheckLocation}});
}

void WalletRechargeDAO::send(const char* functionId, const nlohmann::json& params) {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(functionId);
  setup->setParams(params);
  auto box = showLoadingBox(*this, *setup, kLoadingText);
  setLoadingData(true);
  network_->startWithSetup(
      setup, removingThen(box, weakSelf<WalletRechargeDAO>(), &WalletRechargeDAO::didFinishRequest),
      [] {});
}

void WalletRechargeDAO::didFinishRequest(const nlohmann::json& reply,
                                         const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::isAccepted(reply)) return reportFail(reply);
  // The item must be stored before reportFinish(), because the delegate reads result() from inside
  // that callback.
  dataArr().push_back(RechargeResultModel::modelWithDic(reply));
  reportFinish(reply);
}
