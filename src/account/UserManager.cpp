#include "account/UserManager.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "account/LoginViewController.h"
#include "account/LogoutDAO.h"
#include "account/RegisterDAO.h"
#include "account/UserLoginDAO.h"
#include "account/UserModel.h"
#include "base/TLAppDelegate.h"
#include "base/TLNavigationController.h"
#include "net/CheckNetwork.h"
#include "net/TLModel.h"
#include "net/TLZNetwork.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUndoManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/services/PushClient.h"
#include "ui/PromptManager.h"

namespace {

bool isNonEmpty(const std::optional<std::string>& text) {
  return text && !text->empty();
}

NSUserDefaults& defaults() {
  return NSUserDefaults::standardUserDefaults();
}

// The reachability watch holds its target strongly; this relay lets it reach
// the manager without keeping it.
struct ReachabilityRelay : NSObject {
  std::weak_ptr<UserManager> manager;
};

}  // namespace

std::shared_ptr<UserManager> UserManager::sharedUserManager() {
  static platform::SharedObject<UserManager> slot({
      .stage = platform::SharedObjectStage::Manager,
      .make = [] { return std::make_shared<UserManager>(Passkey{}); },
      // Once the slot holds it: the first report arrives at once and may ask
      // for the manager again.
      .didMake = [](UserManager& made) { made.start(); },
  });
  return slot.get();
}

UserManager::UserManager(Passkey) : undoManager_(NSUndoManager::create()) {
  // Closing the login screen keeps the put-off actions, so a login long after
  // must not also run destinations the user asked for and walked away from:
  // only the newest group (what was last asked for) is kept.
  undoManager_->setLevelsOfUndo(1);
}

UserManager::~UserManager() = default;

void UserManager::start() {
  std::weak_ptr<UserManager> weak = weakSelf<UserManager>();
  NSNotificationCenter::defaultCenter().addObserver(
      weak, std::string(kShowLoginViewNotification),
      platform::weakBind(this, &UserManager::showLogin));
  auto relay = std::make_shared<ReachabilityRelay>();
  relay->manager = weak;
  CheckNetwork::sharedCheckNetwork()->startNotificationWithTarget(
      relay, [](NSObject& target, const std::string& text, int status) {
        if (auto self = static_cast<ReachabilityRelay&>(target).manager.lock()) {
          self->checkNetworkStatus(text, status);
        }
      });
}

// --- the current user ---

std::shared_ptr<UserModel> UserManager::currentLoginUser() {
  if (currentLoginUser_) return currentLoginUser_;
  auto name = rememberedUserName();
  if (!isNonEmpty(name)) return nullptr;
  auto password = getPasswordForUsername(name);
  if (!password) return nullptr;
  // Made afresh at every ask and never held: it stands for the stored login
  // only while the keychain keeps the password.
  auto rebuilt = UserModel::model();
  rebuilt->setUserName(std::move(name));
  rebuilt->setPassword(std::move(password));
  return rebuilt;
}

void UserManager::setCurrentLoginUser(std::shared_ptr<UserModel> user) {
  currentLoginUser_ = std::move(user);
  saveUserInfo();
}

bool UserManager::checkUserLogin() {
  if (checkUserLoginWithNilNotification()) return true;
  NSNotificationCenter::defaultCenter().postNotificationName(kShowLoginViewNotification,
                                                             sharedSelf());
  return false;
}

bool UserManager::checkUserLoginWithNilNotification() {
  return currentLoginUser() != nullptr;
}

std::optional<std::string> UserManager::rememberedUserName() {
  auto name = defaults().stringForKey(kRememberedUserNameKey);
  rememberedUserName_ = isNonEmpty(name) ? name : std::nullopt;
  return rememberedUserName_;
}

void UserManager::setRememberedUserName(std::optional<std::string> name) {
  if (name) {
    defaults().setString(kRememberedUserNameKey, *name);
  } else {
    defaults().removeObjectForKey(kRememberedUserNameKey);
  }
  defaults().synchronize();
  rememberedUserName_ = std::move(name);
}

bool UserManager::isNeedAutoLogin() const {
  return defaults().boolForKey(kIsNeedAutoLoginKey);
}

