/*
 * Turns a user name and a stored hash into one server call and reports the outcome to the
 * delegate. getPassword() raises the loading flag and starts the call; didFinishRequest() lowers
 * it again.
 */
#include "payments/GetPasswordDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

GetPasswordDAO::GetPasswordDAO() : network_(TLZNetwork::network()) {}

GetPasswordDAO::~GetPasswordDAO() {
  network_->cancel();
}

void GetPasswordDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void GetPasswordDAO::getPassword(const std::string& userName) {
  if (userName.empty() || !payPassword_ || payPassword_->empty()) return reportFail(nullptr);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetPayPwdActionFunctionId);
  setup->setParams({{"pin", userName}, {"payPwd", *payPassword_}});
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&GetPasswordDAO::didFinishRequest), [] {});
}

void GetPasswordDAO::didFinishRequest(const nlohmann::json& reply,
                                      const std::optional<NSError>& error) {
  // Lowered before reporting, so a delegate that reads the loading flag in its callback finds the
  // call over.
  setLoadingData(false);
  if (error) return reportFail(nullptr);
  reportFinish(reply);
}
