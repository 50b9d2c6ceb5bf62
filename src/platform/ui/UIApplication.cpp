/*
 * Holds the program's one application object, which passes system events to its delegate and to
 * notification observers. The state methods move between active, inactive and background; each
 * sets the new state, then calls the delegate, then posts the notification. Remote notifications,
 * device tokens and incoming addresses go to the delegate alone. The object also tracks windows,
 * without keeping them alive, and records the web addresses the program opens.
 */
#include "platform/ui/UIApplication.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/foundation/Log.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/SharedObject.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace {

// Addresses may carry credentials before the host and tokens in the query;
// the log keeps neither.
void logOpenedURL(const NSURL& url) {
  const std::string shown = url.stringForLog();
  // A shorter text means parts were left out, which the ellipsis then marks.
  const bool cut = shown.size() < url.absoluteString().size();
  platform::log("openURL: " + shown + (cut ? " …" : ""));
}

}  // namespace

// --- the delegate's defaults ----------------------------------------------

bool UIApplicationDelegate::didFinishLaunchingWithOptions(UIApplication&, const nlohmann::json&) {
  return true;
}
// Empty defaults let a delegate override only the events it cares about.
void UIApplicationDelegate::didRegisterForRemoteNotificationsWithDeviceToken(
    UIApplication&, const std::vector<std::uint8_t>&) {}
void UIApplicationDelegate::didFailToRegisterForRemoteNotificationsWithError(UIApplication&,
                                                                             const std::string&) {}
void UIApplicationDelegate::didReceiveRemoteNotification(UIApplication&, const nlohmann::json&) {}
void UIApplicationDelegate::didReceiveRemoteNotificationWithCompletion(
    UIApplication& application, const nlohmann::json& userInfo,
    const FetchCompletionHandler& completion) {
  // A delegate that overrides only the plain method is still reached through this one, and the
  // caller still gets a result.
  didReceiveRemoteNotification(application, userInfo);
  if (completion) completion(UIBackgroundFetchResult::NoData);
}
void UIApplicationDelegate::handleActionWithIdentifier(
    UIApplication&, const std::string&, const nlohmann::json&,
    platform::OneShot<void()> completionHandler) {
  std::move(completionHandler)();
}
bool UIApplicationDelegate::openURL(UIApplication&, const std::string&, const std::string&,
                                    const nlohmann::json&) {
  // False tells the caller that the address was not taken.
  return false;
}

// --- the application ------------------------------------------------------

std::shared_ptr<UIApplication> UIApplication::sharedApplication() {
  static platform::SharedObject<UIApplication> slot({
      .stage = platform::SharedObjectStage::Application,
      // The delegate owns the window and its screens: they go now, also when
      // someone still holds the application.
      .willEnd =
          [](UIApplication& app) {
            app.delegate_.reset();
            app.keyWindow_.reset();
            app.windows_.clear();
          },
  });
  return slot.get();
}

UIApplication::UIApplication() = default;
UIApplication::~UIApplication() = default;

void UIApplication::setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) {
  delegate_ = std::move(delegate);
}

std::shared_ptr<UIResponder> UIApplication::nextResponder() const {
  // Null when there is no delegate, or when the delegate is not itself a responder.
  return std::dynamic_pointer_cast<UIResponder>(delegate_);
}

void UIApplication::post(std::string_view name) {
  NSNotificationCenter::defaultCenter().postNotificationName(name, sharedSelf());
}

bool UIApplication::launchWithOptions(const nlohmann::json& options) {
  // The local copy keeps the delegate alive through the call, even if setDelegate replaces it
  // meanwhile. The other calls to the delegate do the same.
  auto keep = delegate_;
  const bool handled = keep ? keep->didFinishLaunchingWithOptions(*this, options) : true;
  // Observers get the options only when there are some; null or an empty object posts the plain
  // notification.
  if (options.is_object() && !options.empty()) {
    NSNotificationCenter::defaultCenter().postNotificationName(
        UIApplicationDidFinishLaunchingNotification, sharedSelf(), options);
  } else {
    post(UIApplicationDidFinishLaunchingNotification);
  }
  // Comes last, so the delegate and the observers hear of the launch before they hear of becoming
  // active.
  becomeActive();
  return handled;
}

