/*
 * Sends the two registration calls and reports their outcome to the delegate. Both go through
 * start(), which puts up the loading box, marks the object as loading and names the handler for
 * the reply. Each handler has its own judging function, as the two replies differ in form.
 */
#include "account/RegisterDAO.h"

#include <nlohmann/json.hpp>

#include "account/AccountReply.h"
#include "account/UserModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "ui/TLRequestProgress.h"

namespace {

using Text = RegisterDAO::Text;

// The server reads the list up to the first missing value.
nlohmann::json registerParams(const Text& pin, const Text& password, std::int64_t schoolId,
                              const Text& randomCode) {
  // Each value is added only inside the one before it. A number and a code without a password send
  // "pin" alone; a number and a password without a code send "pin", "passwd" and "schoolId". The
  // school id is a plain number and cannot be absent.
  nlohmann::json params = nlohmann::json::object();
  if (pin) {
    params["pin"] = *pin;
    if (password) {
      params["passwd"] = *password;
      params["schoolId"] = schoolId;
      if (randomCode) params["randomCode"] = *randomCode;
    }
  }
  return params;
}

}  // namespace

RegisterDAO::RegisterDAO() : network_(TLZNetwork::network()) {}

RegisterDAO::~RegisterDAO() {
  network_->cancel();
}

void RegisterDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

void RegisterDAO::registerWithUser() {
  start(kRegisterFunctionId, registerParams(phoneNumber_, password_, schoolId_, randomCode_),
        &RegisterDAO::didFinishRequest);
}

void RegisterDAO::registerWithUser(const UserModel& user) {
  // The whole id, as the screen's call sends it: cut to 32 bits, a large
  // id would name another school.
  start(kRegisterFunctionId,
        registerParams(user.userName(), user.password(), user.schoolId(), user.randomCode()),
        &RegisterDAO::didFinishRequest);
}

void RegisterDAO::registerWithPhoneNO(const std::string& number) {
  start(kRegMobileNumFunctionId, {{"mobileNum", number}}, &RegisterDAO::didFinishPhoneRequest);
}

void RegisterDAO::start(const char* functionId, const nlohmann::json& params,
                        void (RegisterDAO::*handler)(const nlohmann::json&,
                                                     const std::optional<NSError>&)) {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(functionId);
  setup->setParams(params);
  // Made before the start because the reply handler needs the box to take it down again. The
  // handler holds this object weakly, so an open call does not keep it alive.
  auto box = showLoadingBox(*this, *setup, kSubmittingLoadingText);
  setLoadingData(true);
  network_->startWithSetup(setup, removingThen(box, weakSelf<RegisterDAO>(), handler), [] {});
}

void RegisterDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  setLoadingData(false);
  const auto report = account::judgeRegisterReply(reply, error.has_value());
  if (report.finished) return reportFinish(nullptr);
  reportFail(report.userInfo);
}

void RegisterDAO::didFinishPhoneRequest(const nlohmann::json& reply,
                                        const std::optional<NSError>& error) {
  // Cleared before the reply is judged, so loading ends even when there is no report and the
  // delegate hears nothing.
  setLoadingData(false);
  const auto report = account::judgeRegMobileNumReply(reply, error.has_value());
  if (!report) return;
  if (report->finished) return reportFinish(nullptr);
  reportFail(report->userInfo);
}
