// CheckNetwork: the process's one answer to "can the network be reached, and
// how": internetConnectionStatus() and localWiFiStatus() at any moment, and,
// once started, a report of every change of the host, internet and local
// Wi-Fi monitors to one target (the user manager shows its no-network
// banner from it).
//
// The host monitor's name is the setting "reachabilityHostName", else the
// application server's host. The
// monitor behind internetConnectionStatus() is its own, made on first use.
//
// Ownership: one shared instance (sharedCheckNetwork(), a
// platform::SharedObject), made on first use; it holds its target strongly.
// Thread: main.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

class NSNotification;
class Reachability;

class CheckNetwork : public NSObject {
 public:
  // Called with (target, status text, status 0/1/2).
  using ReachabilitySelector =
      std::function<void(NSObject& target, const std::string& text, int status)>;

  static std::shared_ptr<CheckNetwork> sharedCheckNetwork();

  // 0 not reachable, 1 Wi-Fi, 2 mobile data.
  int internetConnectionStatus();
  // 1 when the local Wi-Fi is reachable now, else 0.
  int localWiFiStatus();

  void startNotificationWithTarget(std::shared_ptr<NSObject> target, ReachabilitySelector selector);
  void reachabilityChanged(const NSNotification& notification);
  void updateInterfaceWithReachability(const std::shared_ptr<Reachability>& monitor);
  void configureInfoByReachability(const Reachability& monitor);

  // "Access Not Available", "Reachable WiFi", "Reachable WWAN" or "", with
  // ", Connection Required" after a status other than 0 that needs one.
  static std::string statusText(int status, bool connectionRequired);

 private:
  std::shared_ptr<NSObject> target_;
  ReachabilitySelector selector_;
  std::shared_ptr<Reachability> internetStatusMonitor_;
  std::shared_ptr<Reachability> localWiFiStatusMonitor_;
  std::shared_ptr<Reachability> hostReach_;
  std::shared_ptr<Reachability> internetReach_;
  std::shared_ptr<Reachability> wifiReach_;
};