void UIApplication::becomeActive() {
  if (state_ == UIApplicationState::Active) return;
  // Set before the calls below, so the delegate and observers see the new state, and a nested
  // becomeActive returns at the check above.
  state_ = UIApplicationState::Active;
  if (auto keep = delegate_) keep->applicationDidBecomeActive(*this);
  post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::resignActive() {
  if (state_ != UIApplicationState::Active) return;
  state_ = UIApplicationState::Inactive;
  if (auto keep = delegate_) keep->applicationWillResignActive(*this);
  post(UIApplicationWillResignActiveNotification);
}

void UIApplication::enterBackground() {
  if (state_ == UIApplicationState::Background) return;
  // From active, observers hear of resigning before the background; from inactive this call does
  // nothing.
  resignActive();
  state_ = UIApplicationState::Background;
  if (auto keep = delegate_) keep->applicationDidEnterBackground(*this);
  post(UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::enterForeground() {
  // Coming back from merely inactive is becomeActive's job.
  if (state_ != UIApplicationState::Background) return;
  // Passes through inactive, since becomeActive would return early if the state were already
  // active.
  state_ = UIApplicationState::Inactive;
  if (auto keep = delegate_) keep->applicationWillEnterForeground(*this);
  post(UIApplicationWillEnterForegroundNotification);
  becomeActive();
}

void UIApplication::terminate() {
  // Only announces the end; state_ stays as it was.
  if (auto keep = delegate_) keep->applicationWillTerminate(*this);
  post(UIApplicationWillTerminateNotification);
}

void UIApplication::deliverRemoteNotification(const nlohmann::json& userInfo) {
  // Cleared first, so that without a delegate or an answer no earlier result remains.
  lastFetchResult_.reset();
  auto keep = delegate_;
  if (!keep) return;
  // A completion that comes after the delegate has returned is too late on
  // the phone, so only one inside the call counts; a late one finds the
  // call closed (the shared state outlives it).
  struct Call {
    bool open = true;
    std::optional<UIBackgroundFetchResult> result;
  };
  auto call = std::make_shared<Call>();
  keep->didReceiveRemoteNotificationWithCompletion(*this, userInfo,
                                                   [call](UIBackgroundFetchResult result) {
                                                     // Of two answers inside the call, the first one
                                                     // stands.
                                                     if (call->open && !call->result) {
                                                       call->result = result;
                                                     }
                                                   });
  call->open = false;
  lastFetchResult_ = call->result;
}

bool UIApplication::deliverOpenURL(const std::string& url, const std::string& sourceApplication,
                                   const nlohmann::json& annotation) {
  auto keep = delegate_;
  // False without a delegate, as when the delegate declines.
  return keep && keep->openURL(*this, url, sourceApplication, annotation);
}

void UIApplication::registerForRemoteNotifications() {
  // Only records the request; the answer arrives through deliverDeviceToken or
  // failToRegisterForRemoteNotifications.
  remoteNotificationsRequested_ = true;
}

void UIApplication::deliverDeviceToken(const std::vector<std::uint8_t>& token) {
  if (auto keep = delegate_) keep->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
}

void UIApplication::failToRegisterForRemoteNotifications(const std::string& error) {
  if (auto keep = delegate_) keep->didFailToRegisterForRemoteNotificationsWithError(*this, error);
}

// --- windows --------------------------------------------------------------

void UIApplication::setKeyWindow(const std::shared_ptr<UIWindow>& window) {
  if (!window) return;
  // Makes sure the key window is also listed in windows().
  registerWindow(window);
  keyWindow_ = window;
}

void UIApplication::registerWindow(const std::shared_ptr<UIWindow>& window) {
  if (!window) return;
  // Dropping windows that are gone on each call keeps the list from growing with dead entries.
  std::erase_if(windows_, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : windows_) {
    // A window already listed keeps its place, so making it key again does not change the order.
    if (weak.lock() == window) return;
  }
  windows_.push_back(window);
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const {
  std::vector<std::shared_ptr<UIWindow>> live;
  for (const auto& weak : windows_) {
    if (auto w = weak.lock()) live.push_back(std::move(w));
  }
  // Stable, so windows of equal level stay in the order they were registered: levels 0, 1, 0 for
  // A, B, C give A, C, B.
  std::stable_sort(live.begin(), live.end(), [](const auto& a, const auto& b) {
    return a->windowLevel() < b->windowLevel();
  });
  return live;
}

// --- opening other apps ---------------------------------------------------

bool UIApplication::openURL(const std::string& url) {
  const auto address = NSURL::URLWithString(url);
  // Refused addresses are neither recorded nor passed to the handler.
  if (!address || !address->isWebAddress()) return false;
  // Recorded before the handler runs, so the handler already finds it in the list.
  openedURLs_.push_back(url);
  if (urlHandler_) {
    urlHandler_(url);
  } else {
    logOpenedURL(*address);
  }
  return true;
}

void UIApplication::setURLHandler(URLHandler handler) {
  urlHandler_ = std::move(handler);
}

// --- chrome ---------------------------------------------------------------

void UIApplication::setStatusBarHidden(bool hidden, bool) {
  // The unnamed second argument has no effect: the change is immediate.
  statusBarHidden_ = hidden;
}

CGRect UIApplication::statusBarFrame() const {
  // A hidden bar takes no room, so code that lays out below this frame starts at 0 instead of 20.
  if (statusBarHidden_) return CGRectZero;
  return {{0, 0}, {UIScreen::mainScreen()->bounds().size.width, 20}};
}
