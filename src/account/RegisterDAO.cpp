#include "account/RegisterDAO.h"

#include <nlohmann/json.hpp>

#include "account/AccountReply.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "ui/TLRequestProgress.h"

RegisterDAO::RegisterDAO() : network_(TLZNetwork::network()) {}

RegisterDAO::~RegisterDAO() {
  network_->cancel();
}

void RegisterDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void RegisterDAO::registerWithUser() {
  nlohmann::json params = nlohmann::json::object();
  if (phoneNumber_) {
    params["pin"] = *phoneNumber_;
    if (password_) {
      params["passwd"] = *password_;
      params["schoolId"] = schoolId_;
      if (randomCode_) params["randomCode"] = *randomCode_;
    }
  }
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kRegisterFunctionId);
  setup->setParams(params);
  auto box = showLoadingBox(*this, *setup, kSubmittingLoadingText);
  setLoadingData(true);
  network_->startWithSetup(
      setup, removingThen(box, weakSelf<RegisterDAO>(), &RegisterDAO::didFinishRequest), [] {});
}

void RegisterDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  setLoadingData(false);
  const auto report = account::judgeRegisterReply(reply, error.has_value());
  if (report.finished) return reportFinish(nullptr);
  reportFail(report.userInfo);
}
