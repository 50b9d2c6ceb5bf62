/*
 * Turns a client-version reply into an upgrade prompt and a saved note of whether a newer version
 * exists. A reply arrives through didFinishDAO from the manager's own VersionDAO or straight into
 * processVersionUpdate, and both end in the same decision. The address in downloadUrl_ links two
 * moments: the reply sets it, and the alert's button reads it later.
 */
#include "app/home/UpdateManager.h"

#include <nlohmann/json.hpp>

#include "account/UserManager.h"
#include "account/UserManagerHomeItems.h"
#include "app/home/VersionDAO.h"
#include "net/TLModel.h"
#include "net/TLUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIApplication.h"

std::shared_ptr<UpdateManager> UpdateManager::sharedUpdateManager() {
  static platform::SharedObject<UpdateManager> slot(
      {.stage = platform::SharedObjectStage::Manager});
  return slot.get();
}

UpdateManager::UpdateManager() = default;
UpdateManager::~UpdateManager() = default;

// Sends nothing: the application's activation step has the home page's own
// version request, and one prompt per activation is enough.
void UpdateManager::checkVersion() {
  // One request object for the manager's life: both delegate callbacks compare against its
  // address, so replacing it would make them ignore answers from the earlier one.
  if (versionDAO_) return;
  versionDAO_ = std::make_shared<VersionDAO>();
  versionDAO_->setDelegate(weakSelf<UpdateManager>());
}

void UpdateManager::processVersionUpdate(const nlohmann::json& reply) {
  if (reply.is_null()) return;
  const auto description = TLModel::textForKey(reply, "descrip");
  const long long rule = TLModel::integerForKey(reply, "upgradedRule").value_or(0);
  const auto newest = TLModel::textForKey(reply, "versionNum");
  // Replaced before the rule is looked at, so a reply with rule 0 also changes the address.
  downloadUrl_ = TLModel::textForKey(reply, "downloadUrl");
  // An exact text comparison on purpose: any version the server names other
  // than ours (older ones too) is offered.
  const bool differs = !newest || *newest != TLUtil.appShortVersion();
  const auto manager = UserManager::sharedUserManager();
  // Rule 2 or 1 naming the application's own version enters neither branch and leaves the saved
  // version info as it was. A missing rule reads as 0 and saves false.
  if ((rule == 2 || rule == 1) && differs) {
    showAlert(description, rule == 2);
    saveVersionInfo(*manager, true);
  } else if (rule == 0) {
    saveVersionInfo(*manager, false);
  }
}

void UpdateManager::showAlert(const std::optional<std::string>& message, bool canDecline) {
  const auto alert = UIView::make<UIAlertView>(
      kUpdateAlertTitle, message.value_or(""), weakSelf<UpdateManager>(),
      canDecline ? kUpdateAlertNo : "", std::vector<std::string>{kUpdateAlertYes});
  alert->show();
}

void UpdateManager::didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao != versionDAO_.get()) return;
  processVersionUpdate(userInfo);
}

void UpdateManager::didFailDAO(TLBaseDAO& dao, const nlohmann::json&) {
  if (&dao != versionDAO_.get()) return;
  downloadUrl_.reset();
}

void UpdateManager::clickedButtonAtIndex(UIAlertView& alert, int buttonIndex) {
  // Matched by title, not position, so the one-button and two-button alerts share this test.
  if (alert.buttonTitleAtIndex(buttonIndex) != kUpdateAlertYes) return;
  if (!downloadUrl_) return;
  // The application opens web addresses only; anything else stays here.
  if (!UIApplication::sharedApplication()->openURL(*downloadUrl_)) {
    const auto address = NSURL::URLWithString(*downloadUrl_);
    platform::log("download address ignored, not a web address: " +
                  (address ? address->stringForLog() : "\"" + *downloadUrl_ + "\""));
  }
}
