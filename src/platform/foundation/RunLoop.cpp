#include "platform/foundation/RunLoop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/foundation/IdleMemory.h"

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

int pollMilliseconds(double seconds) {
  if (seconds <= 0) return 0;
  const double ms = std::ceil(seconds * 1000);
  return ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                               : static_cast<int>(ms);
}

void signal(int fd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(fd, &one, sizeof one);
}

void drain(int fd) {
  std::uint64_t count = 0;
  [[maybe_unused]] auto read = ::read(fd, &count, sizeof count);
}

}  // namespace

struct RunLoop::State {
  struct Item {
    WorkId id;
    const void* target;
    Work work;
    std::string step;  // a step's description (scheduleStep); empty for plain work
  };
  // Scheduled work ordered by (time, sequence): equal times run in the order scheduled.
  using Key = std::pair<double, WorkId>;
  std::map<Key, Item> scheduled;
  std::unordered_map<WorkId, Key> keys;
  WorkId nextId = 1;
  // The first id scheduled in the pass under way: work scheduled during a
  // pass (by the posted work it runs first, too) waits for the next one.
  WorkId passStart = std::numeric_limits<WorkId>::max();
  // How many of the scheduled items are steps.
  std::size_t steps = 0;

  // The nodes of the last item taken out, kept for the next one scheduled:
  // a time-out is scheduled and cancelled for every exchange.
  std::map<Key, Item>::node_type spareItem;
  std::unordered_map<WorkId, Key>::node_type spareKey;

  // Takes the item at `it` out of the schedule.
  Item take(std::map<Key, Item>::iterator it) {
    Item item = std::move(it->second);
    if (spareItem) {
      scheduled.erase(it);
    } else {
      spareItem = scheduled.extract(it);
    }
    if (spareKey) {
      keys.erase(item.id);
    } else {
      spareKey = keys.extract(item.id);
    }
    if (!item.step.empty()) --steps;
    return item;
  }

  void add(const Key& key, Item item) {
    const WorkId id = item.id;
    if (spareItem) {
      spareItem.key() = key;
      spareItem.mapped() = std::move(item);
      scheduled.insert(std::move(spareItem));
    } else {
      scheduled.emplace(key, std::move(item));
    }
    if (spareKey) {
      spareKey.key() = id;
      spareKey.mapped() = key;
      keys.insert(std::move(spareKey));
    } else {
      keys.emplace(id, key);
    }
  }

  // Posted work and the clock are shared with other threads.
  mutable std::mutex mutex;
  std::vector<Work> posted;
  // Main thread only: the buffer runPosted() swaps in for the next posts.
  std::vector<Work> spare;
  std::function<void()> wakeHandler;
  // The loop's wait is a poll() that also watches this eventfd; a poster
  // writes it only while the loop is in that wait.
  int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  bool waiting = false;

  struct Source {
    int token;
    PollSource source;
  };
  std::vector<Source> sources;
  // Per pass: the descriptors, and which of them each source added.
  struct Span {
    int token;
    std::size_t begin;
    std::size_t end;
    double limit;
  };
  std::vector<pollfd> pollFds;
  std::vector<Span> spans;

  // The helper that watches the sources' descriptors while a host loop
  // waits elsewhere (beginExternalWait), until stopExternalWaitHelper().
  struct External {
    std::mutex mutex;
    std::condition_variable armedChanged;
    std::vector<pollfd> fds;
    int timeoutMs = -1;
    bool armed = false;
    std::uint64_t generation = 0;
    // Wakes the helper's poll: a wait ended, or the helper is to stop.
    int cancelFd = -1;
    bool quit = false;
    std::thread helper;
  } external;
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

RunLoop::~RunLoop() {
  stopExternalWaitHelper();
  if (state_->external.cancelFd >= 0) ::close(state_->external.cancelFd);
  if (state_->wakeFd >= 0) ::close(state_->wakeFd);
}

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
  s.add(key, State::Item{id, target, std::move(work), {}});
  return id;
}

