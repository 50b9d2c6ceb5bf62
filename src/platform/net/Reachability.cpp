/*
 * Turns raw readings from one shared source into the status of each monitor and tells started
 * monitors when theirs changes. A process-wide hub holds the source and weak references to those
 * monitors; a change arrives on the source's thread, is posted to the main loop, and there passes
 * through the hub to each monitor, which applies the settings and its own kind before comparing it
 * with what it last reported. Questions about the current status skip the hub's list and read the
 * source directly. Starting a monitor registers it, and the source is watched until the last one
 * goes.
 */
#include "platform/net/Reachability.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/WeakBind.h"
#include "platform/net/ReachabilityLinux.h"

// ---------------------------------------------------------------------------
// FakeReachabilitySource

FakeReachabilitySource::FakeReachabilitySource(ReachabilityReading initial) : reading_(initial) {}

void FakeReachabilitySource::setStatusForTesting(NetworkStatus status, bool connectionRequired) {
  ChangeHandler changed;
  ReachabilityReading reading{status, connectionRequired};
  {
    std::lock_guard lock(mutex_);
    // Setting the same reading again is not a change, so the handler stays silent, as a real
    // source would.
    if (reading == reading_) return;
    reading_ = reading;
    changed = changed_;
  }
  // Called on a copy once the lock is released: a handler that calls read() or stop() would
  // otherwise block on the mutex this thread already holds.
  if (changed) changed(reading);
}

bool FakeReachabilitySource::isWatchingForTesting() const {
  std::lock_guard lock(mutex_);
  return static_cast<bool>(changed_);
}

ReachabilityReading FakeReachabilitySource::read() {
  std::lock_guard lock(mutex_);
  return reading_;
}

bool FakeReachabilitySource::start(ChangeHandler changed) {
  std::lock_guard lock(mutex_);
  changed_ = std::move(changed);
  return true;
}

void FakeReachabilitySource::stop() {
  std::lock_guard lock(mutex_);
  changed_ = nullptr;
}

// ---------------------------------------------------------------------------
// The process-wide source and the monitors that listen to it (main thread).

struct ReachabilityHub : std::enable_shared_from_this<ReachabilityHub> {
  std::shared_ptr<ReachabilitySource> source;
  std::vector<std::weak_ptr<Reachability>> listeners;
  bool watching = false;

  // Never destroyed: monitors held by other process-lifetime objects (the
  // app's shared network watcher) still unregister here during exit, after
  // this file's statics would otherwise be gone.
  static std::shared_ptr<ReachabilityHub>& current() {
    static auto* hub = new std::shared_ptr<ReachabilityHub>();
    return *hub;
  }

  // Builds the system source on first use, so a test that installs its own source beforehand never
  // causes one to be made.
  static ReachabilityHub& shared() {
    auto& hub = current();
    if (!hub) {
      hub = std::make_shared<ReachabilityHub>();
      hub->source = platform::reachability::makeSystemSource();
    }
    return *hub;
  }

  // Changes come from the source's thread and are handled on the main loop,
  // by this hub only while it is still the current one.
  bool watch() {
    if (watching) return true;
    std::weak_ptr<ReachabilityHub> weakHub = weak_from_this();
    watching = source->start([weakHub](ReachabilityReading reading) {
      platform::RunLoop::main().post(
          platform::weakBind(weakHub, &ReachabilityHub::deliver, reading));
    });
    // A source that cannot watch leaves the flag false, so the next startNotifier() tries again.
    return watching;
  }

  void unwatch() {
    if (watching) source->stop();
    watching = false;
  }

  void deliver(ReachabilityReading reading) {
    // A listener's handler may start or stop monitors: walk a copy.
    auto snapshot = listeners;
    // Locking keeps the monitor alive through its own delivery. notifying_ is looked at again for
    // each one, because an earlier listener's handler may have ended the notifications after the
    // copy was taken.
    for (const auto& weak : snapshot) {
      if (auto listener = weak.lock(); listener && listener->notifying_) listener->deliver(reading);
    }
  }

  void add(const std::shared_ptr<Reachability>& listener) { listeners.push_back(listener); }

  void remove(const Reachability* listener) {
    // Runs from the monitor's destructor, when its own weak pointer has already expired, so it is
    // the "no longer live" test that drops it, along with other dead entries. When nobody is left
    // the source stops watching; a later startNotifier() starts it again.
    std::erase_if(listeners, [listener](const std::weak_ptr<Reachability>& weak) {
      auto live = weak.lock();
      return !live || live.get() == listener;
    });
    if (listeners.empty()) unwatch();
  }
};

// ---------------------------------------------------------------------------
// Reachability

namespace {

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool isLoopbackHost(std::string_view host) {
  auto name = lowercase(host);
  // An IPv6 host may come in URL brackets: "[::1]" is compared as "::1".
  if (name.size() > 1 && name.front() == '[' && name.back() == ']') {
    name = name.substr(1, name.size() - 2);
  }
  if (name == "localhost" || name == "::1") return true;
  // 127.0.0.0/8, written as a dotted address (not a name such as 127.example.com).
  return name.starts_with("127.") && name.find_first_not_of("0123456789.") == std::string::npos &&
         std::count(name.begin(), name.end(), '.') == 3;
}

// A number other than 0, 1 or 2 forces nothing: with 3 the monitors go on as if the setting were
// absent.
std::optional<NetworkStatus> forcedStatus(const platform::Settings& settings) {
  auto forced = settings.number(Reachability::kNetworkStatusSetting);
  if (!forced) return std::nullopt;
  if (*forced == 0) return NotReachable;
  if (*forced == 1) return ReachableViaWiFi;
  if (*forced == 2) return ReachableViaWWAN;
  return std::nullopt;
}

// What the settings say about every reading, worked out once per set of
// settings rather than parsing the server's address on each question
// (every request asks, for its "networkType").
struct SettingsRules {
  std::uint64_t generation = 0;
  std::optional<NetworkStatus> forced;
  bool serverOnThisMachine = false;
};

SettingsRules settingsRules() {
  static std::mutex mutex;
  static SettingsRules kept;
  // Read before the settings themselves: if they change in between, the new rules are kept under
  // the older number, and the next call sees the mismatch and works them out again.
  const std::uint64_t generation = platform::Settings::generation();
  std::lock_guard lock(mutex);
  if (kept.generation != generation) {
    const auto& settings = platform::Settings::shared();
    kept.forced = forcedStatus(settings);
    kept.serverOnThisMachine = Reachability::isServerOnThisMachine(settings.serverBaseURL());
    kept.generation = generation;
  }
  return kept;
}

}  // namespace

