/*
 * Answers reachability questions in two separate ways. The direct questions each make a monitor on
 * first use and read its status on the spot. The reporting side stores a target and selector,
 * observes the change notification, then starts the host, internet and Wi-Fi monitors. Both the
 * start and every later notification end in configureInfoByReachability(), which turns a monitor's
 * state into text and number and calls the selector.
 */
#include "net/CheckNetwork.h"

#include "net/TLNetKeys.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/net/Reachability.h"

namespace {

// "https://campus.example:8443/ugw-web/" → "campus.example"; a setting
// written without a scheme is read as http. "" when none.
std::string hostOfURL(const std::string& url) {
  auto address = NSURL::URLWithString(url);
  // An address that parses but carries no host is tried again too, not only one that fails to
  // parse.
  if (!address || address->host().empty()) address = NSURL::URLWithString("http://" + url);
  return address ? address->host() : std::string();
}
}  // namespace

std::shared_ptr<CheckNetwork> CheckNetwork::sharedCheckNetwork() {
  static platform::SharedObject<CheckNetwork> slot({.stage = platform::SharedObjectStage::Manager});
  return slot.get();
}

int CheckNetwork::internetConnectionStatus() {
  // Only the monitor is kept; its status is asked anew on each call.
  if (!internetStatusMonitor_) {
    internetStatusMonitor_ = Reachability::reachabilityForInternetConnection();
  }
  return internetStatusMonitor_->currentReachabilityStatus();
}

int CheckNetwork::localWiFiStatus() {
  if (!localWiFiStatusMonitor_) localWiFiStatusMonitor_ = Reachability::reachabilityForLocalWiFi();
  return localWiFiStatusMonitor_->currentReachabilityStatus() == NotReachable ? 0 : 1;
}

std::string CheckNetwork::statusText(int status, bool connectionRequired) {
  std::string text;
  switch (status) {
    case NotReachable:
      return "Access Not Available";
    case ReachableViaWiFi:
      text = "Reachable WiFi";
      break;
    case ReachableViaWWAN:
      text = "Reachable WWAN";
      break;
    default:
      break;
  }
  if (connectionRequired) text += ", Connection Required";
  return text;
}

void CheckNetwork::startNotificationWithTarget(std::shared_ptr<NSObject> target,
                                               ReachabilitySelector selector) {
  target_ = std::move(target);
  selector_ = std::move(selector);
  auto& center = NSNotificationCenter::defaultCenter();
  // Without this removal a second start would leave two observers, and each change would be
  // reported twice.
  center.removeObserver(this, Reachability::kReachabilityChangedNotification);
  // The observer is in place before a monitor starts, so a change posted during the start is not
  // lost.
  center.addObserver(weakSelf(), Reachability::kReachabilityChangedNotification,
                     platform::weakBind(this, &CheckNetwork::reachabilityChanged));
  // Monitors are made once and reused, so a later start replaces the target but keeps the host
  // name read the first time.
  if (!hostReach_) {
    const auto& settings = platform::Settings::shared();
    std::string host = settings.text(kReachabilityHostNameSetting).value_or("");
    if (host.empty()) host = hostOfURL(settings.serverBaseURL());
    hostReach_ = Reachability::reachabilityWithHostName(host);
  }
  hostReach_->startNotifier();
  // Reports the present state at once, without waiting for a change: a start gives the target up
  // to three calls, host first, then internet, then Wi-Fi.
  configureInfoByReachability(*hostReach_);
  if (!internetReach_) internetReach_ = Reachability::reachabilityForInternetConnection();
  internetReach_->startNotifier();
  configureInfoByReachability(*internetReach_);
  if (!wifiReach_) wifiReach_ = Reachability::reachabilityForLocalWiFi();
  wifiReach_->startNotifier();
  configureInfoByReachability(*wifiReach_);
}

void CheckNetwork::reachabilityChanged(const NSNotification& notification) {
  // A notification whose object is not a Reachability casts to null, which the callee ignores.
  updateInterfaceWithReachability(std::dynamic_pointer_cast<Reachability>(notification.object()));
}

void CheckNetwork::updateInterfaceWithReachability(const std::shared_ptr<Reachability>& monitor) {
  if (!monitor) return;
  // Matched by identity: the notification is observed whatever monitor posts it, and one that is
  // not among these three is not reported.
  for (const auto* started : {&hostReach_, &internetReach_, &wifiReach_}) {
    if (*started == monitor) configureInfoByReachability(*monitor);
  }
}

void CheckNetwork::configureInfoByReachability(const Reachability& monitor) {
  if (!target_ || !selector_) return;
  const int status = monitor.currentReachabilityStatus();
  // Keep both alive through the call: the target may start notifications anew.
  auto target = target_;
  auto selector = selector_;
  selector(*target, statusText(status, monitor.connectionRequired()), status);
}
