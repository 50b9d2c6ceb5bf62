/*
 * Sends the version request and sorts its answer into one finish or fail report for the delegate.
 * An error is tested before the reply's code, and only code "0" passes the reply on; code "1", for
 * example, reports a failure with null information.
 */
#include "app/home/VersionDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

VersionDAO::VersionDAO() : network_(TLZNetwork::network()) {}

VersionDAO::~VersionDAO() {
  network_->cancel();
}

void VersionDAO::checkVersion() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetNewClientVersionFunctionId);
  // No parameters at all, so the call goes without a "body" field.
  network_->startWithSetup(setup, replyHandler(&VersionDAO::didFinishRequest), [] {});
}

void VersionDAO::didFinishRequest(const nlohmann::json& reply,
                                  const std::optional<NSError>& error) {
  if (error) return reportFail({{"NetError", true}});
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  reportFinish(reply);
}