std::optional<std::string> UserManager::getPasswordForUsername(
    const std::optional<std::string>& name) {
  if (!isNonEmpty(name)) return std::nullopt;
  // A read error counts as no password.
  return platform::Keychain::read(kKeychainService, *name);
}

// --- logging in and out ---

void UserManager::loginWithUser(const std::shared_ptr<UserModel>& user) {
  if (!user) return;
  setCurrentLoginUser(user);
  if (!loginDAO_) {
    loginDAO_ = std::make_shared<UserLoginDAO>();
    loginDAO_->setDelegate(sharedSelf<UserManager>());
  }
  loginDAO_->setShowWaitDialog(true);
  loginDAO_->loginWithUser(*user);
}

void UserManager::autoLogin() {
  auto name = rememberedUserName();
  if (!name) return;
  auto password = getPasswordForUsername(name);
  if (!password) return;
  auto user = UserModel::model();
  user->setUserName(std::move(name));
  user->setPassword(std::move(password));
  setCurrentLoginUser(user);
  if (!loginDAO_) {
    loginDAO_ = std::make_shared<UserLoginDAO>();
    loginDAO_->setDelegate(sharedSelf<UserManager>());
  }
  loginDAO_->setShowWaitDialog(false);
  loginDAO_->loginWithUser(*user);
}

void UserManager::cancelLogin() {
  if (loginDAO_) loginDAO_->cancel();
}

void UserManager::logout() {
  if (!logoutDAO_) {
    logoutDAO_ = std::make_shared<LogoutDAO>();
    logoutDAO_->setDelegate(sharedSelf<UserManager>());
  }
  // Started before the clearing: the call keeps the session cookie it was
  // built with, so the server ends that session.
  logoutDAO_->logout();
  clearUserInfo();
  // Otherwise the pushes of this account would go on reaching the device.
  PushClient::shared()->setAlias("", nullptr);
}

void UserManager::clearUserInfo() {
  // Under the name the current-user rule answers now, before the user goes.
  if (auto user = currentLoginUser(); user && isNonEmpty(user->userName())) {
    platform::Keychain::remove(kKeychainService, *user->userName());
  }
  defaults().setBool(kIsNeedAutoLoginKey, false);
  defaults().synchronize();
  setCurrentLoginUser(nullptr);
  TLNetwork::clearSession();
  NSNotificationCenter::defaultCenter().postNotificationName(kUserInfoClearedNotification);
}

// --- registering ---

RegisterDAO& UserManager::registerDAO() {
  if (!registerDAO_) {
    registerDAO_ = std::make_shared<RegisterDAO>();
    registerDAO_->setDelegate(sharedSelf<UserManager>());
  }
  return *registerDAO_;
}

void UserManager::registerWithPhoneNO(const std::string& number) {
  registerDAO().registerWithPhoneNO(number);
}

void UserManager::registerWithUser(const std::shared_ptr<UserModel>& user) {
  if (!user) return;
  setCurrentLoginUser(user);
  registerDAO().registerWithUser(*user);
}

void UserManager::cancelRegister() {
  if (registerDAO_) registerDAO_->cancel();
}

void UserManager::loginSucceeded(const nlohmann::json& reply) {
  auto sent = currentLoginUser();
  std::optional<std::string> password = sent ? sent->password() : std::nullopt;
  auto user = UserModel::modelWithDic(reply);
  setCurrentLoginUser(user);
  user->setPassword(password);
  setRememberedUserName(user->userName());
  defaults().setBool(kIsNeedAutoLoginKey, true);
  defaults().synchronize();
  if (isNonEmpty(user->userName()) && password) {
    platform::Keychain::store(kKeychainService, *user->userName(), *password);
  }
  // The reply the user was made from, for receivers that want the fields.
  const nlohmann::json userInfo = {{"user", reply}};
  // The newest put-off action runs while the login screen is still up, so a
  // screen it pushes lands beneath it.
  undoUserManager();
  auto& center = NSNotificationCenter::defaultCenter();
  center.postNotificationName(kUserLoginSuccessNotification, sharedSelf(), userInfo);
  center.postNotificationName(kUserLoginFinishedNotification);
  performAfterDelay(kSecondResumeDelay, platform::weakBind(this, &UserManager::undoUserManager));
}

