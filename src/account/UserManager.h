// UserManager: the one object that knows who is logged in. It holds the
// current user, logs in (by hand and automatically), logs out, keeps the
// password in the keychain and the remembered name and the automatic-login
// switch in the user defaults, presents the login screen when asked, runs
// the actions put off until a login succeeds (its undoManager) and shows
// the no-network banner from the reachability reports. It also keeps the
// stored user summary ("kUserModelInfo": the last user's name and avatar).
//
// Callers that need a logged-in user:
//   if (!manager->checkUserLogin()) {
//     manager->undoManager()->registerUndo(weakSelf(), action, nullptr);
//     return;
//   }
// The registration must happen in the same run-loop event as the check.
//
// Ownership: one shared instance (sharedUserManager(), a
// platform::SharedObject);
// the first ask starts the reachability observing, so ask it first once the
// key window exists. Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "net/TLBaseDAO.h"
#include "net/TLNetKeys.h"  // kRememberedUserNameKey
#include "platform/foundation/NSObject.h"

class NSNotification;
class NSUndoManager;
class UserModel;
class UserLoginDAO;
class LogoutDAO;
class RegisterDAO;

// Notification names of the login state (default centre). The success
// notification's user info is {"user": the "login" reply the new current
// user was made from}; the failure's is the server's reply, {"message": …}
// for a transfer error, or {} for a reply that could not be read.
inline constexpr std::string_view kShowLoginViewNotification = "TL_MSG_SHOW_LOGINVIEW_NOTIFICATION";
inline constexpr std::string_view kUserLoginSuccessNotification =
    "TL_MSG_USER_LOGIN_SUCCESS_NOTIFICTION";
inline constexpr std::string_view kUserLoginFailedNotification =
    "TL_MSG_USER_LOGIN_FAILED_NOTIFICTION";
inline constexpr std::string_view kUserLoginFinishedNotification =
    "TL_MSG_USER_LOGIN_FINISHED_NOTIFICTION";
inline constexpr std::string_view kUserLogoutSuccessNotification =
    "TL_MSG_USER_LOGOUT_SUCCESS_NOTIFICTION";
inline constexpr std::string_view kUserLogoutFailedNotification =
    "TL_MSG_USER_LOGOUT_FAILED_NOTIFICTION";
inline constexpr std::string_view kUserLoginNotification = "TL_MSG_USER_LOGIN_NOTIFICTION";
inline constexpr std::string_view kUserLoginOutNotification = "TL_MSG_USER_LOGINOUT_NOTIFICTION";
// The registration through the manager: the success has no object and an
// empty user info, the failure the manager and the failure's user info
// ({"message": …}).
inline constexpr std::string_view kUserRegisterSuccessNotification =
    "TL_MSG_USER_REGISTER_SUCCESS_NOTIFICTION";
inline constexpr std::string_view kUserRegisterFailedNotification =
    "TL_MSG_USER_REGISTER_FAILED_NOTIFICTION";
// Posted once the current user has gone, whatever ended it: a logout by
// hand or after a password or number change, a failed login (an automatic
// one whose stored password the server no longer takes included) or a
// failed logout. Screens that show a user's own data follow this one
// notification rather than each road to it. No object, no user info.
inline constexpr std::string_view kUserInfoClearedNotification =
    "TL_MSG_USER_INFO_CLEARED_NOTIFICATION";

// Stored state.
inline constexpr std::string_view kKeychainService = "KeychainService";
inline constexpr std::string_view kIsNeedAutoLoginKey = "IsNeedAutoLogin";
inline constexpr std::string_view kUserModelInfoKey = "kUserModelInfo";
inline constexpr std::string_view kLastNetworkTypeKey = "kLastNetworkType";
inline constexpr std::string_view kDeviceTokenKey = "deviceToken";

// The failure user info of a transfer error.
inline constexpr std::string_view kNetworkFailureMessage = "网络不通，请稍后再试";
// Seconds before the second resume after a login; since only one group is
// kept, it finds one only when something registered after the first ran.
inline constexpr double kSecondResumeDelay = 0.5;

class UserManager : public NSObject, public DAODelegate {
  struct Passkey {};

 public:
  static std::shared_ptr<UserManager> sharedUserManager();

  explicit UserManager(Passkey);
  ~UserManager() override;

  // The held user; else a user rebuilt afresh from the remembered name and
  // its keychain password (never stored in the field); else none.
  std::shared_ptr<UserModel> currentLoginUser();
  // Holds `user` (or none), then saves the user summary.
  void setCurrentLoginUser(std::shared_ptr<UserModel> user);

  // True with a current user; else posts the show-login notification.
  bool checkUserLogin();
  bool checkUserLoginWithNilNotification();

  std::optional<std::string> rememberedUserName();
  void setRememberedUserName(std::optional<std::string> name);
  bool isNeedAutoLogin() const;

  void loginWithUser(const std::shared_ptr<UserModel>& user);
  void autoLogin();
  // Ends the login request's transfer, with no report; nothing else changes.
  void cancelLogin();
  void logout();
  void clearUserInfo();

  // A registration through the manager's own request ("regMobileNum", or
  // "register" with the user, who becomes the current user first). It logs
  // nobody in; a failure clears the login state. The registration screen
  // sends its own request instead.
  void registerWithPhoneNO(const std::string& number);
  void registerWithUser(const std::shared_ptr<UserModel>& user);
  // Ends the registration's transfer, with no report.
  void cancelRegister();

  // The keychain password for `name`; none for an empty name or on any error.
  std::optional<std::string> getPasswordForUsername(const std::optional<std::string>& name);

  // The resume list of put-off actions. It keeps one group: registering in a
  // later event drops what an abandoned login screen left behind.
  const std::shared_ptr<NSUndoManager>& undoManager() const { return undoManager_; }
  // Runs the newest group of put-off actions when a user is current.
  void undoUserManager();
  // Registers an action on the resume list, then asks for the login screen.
  void needLoginWithRegisterUndoWithTarget(
      std::weak_ptr<NSObject> target, std::function<void(NSObject&, const nlohmann::json&)> action,
      const nlohmann::json& object);

  // Presents the login screen over the root; when the root presents another
  // screen, closes that one instead; when it presents the login screen,
  // leaves it as the one login screen.
  void showLogin(const NSNotification& notification);
  // A reachability report; reads the monitor's statuses itself.
  void checkNetworkStatus(const std::string& text, int status);

  // The stored user summary.
  void saveUserInfo();
  // Never none: a record with only userName and avatarUrl (both may be absent).
  std::shared_ptr<UserModel> readUserInfo();

  void didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;
  void didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) override;

 private:
  void start();
  void loginSucceeded(const nlohmann::json& reply);
  RegisterDAO& registerDAO();

  std::shared_ptr<NSUndoManager> undoManager_;
  std::shared_ptr<UserLoginDAO> loginDAO_;
  std::shared_ptr<LogoutDAO> logoutDAO_;
  std::shared_ptr<RegisterDAO> registerDAO_;
  std::shared_ptr<UserModel> currentLoginUser_;
  std::optional<std::string> rememberedUserName_;
};
