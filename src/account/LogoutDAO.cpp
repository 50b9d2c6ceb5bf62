/*
 * Sends the logout call and turns the reply into a finish or a failure for the delegate.
 * Destruction and cancel() both stop an open call.
 */
#include "account/LogoutDAO.h"

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

LogoutDAO::LogoutDAO() : network_(TLZNetwork::network()) {}

LogoutDAO::~LogoutDAO() {
  network_->cancel();
}

void LogoutDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void LogoutDAO::logout() {
  // A call still open is dropped first, so a repeated logout has one call under way.
  network_->cancel();
  auto setup = TLRequestSetup::model();
  // No parameters, so no "body" field: the call carries the client fields only.
  setup->setFunctionId(kLogoutFunctionId);
  setup->waitDailog(true, true);
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&LogoutDAO::didFinishRequest), nullptr);
}

void LogoutDAO::didFinishRequest(const nlohmann::json& reply, const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail({{"message", kNetworkFailureMessage}});
  const auto code = TLModel::descriptionForKey(reply, "code");
  if (!reply.is_object() || !code || code->empty()) return;
  if (*code == "0") return reportFinish(reply);
  // Empty, unlike the transfer error above, whose "message" lets the delegate tell the two apart.
  reportFail(nlohmann::json::object());
}
