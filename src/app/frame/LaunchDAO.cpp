/*
 * Sends the launch picture request through its own network object and turns the reply into one
 * finish or fail report.
 */
#include "app/frame/LaunchDAO.h"

#include <nlohmann/json.hpp>

#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

LaunchDAO::LaunchDAO() : network_(TLZNetwork::network()) {}

LaunchDAO::~LaunchDAO() {
  network_->cancel();
}

void LaunchDAO::launchData() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kFunctionId);
  network_->startWithSetup(setup, replyHandler(&LaunchDAO::didFinishRequest), [] {});
}

void LaunchDAO::didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error) {
  if (error) return reportFail({{"NetError", true}});
  // A reply that is no object gets end() as its result. The tests below run left to right, so
  // `result` is dereferenced only after it has been compared with end().
  const auto result = reply.is_object() ? reply.find("result") : reply.end();
  if (TLModel::descriptionForKey(reply, "code") != "0" || result == reply.end() ||
      !result->is_object() || TLModel::descriptionForKey(*result, "resultCode") != "0") {
    return reportFail(nullptr);
  }
  reportFinish(*result);
}
