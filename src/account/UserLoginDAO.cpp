/*
 * Runs the login request: it stores the user's name, puts up a waiting view if asked to, sends the
 * parameters and sorts the reply into a finish or a failure for the delegate. One network object
 * serves each call, so a new login first cancels the one before.
 */
#include "account/UserLoginDAO.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserModel.h"
#include "net/TLModel.h"
#include "net/TLRequestSetup.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIView.h"
#include "ui/TLLoadingView.h"
#include "ui/UIViewTLLoading.h"

UserLoginDAO::UserLoginDAO() : network_(TLZNetwork::network()) {}

UserLoginDAO::~UserLoginDAO() {
  network_->cancel();
}

void UserLoginDAO::cancel() {
  network_->cancel();
  setLoadingData(false);
}

// A user with no name yields only "location"; one with a name but no password yields "pin" and
// "location". A missing device token becomes "" and keeps its key.
nlohmann::json UserLoginDAO::loginParams(const UserModel& user) {
  nlohmann::json params = nlohmann::json::object();
  // The server reads the list up to the first missing value.
  if (user.userName()) {
    params["pin"] = *user.userName();
    if (user.password()) {
      params["passwd"] = *user.password();
      params["token"] = NSUserDefaults::standardUserDefaults()
                            .stringForKey(kDeviceTokenKey)
                            .value_or(std::string());
    }
  }
  params["location"] = kLoginLocation;
  return params;
}

void UserLoginDAO::loginWithUser(const UserModel& user) {
  network_->cancel();
  const auto params = loginParams(user);
  // Before the call is built: the client field "pin" carries the new name.
  auto& defaults = NSUserDefaults::standardUserDefaults();
  if (user.userName()) {
    defaults.setString(kRememberedUserNameKey, *user.userName());
  } else {
    defaults.removeObjectForKey(kRememberedUserNameKey);
  }
  defaults.synchronize();

  auto setup = TLRequestSetup::model();
  setup->setFunctionId(kLoginFunctionId);
  setup->setParams(params);
  std::weak_ptr<UIView> box;
  if (showWaitDialog()) {
    if (auto host = viewInDelegate()) {
      auto loading = tlLoadingAtCenter(*host, kLoginLoadingText);
      // The weak pointer is taken before the move, which empties `loading`; the setup gets the
      // owning pointer, and the handler does not keep the view alive.
      box = loading;
      setup->setLoading(std::move(loading));
    }
  }
  setLoadingData(true);
  network_->startWithSetup(
      setup,
      [weak = weakSelf<UserLoginDAO>(), box](const nlohmann::json& reply,
                                             const std::optional<NSError>& error) {
        // Done outside the `self` check, so taking the view down does not depend on this object
        // still being there.
        if (auto shown = box.lock()) shown->removeFromSuperview();
        if (auto self = weak.lock()) self->didFinishRequest(reply, error);
      },
      nullptr);
}

void UserLoginDAO::didFinishRequest(const nlohmann::json& reply,
                                    const std::optional<NSError>& error) {
  setLoadingData(false);
  if (error) return reportFail({{"message", kNetworkFailureMessage}});
  const auto code = TLModel::descriptionForKey(reply, "code");
  if (reply.is_object() && code == "0") {
    // Code "0" alone is not enough: {"code": "0", "errorCode": 7} is a refusal, reported with the
    // whole reply, while a missing "errorCode" counts as 0.
    if (TLModel::integerForKey(reply, "errorCode").value_or(0) != 0) return reportFail(reply);
    return reportFinish(reply);
  }
  if (reply.is_object() && code && !code->empty()) return reportFail(reply);
  // A reply that cannot be read leaves no verified user: a refusal without
  // a message of its own.
  reportFail(nlohmann::json::object());
}
