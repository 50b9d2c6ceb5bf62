/*
 * Carries the application from launch through activation and passes on what the system hands it:
 * push payloads, device tokens and payment return addresses. A payload travels through the
 * defaults store: it is written there first, and a notice or the next activation has the root
 * route it. Launch order matters, since the window and root exist before the push client starts,
 * and the old payload is cleared before a new one is kept. Work of higher subsystems is reached
 * through hooks(), each tested for being empty before it is called.
 */
#include "base/TLAppDelegate.h"

#include <nlohmann/json.hpp>

#include "base/TLNavigationController.h"
#include "base/TLScreenFactory.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/JSONValue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIColor.h"
#include "platform/services/InstantMessagingClient.h"
#include "platform/services/MapKitClient.h"
#include "platform/services/OutsidePaymentClient.h"
#include "platform/services/PushClient.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace {

// Asks only whether the entry is there, not what it holds; a payload that is no object, null
// included, answers no.
bool hasKeyEntry(const nlohmann::json& payload) {
  return payload.is_object() && payload.contains("key");
}

// A payload from the push service may carry null anywhere, which the
// defaults store refuses; the rest of it is kept.
void storePayload(const nlohmann::json& payload) {
  auto& defaults = NSUserDefaults::standardUserDefaults();
  // For example {"key": "a", "x": null} is kept as {"key": "a"}. Each call replaces the payload
  // stored before, so just the latest one waits.
  defaults.setObject(kTLPushMessageKey, platform::json::withoutNulls(payload));
  defaults.synchronize();
}

// Only the status and memo: the result's own text carries the signed order.
void logPaymentResult(const nlohmann::json& result) {
  nlohmann::json shown = nlohmann::json::object();
  if (result.is_object()) {
    for (const char* key : {"resultStatus", "memo"}) {
      if (result.contains(key)) shown[key] = result[key];
    }
  }
  platform::log("result = " + platform::json::description(shown));
}

}  // namespace

std::shared_ptr<TLAppDelegate> TLAppDelegate::shared() {
  return std::dynamic_pointer_cast<TLAppDelegate>(UIApplication::sharedApplication()->delegate());
}

TLAppDelegateHooks& TLAppDelegate::hooks() {
  // Made on first use, so a subsystem can install its hooks before any delegate exists.
  static TLAppDelegateHooks installed;
  return installed;
}

void TLAppDelegate::resetHooksForTesting() {
  hooks() = TLAppDelegateHooks{};
}

TLAppDelegate::~TLAppDelegate() {
  // Members are destroyed in reverse order of declaration, which would let go of rootVC_ first.
  // Resetting here releases the window while the delegate still holds the root.
  window_.reset();
}

bool TLAppDelegate::didFinishLaunchingWithOptions(UIApplication& application,
                                                  const nlohmann::json& options) {
  imageYesOrNo_ = true;
  setupSubViews();
  if (auto& record = hooks().launchDidFinished) {
    record([](bool firstLaunch) {
      platform::log(firstLaunch ? "第一次加载完成" : "第N(N>1)次启动页加载完成");
    });
  }
  registerPushService();
  PushClient::shared()->startWithLaunchOptions(options);
  application.setApplicationIconBadgeNumber(0);

  auto& defaults = NSUserDefaults::standardUserDefaults();
  // A payload left from an earlier run must not be routed now. It is removed before this launch's
  // own is stored, as the reverse order would wipe the new one.
  defaults.removeObjectForKey(kTLPushMessageKey);
  defaults.synchronize();
  if (options.is_object()) {
    const auto it = options.find(UIApplicationLaunchOptionsRemoteNotificationKey);
    if (it != options.end() && hasKeyEntry(*it)) storePayload(*it);
  }
  InstantMessagingClient::shared()->didFinishLaunchingWithOptions(options);
  return true;
}

void TLAppDelegate::setupSubViews() {
  window_ = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
  window_->setBackgroundColor(UIColor::blackColor());
  rootVC_ = talvenor::makeScreen(kRootScreenName);
  if (!rootVC_) rootVC_ = std::make_shared<UIViewController>();
  auto navigation =
      UINavigationController::initWithRootViewController<TLNavigationController>(rootVC_);
  navigation->setNavigationBarHidden(true, false);
  // Installing the root loads the root's view, so its observers exist
  // before the first became-active notice routes a launch payload.
  window_->setRootViewController(navigation);
  rootVC_->view();
  window_->makeKeyAndVisible();
}

