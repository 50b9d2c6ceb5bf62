/*
 * Sends one request and reduces its reply to a finish or a fail report. The setters must come
 * before getBankCardTnInfo(), which copies their values into the parameters; the loading flag
 * stays up from there until the reply or cancel().
 */
#include "payments/OnlinePayDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "platform/foundation/JSONValue.h"

OnlinePayDAO::OnlinePayDAO() : network_(TLZNetwork::network()) {}

OnlinePayDAO::~OnlinePayDAO() {
  network_->cancel();
}

void OnlinePayDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void OnlinePayDAO::getBankCardTnInfo() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetTnFunctionId);
  // Without them the server could not tell whose trade number, or for how
  // much, it is asked for.
  setup->setParams({{"schoolId", schoolId_.value_or("")},
                    {"studentId", studentId_.value_or("")},
                    {"amout", momeyAmount_}});
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&OnlinePayDAO::didFinishRequest), [] {});
}

void OnlinePayDAO::didFinishRequest(const nlohmann::json& reply,
                                    const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  const auto& result = platform::json::objectForKey(reply, "result");
  // Both codes must be zero: an outer "0" with an inner "1" falls through and fails with the whole
  // reply.
  if (payments::codeIsZero(reply) && TLModel::descriptionForKey(result, "resultCode") == "0") {
    return reportFinish(result);
  }
  // A reply that is no object, such as an array, is reported as null.
  reportFail(reply.is_object() ? reply : nlohmann::json(nullptr));
}
