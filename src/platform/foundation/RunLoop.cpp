#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

double systemNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct RunLoop::State {
  struct Item {
    WorkId id;
    const void* target;
    Work work;
  };
  // Scheduled work ordered by (time, sequence): equal times run in the order scheduled.
  using Key = std::pair<double, WorkId>;
  std::map<Key, Item> scheduled;
  std::unordered_map<WorkId, Key> keys;
  WorkId nextId = 1;

  // Posted work and the clock are shared with other threads.
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::vector<Work> posted;
  std::function<void()> wakeHandler;
  std::atomic<bool> manual{false};
  double manualNow = 0;

  struct Observer {
    int token;
    EventHook begin;
    EventHook end;
  };
  std::vector<Observer> observers;
  int nextObserver = 1;
  struct BusyProbe {
    int token;
    std::function<bool()> isBusy;
    std::function<std::string()> describe;
  };
  std::vector<BusyProbe> busyProbes;
  int eventDepth = 0;
  bool stopped = false;
  std::thread::id mainThread = std::this_thread::get_id();
};

RunLoop::RunLoop() : state_(std::make_unique<State>()) {}
RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
  static RunLoop* loop = new RunLoop();  // lives for the process; worker threads may post late
  return *loop;
}

double RunLoop::now() const {
  if (state_->manual.load()) {
    std::lock_guard lock(state_->mutex);
    return state_->manualNow;
  }
  return systemNow();
}

RunLoop::WorkId RunLoop::schedule(double delay, Work work, const void* target) {
  State& s = *state_;
  WorkId id = s.nextId++;
  State::Key key{now() + (delay > 0 ? delay : 0), id};
  s.scheduled.emplace(key, State::Item{id, target, std::move(work)});
  s.keys.emplace(id, key);
  return id;
}

bool RunLoop::cancel(WorkId id) {
  State& s = *state_;
  auto it = s.keys.find(id);
  if (it == s.keys.end()) return false;
  s.scheduled.erase(it->second);
  s.keys.erase(it);
  return true;
}

std::size_t RunLoop::cancelAll(const void* target) {
  if (!target) return 0;
  State& s = *state_;
  std::size_t count = 0;
  for (auto it = s.scheduled.begin(); it != s.scheduled.end();) {
    if (it->second.target == target) {
      s.keys.erase(it->second.id);
      it = s.scheduled.erase(it);
      ++count;
    } else {
      ++it;
    }
  }
  return count;
}

bool RunLoop::isScheduled(WorkId id) const {
  return state_->keys.count(id) != 0;
}

void RunLoop::post(Work work) {
  std::function<void()> handler;
  {
    std::lock_guard lock(state_->mutex);
    state_->posted.push_back(std::move(work));
    handler = state_->wakeHandler;
  }
  state_->wake.notify_all();
  if (handler) handler();
}

void RunLoop::dispatch(const Work& work) {
  State& s = *state_;
  // Copies, so an observer added or removed during the event cannot disturb the walk.
  auto observers = s.observers;
  ++s.eventDepth;
  for (auto& o : observers) {
    if (o.begin) o.begin();
  }
  struct EndEvent {
    State& s;
    std::vector<State::Observer>& observers;
    ~EndEvent() {
      for (auto it = observers.rbegin(); it != observers.rend(); ++it) {
        if (it->end) it->end();
      }
      --s.eventDepth;
    }
  } end{s, observers};
  work();
}

void RunLoop::performAsEvent(const Work& work) {
  dispatch(work);
}

bool RunLoop::runPosted() {
  std::vector<Work> batch;
  {
    std::lock_guard lock(state_->mutex);
    batch.swap(state_->posted);
  }
  for (auto& work : batch) dispatch(work);
  return !batch.empty();
}

bool RunLoop::runDue(double until) {
  State& s = *state_;
  // Only work scheduled before this pass began runs in it, so work that
  // reschedules itself with no delay cannot starve the loop.
  const WorkId limit = s.nextId;
  bool ran = false;
  for (;;) {
    auto it = s.scheduled.begin();
    while (it != s.scheduled.end() && it->first.first <= until && it->second.id >= limit) ++it;
    if (it == s.scheduled.end() || it->first.first > until) break;
    if (s.manual.load()) {
      std::lock_guard lock(s.mutex);
      if (it->first.first > s.manualNow) s.manualNow = it->first.first;
    }
    Work work = std::move(it->second.work);
    s.keys.erase(it->second.id);
    s.scheduled.erase(it);
    dispatch(work);
    ran = true;
  }
  return ran;
}

bool RunLoop::runOnce(double maxWait) {
  bool ran = runPosted();
  ran = runDue(now()) || ran;
  if (ran || maxWait <= 0) return ran;

  State& s = *state_;
  double wait = maxWait;
  if (!s.manual.load()) {
    if (auto next = nextFireTime()) wait = std::min(wait, std::max(0.0, *next - now()));
  }
  {
    std::unique_lock lock(s.mutex);
    s.wake.wait_for(lock, std::chrono::duration<double>(wait),
                    [&] { return !s.posted.empty() || s.stopped; });
  }
  ran = runPosted();
  ran = runDue(now()) || ran;
  return ran;
}

