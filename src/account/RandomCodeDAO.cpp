/*
 * Requests a verification code and reports the outcome to the delegate. Both public calls meet in
 * send(), and didFinishRequest() leaves the verdict on the reply to account::judgeCodeReply().
 */
#include "account/RandomCodeDAO.h"

#include <nlohmann/json.hpp>

#include "account/AccountReply.h"
#include "account/UserModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

RandomCodeDAO::RandomCodeDAO() : network_(TLZNetwork::network()) {}

RandomCodeDAO::~RandomCodeDAO() {
  network_->cancel();
}

void RandomCodeDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void RandomCodeDAO::getRandomCode() {
  send(phoneNumber_, nullptr);
}

// Takes the number from the user but the type from requestType_, so the caller sets that first;
// untouched, it is 0.
void RandomCodeDAO::getRandomCode(const UserModel& user) {
  send(user.userName(), kChangePasswordCodeLocation);
}

void RandomCodeDAO::send(const std::optional<std::string>& phone, const char* location) {
  nlohmann::json params = nlohmann::json::object();
  // The server reads the list up to the first missing value.
  if (phone) {
    params["phone"] = *phone;
    params["type"] = requestType_;
  }
  if (location) params["location"] = location;
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kGetRandomCodeFunctionId);
  setup->setParams(params);
  // Set before the start, so even an immediate reply would leave the loading state off.
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&RandomCodeDAO::didFinishRequest), [] {});
}

void RandomCodeDAO::didFinishRequest(const nlohmann::json& reply,
                                     const std::optional<NSError>& error) {
  setLoadingData(false);
  const auto report = account::judgeCodeReply(reply, error.has_value(), account::ErrorTexts::Code);
  // The user info is null here, so the delegate has nothing to read from it.
  if (report.finished) return reportFinish(nullptr);
  reportFail(report.userInfo);
}