void TLAppDelegate::registerPushService() {
  PushClient::shared()->registerForRemoteNotificationTypes(
      PushNotificationTypeBadge | PushNotificationTypeSound | PushNotificationTypeAlert);
}

// Bytes 0x0a 0xff give "0aff". An empty token gives an empty text, on which the registration step
// keeps the stored token as it is.
std::string TLAppDelegate::deviceTokenText(const std::vector<std::uint8_t>& deviceToken) {
  return platform::crypto::hexString(deviceToken);
}

void TLAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(
    UIApplication&, const std::vector<std::uint8_t>& deviceToken) {
  auto push = PushClient::shared();
  push->registerDeviceToken(deviceToken);
  const std::string text = deviceTokenText(deviceToken);
  std::optional<TLLoginUser> user;
  if (auto& current = hooks().currentLoginUser) user = current();
  push->setAlias(user ? user->phoneNumber : std::string(), nullptr);
  if (!text.empty()) NSUserDefaults::standardUserDefaults().setString(kTLDeviceTokenKey, text);
}

// Completes for every identifier, known or not. The handler is a one-shot, so it is moved into the
// call that uses it up.
void TLAppDelegate::handleActionWithIdentifier(UIApplication&, const std::string& identifier,
                                               const nlohmann::json&,
                                               platform::OneShot<void()> completionHandler) {
  if (identifier == kTLAcceptActionIdentifier) platform::log(kTLAcceptActionLog);
  std::move(completionHandler)();
}

void TLAppDelegate::didFailToRegisterForRemoteNotificationsWithError(UIApplication&,
                                                                     const std::string& error) {
  platform::log("register fail:" + error);
}

void TLAppDelegate::didReceiveRemoteNotificationWithCompletion(
    UIApplication& application, const nlohmann::json& userInfo,
    const FetchCompletionHandler& completion) {
  platform::log("userINfo:" + platform::json::description(userInfo));
  // In every state a payload with "key" waits in the store: while active
  // the root routes it at once, otherwise at the next activation.
  if (hasKeyEntry(userInfo)) storePayload(userInfo);
  if (application.applicationState() == UIApplicationState::Active) {
    // Posted after the payload is stored, since the notice carries only its name and observers
    // must find the payload in the defaults.
    NSNotificationCenter::defaultCenter().postNotificationName(kTLPushMessageValueNotification);
  }
  PushClient::shared()->handleRemoteNotification(userInfo);
  if (completion) completion(UIBackgroundFetchResult::NewData);
}

// The network is asked first, and an empty name ends the attempt before the user hooks are called.
// A missing isNeedAutoLogin counts as no, and a held user with an empty name starts no login.
void TLAppDelegate::autoLogin() {
  const auto& installed = hooks();
  const std::string network = installed.networkTypeName ? installed.networkTypeName() : "";
  if (network.empty()) return;
  const bool needed = installed.isNeedAutoLogin && installed.isNeedAutoLogin();
  std::optional<TLLoginUser> user;
  if (installed.currentLoginUser) user = installed.currentLoginUser();
  if (needed && user && !user->userName.empty() && installed.autoLogin) installed.autoLogin();
}

void TLAppDelegate::applicationDidBecomeActive(UIApplication& application) {
  autoLogin();
  if (auto& check = hooks().checkVersion) check();
  MapKitClient::shared()->applicationWillEnterForeground();
  application.setApplicationIconBadgeNumber(0);
}

void TLAppDelegate::applicationWillResignActive(UIApplication&) {
  MapKitClient::shared()->applicationDidEnterBackground();
}

bool TLAppDelegate::openURL(UIApplication&, const std::string& url, const std::string&,
                            const nlohmann::json&) {
  // Return addresses go to the payment client by host and are never opened.
  const auto address = NSURL::URLWithString(url);
  // A text that is no address yields an empty host, which matches neither branch; host "safepay"
  // runs only the first. The answer is true in every case, also for an address that neither branch
  // takes.
  const std::string host = address ? address->host() : std::string();
  auto payment = OutsidePaymentClient::shared();
  if (host == kPaymentResultHost) payment->processOrderWithPaymentResult(url, logPaymentResult);
  if (host == kAuthResultHost) payment->processAuthResult(url, logPaymentResult);
  return true;
}
