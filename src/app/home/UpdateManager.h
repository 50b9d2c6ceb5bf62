// UpdateManager: the application's own check for a newer client, asked at
// each activation and from the version rows. checkVersion() makes the
// VersionDAO (with the manager as its delegate) and sends nothing, so the
// activation step shows nothing through it. processVersionUpdate() decides
// from a "getNewClientVersion" reply: rule 2 with a version text that
// differs from the application's short version prompts "是"/"否", rule 1
// prompts "是" alone (both record a new version), rule 0 records none.
// "是" opens the reply's "downloadUrl", only when it is an http or https
// address; a failed check forgets the address.
//
// Ownership: one shared instance made on first use (sharedUpdateManager(), a
// platform::SharedObject). Delegate of its VersionDAO and of
// its alerts. Thread: main.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "platform/foundation/NSObject.h"
#include "platform/ui/UIAlertView.h"

class VersionDAO;

inline constexpr const char* kUpdateAlertTitle = "发现新版本，是否去下载？";
inline constexpr const char* kUpdateAlertYes = "是";
inline constexpr const char* kUpdateAlertNo = "否";

class UpdateManager : public NSObject, public DAODelegate, public UIAlertViewDelegate {
 public:
  static std::shared_ptr<UpdateManager> sharedUpdateManager();

  UpdateManager();
  ~UpdateManager() override;

  void checkVersion();
  // Nothing happens for a null reply.
  void processVersionUpdate(const nlohmann::json& reply);

  // The download address kept from the last good reply.
  const std::optional<std::string>& downloadUrl() const { return downloadUrl_; }
  const std::shared_ptr<VersionDAO>& versionDAO() const { return versionDAO_; }

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void clickedButtonAtIndex(UIAlertView& alert, int buttonIndex) override;

 private:
  void showAlert(const std::optional<std::string>& message, bool canDecline);

  std::shared_ptr<VersionDAO> versionDAO_;
  std::optional<std::string> downloadUrl_;
};