void RunLoop::run() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = false;
  }
  for (;;) {
    {
      std::lock_guard lock(state_->mutex);
      if (state_->stopped) break;
    }
    runOnce(1.0);
  }
}

void RunLoop::stop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
  }
  state_->wake.notify_all();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeout) {
  const double deadline = steadySeconds() + timeout;
  for (;;) {
    if (done()) return true;
    double remaining = deadline - steadySeconds();
    if (remaining <= 0) return false;
    runOnce(std::min(remaining, 0.05));
  }
}

void RunLoop::useManualClock(double startTime) {
  std::lock_guard lock(state_->mutex);
  state_->manualNow = startTime;
  state_->manual = true;
}

void RunLoop::useSystemClock() {
  state_->manual = false;
}

bool RunLoop::isManualClock() const {
  return state_->manual.load();
}

void RunLoop::advance(double seconds) {
  State& s = *state_;
  if (!s.manual.load()) return;
  double target;
  {
    std::lock_guard lock(s.mutex);
    target = s.manualNow + (seconds > 0 ? seconds : 0);
  }
  for (;;) {
    bool ran = runPosted();
    // One piece at a time, so work scheduled by earlier work in the window runs in order.
    auto first = s.scheduled.begin();
    if (first != s.scheduled.end() && first->first.first <= target) {
      {
        std::lock_guard lock(s.mutex);
        if (first->first.first > s.manualNow) s.manualNow = first->first.first;
      }
      Work work = std::move(first->second.work);
      s.keys.erase(first->second.id);
      s.scheduled.erase(first);
      dispatch(work);
      ran = true;
    }
    if (!ran) break;
  }
  {
    std::lock_guard lock(s.mutex);
    s.manualNow = target;
  }
  runPosted();
}

int RunLoop::addEventObserver(EventHook begin, EventHook end) {
  int token = state_->nextObserver++;
  state_->observers.push_back({token, std::move(begin), std::move(end)});
  return token;
}

void RunLoop::removeEventObserver(int token) {
  auto& obs = state_->observers;
  std::erase_if(obs, [token](const State::Observer& o) { return o.token == token; });
}

bool RunLoop::isInEvent() const {
  return state_->eventDepth > 0;
}

bool RunLoop::isIdle() const {
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->posted.empty()) return false;
  }
  auto next = nextFireTime();
  return !next || *next > now();
}

int RunLoop::addBusyProbe(std::function<bool()> isBusy, std::function<std::string()> describe) {
  int token = state_->nextObserver++;
  state_->busyProbes.push_back({token, std::move(isBusy), std::move(describe)});
  return token;
}

void RunLoop::removeBusyProbe(int token) {
  std::erase_if(state_->busyProbes, [token](const auto& p) { return p.token == token; });
}

bool RunLoop::hasBusyProbe(int token) const {
  for (const auto& probe : state_->busyProbes) {
    if (probe.token == token) return true;
  }
  return false;
}

bool RunLoop::isQuiescent() const {
  if (!isIdle()) return false;
  for (const auto& probe : state_->busyProbes) {
    if (probe.isBusy && probe.isBusy()) return false;
  }
  return true;
}

std::vector<std::string> RunLoop::busyReasons() const {
  std::vector<std::string> reasons;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->posted.empty()) reasons.emplace_back("work posted from another thread");
  }
  if (auto next = nextFireTime(); next && *next <= now()) reasons.emplace_back("work due now");
  // A description may add or remove probes; walk a copy.
  const auto probes = state_->busyProbes;
  for (const auto& probe : probes) {
    if (!probe.isBusy || !probe.isBusy()) continue;
    std::string text = probe.describe ? probe.describe() : std::string();
    reasons.push_back(text.empty() ? "an activity without a name" : std::move(text));
  }
  return reasons;
}

std::optional<double> RunLoop::nextFireTime() const {
  if (state_->scheduled.empty()) return std::nullopt;
  return state_->scheduled.begin()->first.first;
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
  std::lock_guard lock(state_->mutex);
  state_->wakeHandler = std::move(handler);
}

bool RunLoop::isMainThread() const {
  return std::this_thread::get_id() == state_->mainThread;
}

void RunLoop::resetForTesting() {
  State& s = *state_;
  // Destroying work can release objects whose destructors schedule or cancel
  // work; move everything out first.
  auto scheduled = std::move(s.scheduled);
  s.scheduled.clear();
  s.keys.clear();
  std::vector<Work> posted;
  {
    std::lock_guard lock(s.mutex);
    posted.swap(s.posted);
    s.wakeHandler = nullptr;
    s.stopped = false;
  }
  s.observers.clear();
  s.busyProbes.clear();
  s.manual = false;
  scheduled.clear();
  posted.clear();
}

}  // namespace platform
