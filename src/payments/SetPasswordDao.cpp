/*
 * Sends the user name and hash in one request and sorts the answer into finish or fail.
 * setPassword() raises the loading flag; didFinishRequest() or cancel() lowers it. The flag is
 * already down when the delegate hears the outcome, so the delegate may start another call from
 * its report.
 */
#include "payments/SetPasswordDao.h"

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "ui/TLRequestProgress.h"

SetPasswordDao::SetPasswordDao() : network_(TLZNetwork::network()) {}

SetPasswordDao::~SetPasswordDao() {
  network_->cancel();
}

void SetPasswordDao::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void SetPasswordDao::setPassword(const std::string& userName, const std::string& payPasswordHash) {
  if (userName.empty() || payPasswordHash.empty()) return reportFail(nullptr);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kSetPayPwdFunctionId);
  setup->setParams({{"pin", userName}, {"payPwd", payPasswordHash}});
  auto indicator = showActivity(*this, *setup);
  setLoadingData(true);
  // The handler holds this object weakly, so a request under way does not keep it alive.
  network_->startWithSetup(
      setup, removingThen(indicator, weakSelf<SetPasswordDao>(), &SetPasswordDao::didFinishRequest),
      [] {});
}

void SetPasswordDao::didFinishRequest(const nlohmann::json& reply,
                                      const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(nullptr);
  if (payments::isAccepted(reply)) return reportFinish(reply);
  reportFail(reply);
}
