/*
 * Wraps one network object per request object: setupFor() describes a call, start() marks the load
 * and sends it. The loading flag set here is cleared by the subclass's reply handler or by
 * cancel().
 */
#include "ordering/OrderingDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLZNetwork.h"

OrderingDAO::OrderingDAO() : network_(TLZNetwork::network()) {}

OrderingDAO::~OrderingDAO() {
  network_->cancel();
}

void OrderingDAO::cancel() {
  network_->cancel();
  // A cancelled call brings no reply to clear the flag, so it is cleared here.
  setLoadingData(false);
}

std::shared_ptr<TLRequestSetup> OrderingDAO::setupFor(const char* functionId,
                                                      const nlohmann::json& params) {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(functionId);
  setup->setParams(params);
  return setup;
}

void OrderingDAO::start(const std::shared_ptr<TLRequestSetup>& setup,
                        TLRequestSetup::FinishBlock finish) {
  setLoadingData(true);
  network_->startWithSetup(setup, std::move(finish), [] {});
}
