/*
 * Asks the server about one paid order and reports the answer to the delegate. getTicketSuccess()
 * starts the call, and didFinishRequest() sorts its result into finish or fail.
 */
#include "payments/GetTicketSuccessDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"

GetTicketSuccessDAO::GetTicketSuccessDAO() : network_(TLZNetwork::network()) {}

GetTicketSuccessDAO::~GetTicketSuccessDAO() = default;

void GetTicketSuccessDAO::getTicketSuccess() {
  if (!orderId_ || orderId_->empty()) return reportFail(nullptr);
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetTicketSuccessFunctionId);
  setup->setParams({{"orderId", *orderId_}});
  network_->startWithSetup(setup, replyHandler(&GetTicketSuccessDAO::didFinishRequest), [] {});
}

void GetTicketSuccessDAO::didFinishRequest(const nlohmann::json& reply,
                                           const std::optional<NSError>& error) {
  // The transport error is tested first: the reply's "code" counts only once the call itself
  // succeeded.
  if (error) return reportFail(payments::netError());
  if (payments::codeIsZero(reply)) return reportFinish(reply);
  reportFail(nullptr);
}
