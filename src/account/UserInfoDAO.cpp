/*
 * Sends a change of the user's record as one request and turns the reply into a finish or a
 * failure for the delegate. The setters only fill fields; updateUserInfo() reads them through
 * params() at the moment of sending, so a value set later misses that call. reloadData() has to
 * come before the setters, since it overwrites every field but the location tag.
 */
#include "account/UserInfoDAO.h"

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/AccountReply.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"

UserInfoDAO::UserInfoDAO() : network_(TLZNetwork::network()) {}

UserInfoDAO::~UserInfoDAO() {
  network_->cancel();
}

void UserInfoDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

// A new object starts with absent texts, not empty ones: without this reset or the setters,
// params() stops at "pin" and yields "location" alone.
void UserInfoDAO::reloadData() {
  pin_ = "";
  randomCode_ = "";
  oldPassword_ = "";
  newerPassword_ = "";
  phone_ = "";
  studentId_ = "";
  avatarUrl_ = "";
  nickname_ = "";
  realname_ = "";
  roomAddr_ = "";
  roomAddrNo_ = "";
  weixin_ = "";
  qq_ = "";
  passwordTag_ = "0";
  phoneTag_ = "0";
  studentIdTag_ = "0";
  avatarUrlTag_ = "0";
  nicknameTag_ = "0";
  realnameTag_ = "0";
  genderTag_ = "0";
  roomAddrTag_ = "0";
  roomAddrNoTag_ = "0";
  weixinTag_ = "0";
  qqTag_ = "0";
  gender_ = 0;
}

nlohmann::json UserInfoDAO::params() const {
  // The server's order; a null field stands for "gender", the one number.
  const std::vector<std::pair<const char*, const Text*>> order = {
      {"pin", &pin_},
      {"passwordTag", &passwordTag_},
      {"randomCode", &randomCode_},
      {"oldPassword", &oldPassword_},
      {"newPassword", &newerPassword_},
      {"phoneTag", &phoneTag_},
      {"phone", &phone_},
      {"studentIdTag", &studentIdTag_},
      {"studentId", &studentId_},
      {"avatarUrlTag", &avatarUrlTag_},
      {"avatarUrl", &avatarUrl_},
      {"nicknameTag", &nicknameTag_},
      {"nickname", &nickname_},
      {"realnameTag", &realnameTag_},
      {"realname", &realname_},
      {"genderTag", &genderTag_},
      {"gender", nullptr},
      {"roomAddrTag", &roomAddrTag_},
      {"roomAddr", &roomAddr_},
      {"roomAddrNoTag", &roomAddrNoTag_},
      {"roomAddrNo", &roomAddrNo_},
      {"weixinTag", &weixinTag_},
      {"weixin", &weixin_},
      {"qqTag", &qqTag_},
      {"qq", &qq_},
  };
  nlohmann::json params = nlohmann::json::object();
  // The server reads the list up to the first missing value.
  for (const auto& [key, value] : order) {
    if (!value) {
      params[key] = gender_;
      continue;
    }
    // With phone_ absent, the six entries from "pin" to "phoneTag" go out and the other 19, gender
    // included, do not; "location" is still added below.
    if (!*value) break;
    params[key] = **value;
  }
  params["location"] = paySubmit_.value_or(kNoLocationTag);
  return params;
}

void UserInfoDAO::updateUserInfo() {
  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kUpdateUserInfoFunctionId);
  setup->setParams(params());
  setLoadingData(true);
  network_->startWithSetup(setup, replyHandler(&UserInfoDAO::didFinishRequest), [] {});
}

void UserInfoDAO::didFinishRequest(const nlohmann::json& reply,
                                   const std::optional<NSError>& error) {
  // Cleared before the report, because a delegate that starts the next update from it sets the
  // flag again, and clearing afterwards would wipe that.
  setLoadingData(false);
  const auto report =
      account::judgeCodeReply(reply, error.has_value(), account::ErrorTexts::UserInfo);
  if (report.finished) return reportFinish(report.userInfo);
  reportFail(report.userInfo);
}
