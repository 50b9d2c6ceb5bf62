// Reachability: whether the network can be reached, and how (Wi-Fi or mobile
// data), with a change notification on the main loop.
//
// A monitor answers its status at any moment and, once its notifier is
// started, posts kReachabilityChangedNotification (object: the monitor) on
// the default notification centre whenever its status or its "connection
// required" flag changes. Three kinds: the internet connection, the local
// Wi-Fi (1 or 0 only) and a named host (as the internet connection, except
// that a host on this machine is always reachable).
//
// Every monitor reads one process-wide ReachabilitySource: on Linux the
// routing table (a default route through a wired or wireless interface counts
// as Wi-Fi, one through wwan* or ppp* as mobile data, none as not reachable),
// watched through netlink on a worker thread. Two rules come first:
// - the setting "networkStatus" (0, 1 or 2) forces the status;
// - when the application server is on this machine (no serverBaseURL, so the
//   demo server, or a loopback host) every monitor reports Wi-Fi, so the demo
//   works on a machine with no network at all.
// Tests install a FakeReachabilitySource with setSourceForTesting().
//
// Ownership: monitors are shared (make them with the class functions); the
// source is shared by the process. Thread: main, except where noted.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/NSObject.h"

enum NetworkStatus : int { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

struct ReachabilityReading {
  NetworkStatus status = NotReachable;
  bool connectionRequired = false;
  bool operator==(const ReachabilityReading&) const = default;
};

// Where readings come from. Implementations are thread-safe.
class ReachabilitySource {
 public:
  using ChangeHandler = std::function<void(ReachabilityReading)>;
  virtual ~ReachabilitySource() = default;
  // The network as it is now. Any thread.
  virtual ReachabilityReading read() = 0;
  // Starts watching: `changed` is called, on any thread, with each reading
  // that differs from the one before. False when the source cannot watch.
  virtual bool start(ChangeHandler changed) = 0;
  // Stops watching; once it returns, `changed` is not called any more.
  virtual void stop() = 0;
};

// A source that reports what a test sets, through the same path as a real
// change (the monitors hear it on the main loop).
class FakeReachabilitySource : public ReachabilitySource {
 public:
  explicit FakeReachabilitySource(ReachabilityReading initial = {ReachableViaWiFi, false});
  void setStatusForTesting(NetworkStatus status, bool connectionRequired = false);
  bool isWatchingForTesting() const;

  ReachabilityReading read() override;
  bool start(ChangeHandler changed) override;
  void stop() override;

 private:
  mutable std::mutex mutex_;
  ReachabilityReading reading_;
  ChangeHandler changed_;
};

class Reachability : public NSObject {
 public:
  // The name the app registers for; keep it as it is.
  static constexpr const char* kReachabilityChangedNotification =
      "kNetworkReachabilityChangedNotification";
  // Setting: 0, 1 or 2 forces the status of every monitor.
  static constexpr const char* kNetworkStatusSetting = "networkStatus";

  static std::shared_ptr<Reachability> reachabilityForInternetConnection();
  static std::shared_ptr<Reachability> reachabilityForLocalWiFi();
  static std::shared_ptr<Reachability> reachabilityWithHostName(std::string hostName);

  enum class Kind { InternetConnection, LocalWiFi, Host };
  ~Reachability() override;

  // Starts the change notification of this monitor, which lasts as long as
  // the monitor; false when the source cannot watch the network (the status
  // still answers).
  bool startNotifier();

  NetworkStatus currentReachabilityStatus() const;
  bool connectionRequired() const;
  Kind kind() const { return kind_; }

  // Whether an application server at `baseURL` runs on this machine (empty:
  // the built-in demo server).
  static bool isServerOnThisMachine(std::string_view baseURL);

  // Replaces the process-wide source; started monitors move to the new one.
  static void setSourceForTesting(std::shared_ptr<ReachabilitySource> source);
  // Back to the system source (made again on first use).
  static void resetForTesting();

 private:
  friend struct ReachabilityHub;
  Reachability(Kind kind, std::string hostName);
  static std::shared_ptr<Reachability> make(Kind kind, std::string hostName);
  ReachabilityReading effective(ReachabilityReading raw) const;
  void deliver(ReachabilityReading raw);

  Kind kind_;
  std::string hostName_;
  bool hostIsLoopback_ = false;
  bool notifying_ = false;
  ReachabilityReading lastReported_;
};
