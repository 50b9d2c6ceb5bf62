/*
 * Builds a request from the stored hash and sorts the reply by "code" first, then by "errorCode".
 * setPayPwd() has to come before fetchData(), which reads the field while building the parameters;
 * an unset hash becomes empty text.
 */
#include "payments/SetPayPwdDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLNetwork.h"
#include "net/TLRequestSetup.h"
#include "payments/PaymentReply.h"
#include "payments/SetPasswordDao.h"

SetPayPwdDAO::SetPayPwdDAO() : network_(TLNetwork::network()) {}

SetPayPwdDAO::~SetPayPwdDAO() {
  network_->cancel();
}

void SetPayPwdDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void SetPayPwdDAO::fetchData() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kSetPayPwdFunctionId);
  setup->setParams({{"payPwd", payPwd_.value_or("")}});
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&SetPayPwdDAO::didFinishRequest), [] {});
}

void SetPayPwdDAO::didFinishRequest(const nlohmann::json& reply,
                                    const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::codeIsZero(reply)) return;
  if (payments::errorCodeIsZero(reply)) return reportFinish(reply);
  // The fixed text replaces the server's words for 100 alone. For other codes a missing message
  // becomes empty text, so "errorMsg" is present either way.
  const bool code100 = TLModel::integerForKey(reply, "errorCode") == 100;
  const auto said = TLModel::textForKey(reply, "errorMsg");
  reportFail({{"errorMsg", code100 ? std::string(kErrorCode100Text) : said.value_or("")}});
}
