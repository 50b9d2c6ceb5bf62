/*
 * Sends one version query and turns a good reply into a rule number and a text, which the delegate
 * reads back from this object once finish is reported.
 */
#include "app/home/NewClientVersionDAO.h"

#include <nlohmann/json.hpp>

#include "app/home/VersionDAO.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

NewClientVersionDAO::NewClientVersionDAO() : network_(TLZNetwork::network()) {}

NewClientVersionDAO::~NewClientVersionDAO() {
  network_->cancel();
}

void NewClientVersionDAO::getNewClientList() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetNewClientVersionFunctionId);
  setup->setParams(
      {{"buildId", kNewClientVersionBuildId}, {"location", kNewClientVersionLocation}});
  network_->startWithSetup(setup, replyHandler(&NewClientVersionDAO::didFinishRequest), [] {});
}

void NewClientVersionDAO::didFinishRequest(const nlohmann::json& reply,
                                           const std::optional<NSError>& error) {
  if (error) return reportFail({{"NetError", true}});
  if (TLModel::descriptionForKey(reply, "code") != "0") return reportFail(nullptr);
  // The two fields are written only past both failure checks, so after a failed call they still
  // hold the values of the last good reply.
  versionNum_ = TLModel::integerForKey(reply, "upgradedRule").value_or(0);
  description_ = TLModel::textForKey(reply, "descrip");
  reportFinish(nullptr);
}
