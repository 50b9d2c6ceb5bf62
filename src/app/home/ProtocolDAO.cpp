/*
 * Sends a single agreement request and sorts the answer into a finish or one of two kinds of
 * failure for the delegate.
 */
#include "app/home/ProtocolDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

ProtocolDAO::ProtocolDAO() : network_(TLZNetwork::network()) {}

ProtocolDAO::~ProtocolDAO() {
  network_->cancel();
}

void ProtocolDAO::cancel() {
  network_->cancel();
}

void ProtocolDAO::getUserAgreement() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetUserAgreementFunctionId);
  setup->setParams({{"location", kUserAgreementLocation}});
  network_->startWithSetup(setup, replyHandler(&ProtocolDAO::didFinishRequest), [] {});
}

void ProtocolDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  if (error) return reportFail({{"NetError", true}});
  // The code is compared as text, so a number 0 and a text "0" both pass, while a reply without a
  // code counts as refused.
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  reportFinish(reply);
}