std::shared_ptr<Reachability> Reachability::make(Kind kind, std::string hostName) {
  // The constructor is private: monitors come only from the class functions.
  return std::shared_ptr<Reachability>(new Reachability(kind, std::move(hostName)));
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  return make(Kind::InternetConnection, {});
}

std::shared_ptr<Reachability> Reachability::reachabilityForLocalWiFi() {
  return make(Kind::LocalWiFi, {});
}

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string hostName) {
  return make(Kind::Host, std::move(hostName));
}

// The loopback test reads the hostName_ member, not the parameter, which has been moved from by
// then; this relies on hostName_ being declared before hostIsLoopback_.
Reachability::Reachability(Kind kind, std::string hostName)
    : kind_(kind), hostName_(std::move(hostName)), hostIsLoopback_(isLoopbackHost(hostName_)) {}

Reachability::~Reachability() {
  // Uses current() rather than shared(), which would build a new hub and source just to unregister
  // from it.
  if (notifying_ && ReachabilityHub::current()) ReachabilityHub::current()->remove(this);
}

bool Reachability::isServerOnThisMachine(std::string_view baseURL) {
  if (baseURL.empty()) return true;
  // A setting written without a scheme ("127.0.0.1:8080/ugw-web/") is read as http.
  auto address = NSURL::URLWithString(baseURL);
  if (!address || address->host().empty()) {
    address = NSURL::URLWithString("http://" + std::string(baseURL));
  }
  return address && isLoopbackHost(address->host());
}

// Order matters: a forced status beats the loopback rule, and both replace the raw reading whole,
// clearing connectionRequired. The limit for the local Wi-Fi kind comes last so that it applies to
// their result too.
ReachabilityReading Reachability::effective(ReachabilityReading raw) const {
  ReachabilityReading reading = raw;
  const SettingsRules rules = settingsRules();
  if (rules.forced) {
    reading = {*rules.forced, false};
  } else if (rules.serverOnThisMachine || (kind_ == Kind::Host && hostIsLoopback_)) {
    reading = {ReachableViaWiFi, false};
  }
  // With networkStatus 2, for example, the reading is first {ReachableViaWWAN, false}, and a local
  // Wi-Fi monitor turns it into {NotReachable, false}.
  if (kind_ == Kind::LocalWiFi && reading.status != ReachableViaWiFi) {
    reading = {NotReachable, false};
  }
  return reading;
}

NetworkStatus Reachability::currentReachabilityStatus() const {
  return effective(ReachabilityHub::shared().source->read()).status;
}

bool Reachability::connectionRequired() const {
  return effective(ReachabilityHub::shared().source->read()).connectionRequired;
}

bool Reachability::startNotifier() {
  auto& hub = ReachabilityHub::shared();
  // A repeated call does not register the monitor twice but still reaches watch() below, so it can
  // retry a source that failed to start.
  if (!notifying_) {
    auto self = sharedSelf<Reachability>();
    if (!self) return false;
    // The baseline for deliver(): the state at the start is not announced, only later departures
    // from it.
    lastReported_ = effective(hub.source->read());
    notifying_ = true;
    hub.add(self);
  }
  return hub.watch();
}

void Reachability::deliver(ReachabilityReading raw) {
  // Effective readings are compared, not raw ones: while the status is forced to 1, a cable pulled
  // out changes the raw reading but posts nothing.
  auto reading = effective(raw);
  if (reading == lastReported_) return;
  // Stored before posting, so an observer that leads back here is compared with the new reading.
  lastReported_ = reading;
  NSNotificationCenter::defaultCenter().postNotificationName(kReachabilityChangedNotification,
                                                             sharedSelf());
}

// The old source is stopped before its listeners move over. They keep their last reported reading,
// so the first change from the new source is judged against what the old one last led them to
// report.
void Reachability::setSourceForTesting(std::shared_ptr<ReachabilitySource> source) {
  auto& current = ReachabilityHub::current();
  auto next = std::make_shared<ReachabilityHub>();
  next->source = std::move(source);
  if (current) {
    current->unwatch();
    next->listeners = std::move(current->listeners);
  }
  std::erase_if(next->listeners,
                [](const std::weak_ptr<Reachability>& weak) { return weak.expired(); });
  // Lets go of the old hub; changes it had already posted to the main loop hold it weakly and then
  // do nothing.
  current = next;
  if (!next->listeners.empty()) next->watch();
}

void Reachability::resetForTesting() {
  auto& current = ReachabilityHub::current();
  if (!current) return;
  current->unwatch();
  for (const auto& weak : current->listeners) {
    // Cleared so that a surviving monitor can register afresh with the next hub through
    // startNotifier(), and does not try to unregister from a hub that never knew it.
    if (auto listener = weak.lock()) listener->notifying_ = false;
  }
  current.reset();
}
