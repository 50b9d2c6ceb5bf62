/*
 * Sends the two bath-card recharge orders and keeps an accepted reply as a single result record.
 * rechargeCheck() and rechargeSubmit() take the same path: empty the items, build the parameters
 * with params(), fail at once when it gives none, otherwise show progress and start the request.
 * Both replies end in didFinishRequest(), which adds the record and tells the delegate. The two
 * calls share one network object, so cancel() need not know which of them is open.
 */
#include "payments/RechargeDAO.h"

#include <nlohmann/json.hpp>

#include "base/TLMoneyText.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "payments/RechargeModel.h"
#include "payments/RechargeResultModel.h"
#include "platform/foundation/Text.h"
#include "ui/ProgressHUDAdd.h"
#include "ui/TLRequestProgress.h"

RechargeDAO::RechargeDAO() : network_(TLZNetwork::network()) {}

RechargeDAO::~RechargeDAO() {
  network_->cancel();
  hideMessag(hud_);
}

void RechargeDAO::cancel() {
  network_->cancel();
  hideMessag(hud_);
  setLoadingData(false);
}

std::shared_ptr<RechargeResultModel> RechargeDAO::result() const {
  if (dataArr().empty()) return nullptr;
  return std::dynamic_pointer_cast<RechargeResultModel>(dataArr().front());
}

// Name and student number need only be present, so an empty text passes here; the school id is a
// plain number and goes out as it stands, 0 if it was not set.
std::optional<nlohmann::json> RechargeDAO::params(const RechargeModel& model,
                                                  const std::string& location) {
  if (!model.studentId() || !model.name() || !model.money()) return std::nullopt;
  // Only money above zero goes out: never 0, a negative or a wrapped amount.
  const auto fen = talvenor::typedWholeYuan(*model.money());
  if (!fen) return std::nullopt;
  return nlohmann::json{{"schoolId", model.schoolId()},
                        {"studentId", *model.studentId()},
                        {"realName", *model.name()},
                        {"amout", fen->units()},
                        {"location", location}};
}

void RechargeDAO::rechargeCheck(const RechargeModel& model) {
  // Emptied before the parameters are checked, so result() gives none after a refused model too.
  dataArr().clear();
  const auto sent = params(model, kRechargeCheckLocation);
  if (!sent) return reportFail(nullptr);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kRechargeCheckFunctionId);
  setup->setParams(*sent);
  // A newer call ends an open one silently; its spinner must not stay behind.
  hideMessag(hud_);
  hud_ = showMessag("");
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&RechargeDAO::didFinishRequest), [] {});
}

void RechargeDAO::rechargeSubmit(const RechargeModel& model) {
  dataArr().clear();
  const auto sent = params(model, kRechargeSubmitLocation);
  if (!sent) return reportFail(nullptr);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kRechargeSubmitFunctionId);
  setup->setParams(*sent);
  // This box stays out of hud_: it travels with the reply handler, so hideMessag(hud_) in
  // didFinishRequest() concerns a check's spinner only.
  auto box = showLoadingBox(*this, *setup, kRechargeSubmitLoadingText);
  setLoadingData(true);
  network_->startWithSetup(
      setup, removingThen(box, weakSelf<RechargeDAO>(), &RechargeDAO::didFinishRequest), [] {});
}

void RechargeDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  hideMessag(hud_);
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::isAccepted(reply)) return reportFail(reply);
  dataArr().push_back(RechargeResultModel::modelWithDic(reply));
  reportFinish(reply);
}
