/*
 * Asks the server whether an order has been paid. The two public calls differ only in their
 * function id and share query(), which reads orderId_ and requestType_ at that moment, so both
 * must be set before. didFinishRequest() then sorts the answer into a finish or one of three kinds
 * of failure.
 */
#include "payments/RechargeQueryDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "payments/PaymentReply.h"
#include "ui/TLRequestProgress.h"

RechargeQueryDAO::RechargeQueryDAO() : network_(TLZNetwork::network()) {}

RechargeQueryDAO::~RechargeQueryDAO() {
  network_->cancel();
}

void RechargeQueryDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void RechargeQueryDAO::rechargeQuery() {
  query(kRechargeQueryFunctionId);
}

void RechargeQueryDAO::walletRechargeRechargeQuery() {
  query(kQueryWalletRechargeFunctionId);
}

void RechargeQueryDAO::query(const char* functionId) {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(functionId);
  // An object from the start: a default json value is null, and a call without an order id would
  // then carry null instead of {}.
  nlohmann::json params = nlohmann::json::object();
  if (orderId_) params = {{"orderId", *orderId_}, {"type", requestType_}};
  setup->setParams(params);
  auto box = showLoadingBox(*this, *setup, kRechargeQueryLoadingText);
  setLoadingData(true);
  network_->startWithSetup(
      setup, removingThen(box, weakSelf<RechargeQueryDAO>(), &RechargeQueryDAO::didFinishRequest),
      [] {});
}

void RechargeQueryDAO::didFinishRequest(const nlohmann::json& reply,
                                        const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail(payments::netError());
  if (!payments::codeIsZero(reply)) return reportFail(nullptr);
  if (!payments::errorCodeIsZero(reply)) return reportFail(reply);
  reportFinish(reply);
}
