/*
 * Sends a new payment password with its verification code and turns the reply into one finish or
 * fail report. A null report carries no text to show; the others name their reason under
 * "errorMsg".
 */
#include "payments/FindPayPasswordDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "ui/TLRequestProgress.h"

FindPayPasswordDAO::FindPayPasswordDAO() : network_(TLZNetwork::network()) {}

FindPayPasswordDAO::~FindPayPasswordDAO() {
  network_->cancel();
}

void FindPayPasswordDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void FindPayPasswordDAO::findPayPasswd() {
  // Rejected before any loading box or network call, so a missing value costs no request.
  if (!randomCode_ || randomCode_->empty() || !passwd_ || passwd_->empty()) {
    return reportFail(nullptr);
  }
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kResetPayPasswdFunctionId);
  setup->setParams({{"randomCode", *randomCode_}, {"passwd", *passwd_}});
  auto box = showLoadingBox(*this, *setup, kFindPayPasswordLoadingText);
  // Set before the start, so that a reply arriving at once still leaves the flag false.
  setLoadingData(true);
  network_->startWithSetup(
      setup,
      removingThen(box, weakSelf<FindPayPasswordDAO>(), &FindPayPasswordDAO::didFinishRequest),
      [] {});
}

void FindPayPasswordDAO::didFinishRequest(const nlohmann::json& reply,
                                          const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  // Two gates: a non-zero code fails without reading "errorMsg", and only then does errorCode
  // decide.
  if (!payments::codeIsZero(reply)) return reportFail(nullptr);
  if (payments::errorCodeIsZero(reply)) return reportFinish(reply);
  // For 100 the fixed text replaces whatever message the server sent.
  if (TLModel::integerForKey(reply, "errorCode") == 100) {
    return reportFail({{"errorMsg", kWrongVerificationCodeMessage}});
  }
  const auto message = TLModel::textForKey(reply, "errorMsg");
  if (message && !message->empty()) return reportFail({{"errorMsg", *message}});
  reportFail(nullptr);
}
