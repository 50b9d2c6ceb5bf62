/*
 * Collects the fields of one order and sends them as a wallet payment. The setters come first;
 * submitItemOrderDao() then has params() check the fields and build the request body, and
 * didFinishRequest() turns the answer into a report.
 */
#include "payments/SubmitItemOrderDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Text.h"

SubmitItemOrderDAO::SubmitItemOrderDAO() : network_(TLZNetwork::network()) {}

SubmitItemOrderDAO::~SubmitItemOrderDAO() {
  network_->cancel();
}

void SubmitItemOrderDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void SubmitItemOrderDAO::setPayPassword(std::string digits) {
  // The earlier hash goes first, so empty digits leave none and params() then yields nothing
  // instead of reusing the old password.
  payPasswordHash_.reset();
  if (!digits.empty()) payPasswordHash_ = platform::crypto::md5HexUpper(digits);
  // Wiping comes last because the hash is computed from these digits.
  platform::crypto::wipe(digits);
}

std::optional<nlohmann::json> SubmitItemOrderDAO::params() const {
  // Only these three fields can stop the payment; the others have fallbacks below.
  if (!orderId_ || orderId_->empty() || !tradeType_ || tradeType_->empty() || !payPasswordHash_) {
    return std::nullopt;
  }
  return nlohmann::json{
      {"orderId", *orderId_},
      {"amount", platform::text::integerValue(money_.value_or(""))},
      {"payType", payType_.value_or("(null)")},
      {"tradeType", *tradeType_},
      {"location", paySubmit_.value_or("(null)")},
      {"payPassword", *payPasswordHash_},
  };
}

void SubmitItemOrderDAO::submitItemOrderDao() {
  const auto sent = params();
  if (!sent) return reportFail(nullptr);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kSubmitItemOrderFunctionId);
  setup->setParams(*sent);
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&SubmitItemOrderDAO::didFinishRequest), [] {});
}

void SubmitItemOrderDAO::didFinishRequest(const nlohmann::json& reply,
                                          const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  // "code" alone decides here; an "errorCode" is not looked at and reaches the delegate inside the
  // reply.
  if (payments::codeIsZero(reply)) return reportFinish(reply);
  reportFail(reply);
}
