/*
 * Sends the password recovery request and reports its outcome. findPasswd builds the parameters
 * from the fields set so far, shows a loading box and starts the network; the reply comes back to
 * didFinishRequest, which has it judged and reports a finish or a fail.
 */
#include "account/FindPasswordDAO.h"

#include <nlohmann/json.hpp>

#include "account/AccountReply.h"
#include "account/RegisterDAO.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "ui/TLRequestProgress.h"

FindPasswordDAO::FindPasswordDAO() : network_(TLZNetwork::network()) {}

FindPasswordDAO::~FindPasswordDAO() {
  network_->cancel();
}

void FindPasswordDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void FindPasswordDAO::findPasswd() {
  nlohmann::json params = nlohmann::json::object();
  // Each field goes out only with the one before it: a password set without a random code is left
  // out, and without a pin the parameters stay empty.
  if (pin_) {
    params["pin"] = *pin_;
    if (randomCode_) {
      params["randomCode"] = *randomCode_;
      if (passwd_) params["passwd"] = *passwd_;
    }
  }
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kFindPasswdFunctionId);
  setup->setParams(params);
  auto box = showLoadingBox(*this, *setup, kSubmittingLoadingText);
  // Set before the start, so that a completion run during it is not overwritten.
  setLoadingData(true);
  network_->startWithSetup(
      setup, removingThen(box, weakSelf<FindPasswordDAO>(), &FindPasswordDAO::didFinishRequest),
      [] {});
}

void FindPasswordDAO::didFinishRequest(const nlohmann::json& reply,
                                       const std::optional<NSError>& error) {
  setLoadingData(false);
  const auto report = account::judgeCodeReply(reply, error.has_value(), account::ErrorTexts::Code);
  if (report.finished) return reportFinish(report.userInfo);
  reportFail(report.userInfo);
}
