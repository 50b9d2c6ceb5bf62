/*
 * Sends one card-loss report and keeps the HUD and the loading flag in step with the call.
 * cardLossReport() turns both on, didFinishRequest() turns them off and then sorts the reply into
 * finish or fail, and cancel() turns them off without telling the delegate.
 */
#include "bathcard/CardReportDAO.h"

#include <nlohmann/json.hpp>

#include "account/UserModel.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "ui/ProgressHUDAdd.h"

CardReportDAO::CardReportDAO() : network_(TLZNetwork::network()) {}

CardReportDAO::~CardReportDAO() {
  network_->cancel();
  // The HUD is held weakly and would otherwise outlive this object on screen.
  hideMessag(hud_);
}

void CardReportDAO::cancel() {
  network_->cancel();
  hideMessag(hud_);
  setLoadingData(false);
}

void CardReportDAO::cardLossReport(const UserModel& user) {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kCardLossReportFunctionId);
  setup->setParams({{"name", user.realName().value_or("")},
                    {"stId", user.studentId().value_or("")},
                    {"imgUrl", user.identifyUrl().value_or("")}});
  // A newer report ends the open one silently: its HUD must not stay.
  hideMessag(hud_);
  hud_ = showMessag(kHUDText);
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&CardReportDAO::didFinishRequest), [] {});
}

void CardReportDAO::didFinishRequest(const nlohmann::json& reply,
                                     const std::optional<NSError>& error) {
  // Cleared before the delegate hears of the outcome: if it sends another report at once, that
  // report's HUD and loading flag must not be undone here.
  hideMessag(hud_);
  setLoadingData(false);
  if (error) return reportFail({{"message", kNetErrorText}});
  const auto code = reply.is_object() ? TLModel::descriptionForKey(reply, "code") : std::nullopt;
  if (!code || code->empty()) return;
  if (*code == "0") return reportFinish(reply);
  reportFail(reply);
}