RunLoop::WorkId RunLoop::scheduleStep(double delay, Work work, const void* target,
                                      std::string description) {
  if (description.empty()) description = "a step of work under way";
  const WorkId id = schedule(delay, std::move(work), target);
  State& s = *state_;
  s.scheduled.at(s.keys.at(id)).step = std::move(description);
  ++s.steps;
  return id;
}

bool RunLoop::cancel(WorkId id) {
  State& s = *state_;
  auto it = s.keys.find(id);
  if (it == s.keys.end()) return false;
  s.take(s.scheduled.find(it->second));
  return true;
}

std::size_t RunLoop::cancelAll(const void* target) {
  if (!target) return 0;
  State& s = *state_;
  std::size_t count = 0;
  for (auto it = s.scheduled.begin(); it != s.scheduled.end();) {
    if (it->second.target == target) {
      s.take(it++);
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
  bool waiting;
  {
    std::lock_guard lock(state_->mutex);
    state_->posted.push_back(std::move(work));
    handler = state_->wakeHandler;
    waiting = state_->waiting;
  }
  if (waiting) signal(state_->wakeFd);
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
  State& s = *state_;
  // The batch runs in the loop's spare buffer, which goes back to posting
  // afterwards, so a post finds room without allocating; work that runs
  // the loop again meanwhile finds the spare taken and uses a fresh one.
  std::vector<Work> batch;
  batch.swap(s.spare);
  {
    std::lock_guard lock(s.mutex);
    if (s.posted.empty()) {
      batch.swap(s.spare);
      return false;
    }
    batch.swap(s.posted);
  }
  for (auto& work : batch) dispatch(work);
  batch.clear();
  if (batch.capacity() > s.spare.capacity()) batch.swap(s.spare);
  return true;
}

bool RunLoop::runDue(double until) {
  State& s = *state_;
  // Only work scheduled before this pass began runs in it, so work that
  // reschedules itself with no delay cannot starve the loop.
  const WorkId limit = std::min(s.nextId, s.passStart);
  bool ran = false;
  for (;;) {
    auto it = s.scheduled.begin();
    while (it != s.scheduled.end() && it->first.first <= until && it->second.id >= limit) ++it;
    if (it == s.scheduled.end() || it->first.first > until) break;
    if (s.manual.load()) {
      std::lock_guard lock(s.mutex);
      if (it->first.first > s.manualNow) s.manualNow = it->first.first;
    }
    Work work = s.take(it).work;
    dispatch(work);
    ran = true;
  }
  return ran;
}

bool RunLoop::pollSources(double wait) {
  State& s = *state_;
  // The buffers are the loop's, kept between passes; a dispatch that runs
  // the loop again finds them taken and uses fresh ones.
  std::vector<pollfd> fds;
  std::vector<State::Span> spans;
  fds.swap(s.pollFds);
  spans.swap(s.spans);
  fds.clear();
  spans.clear();
  struct GiveBack {
    State& s;
    std::vector<pollfd>& fds;
    std::vector<State::Span>& spans;
    ~GiveBack() {
      s.pollFds.swap(fds);
      s.spans.swap(spans);
    }
  } giveBack{s, fds, spans};
  double limit = -1;
  for (auto& entry : s.sources) {
    const std::size_t begin = fds.size();
    const double allowed = entry.source.prepare ? entry.source.prepare(fds) : -1;
    spans.push_back({entry.token, begin, fds.size(), allowed});
    if (allowed >= 0) limit = limit < 0 ? allowed : std::min(limit, allowed);
  }
  if (fds.empty() && limit < 0 && wait <= 0) return false;

  double timeout = std::max(0.0, wait);
  if (limit >= 0) timeout = std::min(timeout, limit);
  const bool watchesPosts = wait > 0;
  if (watchesPosts) {
    std::lock_guard lock(s.mutex);
    if (!s.posted.empty() || s.stopped) {
      timeout = 0;
    } else {
      s.waiting = true;
    }
    fds.push_back({s.wakeFd, POLLIN, 0});
  }
  const double started = limit >= 0 ? steadySeconds() : 0;
  int ready = ::poll(fds.data(), fds.size(), pollMilliseconds(timeout));
  if (ready < 0) ready = 0;  // EINTR: a pass with nothing ready
  if (watchesPosts) {
    {
      std::lock_guard lock(s.mutex);
      s.waiting = false;
    }
    if (fds.back().revents & POLLIN) drain(s.wakeFd);
  }
  const double waited = limit >= 0 ? steadySeconds() - started : 0;

  bool dispatched = false;
  for (const auto& span : spans) {
    bool due = span.limit >= 0 && span.limit <= waited;
    for (std::size_t i = span.begin; !due && ready > 0 && i < span.end; ++i) {
      due = fds[i].revents != 0;
    }
    if (!due) continue;
    // A dispatch may add or remove sources: find this one again each time.
    auto it = std::find_if(s.sources.begin(), s.sources.end(),
                           [&](const State::Source& e) { return e.token == span.token; });
    if (it == s.sources.end() || !it->source.dispatch) continue;
    auto dispatch = it->source.dispatch;
    dispatch(std::span<const pollfd>(fds.data() + span.begin, span.end - span.begin));
    dispatched = true;
  }
  return dispatched;
}

bool RunLoop::runOnce(double maxWait) {
  // A pass run from inside another (work that runs the loop) gives the outer
  // pass its start back.
  struct PassStart {
    WorkId& slot;
    const WorkId outer;
    ~PassStart() { slot = outer; }
  } const pass{state_->passStart, std::exchange(state_->passStart, state_->nextId)};
  bool ran = runPosted();
  ran = runDue(now()) || ran;
  if (ran) noteMainLoopActivity();
  if (ran || maxWait <= 0) {
    // Sources still move on a loop that always has work; what they post
    // runs in this pass.
    if (pollSources(0)) ran = runPosted() || ran;
    return ran;
  }

  State& s = *state_;
  double wait = maxWait;
  if (!s.manual.load()) {
    if (auto next = nextFireTime()) wait = std::min(wait, std::max(0.0, *next - now()));
  }
  if (wait > 0) {
    pollSources(wait);
  } else {
    pollSources(0);
  }
  ran = runPosted();
  ran = runDue(now()) || ran;
  if (ran) noteMainLoopActivity();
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
  bool waiting;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
    waiting = state_->waiting;
  }
  if (waiting) signal(state_->wakeFd);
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

void RunLoop::useManualClockForTesting(double startTime) {
  std::lock_guard lock(state_->mutex);
  state_->manualNow = startTime;
  state_->manual = true;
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
    // One job at a time, so work scheduled by earlier work in the window runs in order.
    auto first = s.scheduled.begin();
    if (first != s.scheduled.end() && first->first.first <= target) {
      {
        std::lock_guard lock(s.mutex);
        if (first->first.first > s.manualNow) s.manualNow = first->first.first;
      }
      Work work = s.take(first).work;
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
  return isIdle() && state_->steps == 0 && !isProbeBusy();
}

bool RunLoop::isProbeBusy() const {
  for (const auto& probe : state_->busyProbes) {
    if (probe.isBusy && probe.isBusy()) return true;
  }
  return false;
}

std::vector<std::string> RunLoop::busyReasons() const {
  std::vector<std::string> reasons;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->posted.empty()) reasons.emplace_back("work posted from another thread");
  }
  const double at = now();
  if (auto next = nextFireTime(); next && *next <= at) reasons.emplace_back("work due now");
  if (state_->steps > 0) {
    for (const auto& [key, item] : state_->scheduled) {
      if (item.step.empty()) continue;
      std::ostringstream text;
      text << item.step << " in " << std::round(std::max(0.0, key.first - at) * 100) / 100 << " s";
      reasons.push_back(text.str());
    }
  }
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

int RunLoop::addPollSource(PollSource source) {
  int token = state_->nextObserver++;
  state_->sources.push_back({token, std::move(source)});
  return token;
}

void RunLoop::removePollSource(int token) {
  std::erase_if(state_->sources, [token](const State::Source& e) { return e.token == token; });
}

void RunLoop::beginExternalWait() {
  // Nothing to run: what the last screens let go of may be handed back
  // once the loop stays quiet.
  returnFreedMemoryWhenIdle();
  State& s = *state_;
  std::vector<pollfd> fds;
  double limit = -1;
  for (auto& entry : s.sources) {
    const double allowed = entry.source.prepare ? entry.source.prepare(fds) : -1;
    if (allowed >= 0) limit = limit < 0 ? allowed : std::min(limit, allowed);
  }
  if (fds.empty() && limit < 0) return;
  auto& e = s.external;
  std::lock_guard lock(e.mutex);
  if (e.cancelFd < 0) {
    e.cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (e.cancelFd < 0) return;
  }
  if (!e.helper.joinable()) {
    e.helper = std::thread([&s] {
      auto& x = s.external;
      std::uint64_t done = 0;
      std::unique_lock helperLock(x.mutex);
      for (;;) {
        x.armedChanged.wait(helperLock,
                            [&] { return x.quit || (x.armed && x.generation != done); });
        if (x.quit) return;
        std::vector<pollfd> watched = x.fds;
        const int timeoutMs = x.timeoutMs;
        const std::uint64_t generation = x.generation;
        helperLock.unlock();
        int ready = ::poll(watched.data(), watched.size(), timeoutMs);
        if (ready > 0 && (watched.back().revents & POLLIN)) drain(x.cancelFd);
        std::function<void()> handler;
        helperLock.lock();
        done = generation;
        // Ended or stopped meanwhile.
        if (x.quit || !x.armed || x.generation != generation) continue;
        x.armed = false;
        helperLock.unlock();
        {
          std::lock_guard stateLock(s.mutex);
          handler = s.wakeHandler;
        }
        if (handler) handler();
        helperLock.lock();
      }
    });
  }
  fds.push_back({e.cancelFd, POLLIN, 0});
  e.fds = std::move(fds);
  e.timeoutMs = limit < 0 ? -1 : pollMilliseconds(limit);
  e.armed = true;
  ++e.generation;
  e.armedChanged.notify_one();
}

void RunLoop::endExternalWait() {
  auto& e = state_->external;
  std::lock_guard lock(e.mutex);
  if (!e.armed) return;
  e.armed = false;
  signal(e.cancelFd);
}

void RunLoop::stopExternalWaitHelper() {
  auto& e = state_->external;
  {
    std::lock_guard lock(e.mutex);
    if (!e.helper.joinable()) return;
    // A wait still outstanding is cancelled: its poll wakes, and the
    // helper leaves without calling the wake handler.
    e.quit = true;
    e.armed = false;
    signal(e.cancelFd);
  }
  e.armedChanged.notify_one();
  e.helper.join();
  std::lock_guard lock(e.mutex);
  e.helper = std::thread();
  e.quit = false;
  // A cancel the helper left unread would end the next helper's first wait.
  drain(e.cancelFd);
}

bool RunLoop::isMainThread() const {
  return std::this_thread::get_id() == state_->mainThread;
}

void RunLoop::resetForTesting() {
  stopExternalWaitHelper();
  State& s = *state_;
  // Destroying work can release objects whose destructors schedule or cancel
  // work; move everything out first.
  auto scheduled = std::move(s.scheduled);
  s.scheduled.clear();
  s.keys.clear();
  s.steps = 0;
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