void UserManager::didFinishDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao == loginDAO_.get()) return loginSucceeded(userInfo);
  if (&dao == logoutDAO_.get()) {
    setRememberedUserName(std::nullopt);
    NSNotificationCenter::defaultCenter().postNotificationName(kUserLogoutSuccessNotification);
    return;
  }
  if (&dao == registerDAO_.get()) {
    NSNotificationCenter::defaultCenter().postNotificationName(kUserRegisterSuccessNotification,
                                                               nullptr, nlohmann::json::object());
  }
}

void UserManager::didFailDAO(TLBaseDAO& dao, const nlohmann::json& userInfo) {
  if (&dao == loginDAO_.get()) {
    clearUserInfo();
    NSNotificationCenter::defaultCenter().postNotificationName(kUserLoginFailedNotification,
                                                               sharedSelf(), userInfo);
    return;
  }
  if (&dao == logoutDAO_.get()) return clearUserInfo();
  if (&dao == registerDAO_.get()) {
    clearUserInfo();
    NSNotificationCenter::defaultCenter().postNotificationName(kUserRegisterFailedNotification,
                                                               sharedSelf(), userInfo);
  }
}

// --- put-off actions ---

void UserManager::undoUserManager() {
  if (currentLoginUser() && undoManager_->canUndo()) undoManager_->undo();
}

void UserManager::needLoginWithRegisterUndoWithTarget(
    std::weak_ptr<NSObject> target, std::function<void(NSObject&, const nlohmann::json&)> action,
    const nlohmann::json& object) {
  undoManager_->registerUndo(std::move(target), std::move(action), object);
  NSNotificationCenter::defaultCenter().postNotificationName(kShowLoginViewNotification,
                                                             sharedSelf());
}

// --- the login screen ---

void UserManager::showLogin(const NSNotification&) {
  auto delegate = TLAppDelegate::shared();
  auto root = delegate ? delegate->rootVC() : nullptr;
  if (!root) return;
  if (auto presented = root->presentedViewController()) {
    // A second ask while the login screen is up (two "code" 3 replies, or a
    // check right after one) leaves that one screen up.
    if (isLoginNavigation(*presented)) return;
    auto holder = root->navigationController();
    (holder ? std::static_pointer_cast<UIViewController>(holder) : root)
        ->dismissViewControllerAnimated(true);
    return;
  }
  root->presentViewController(makeLoginNavigation(), true);
}

// --- reachability ---

void UserManager::checkNetworkStatus(const std::string&, int) {
  auto check = CheckNetwork::sharedCheckNetwork();
  const long long last = defaults().integerForKey(kLastNetworkTypeKey);
  const int wifi = check->localWiFiStatus();
  const int net = check->internetConnectionStatus();
  auto prompts = PromptManager::sharedPromptManager();
  if (wifi != 0) {
    if (last == wifi) return;
    prompts->removeNoNetworkPrompt();
    defaults().setInteger(kLastNetworkTypeKey, wifi);
  } else if (net == 0) {
    prompts->showNoNetworkPrompt();
    defaults().setInteger(kLastNetworkTypeKey, 0);
  } else {
    if (last == net) return;
    prompts->removeNoNetworkPrompt();
    defaults().setInteger(kLastNetworkTypeKey, net);
  }
  defaults().synchronize();
}

// --- the stored user summary ---

void UserManager::saveUserInfo() {
  auto user = currentLoginUser();
  if (!user) return;
  // Only non-empty texts: the store never sees a null.
  nlohmann::json summary = nlohmann::json::object();
  if (isNonEmpty(user->userName())) summary["userName"] = *user->userName();
  if (isNonEmpty(user->avatarUrl())) summary["avatarUrl"] = *user->avatarUrl();
  defaults().setObject(kUserModelInfoKey, summary);
  defaults().synchronize();
}

std::shared_ptr<UserModel> UserManager::readUserInfo() {
  const auto summary = defaults().dictionaryForKey(kUserModelInfoKey);
  auto user = UserModel::model();
  user->setUserName(TLModel::textForKey(summary, "userName"));
  user->setAvatarUrl(TLModel::textForKey(summary, "avatarUrl"));
  return user;
}
