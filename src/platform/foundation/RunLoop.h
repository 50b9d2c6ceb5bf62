// RunLoop: the main run loop, on which everything in the app happens.
//
// It runs scheduled work (timers, delayed calls, animation completions) in
// time order, and blocks posted from any thread (network completions,
// decoded images). Each job it dispatches is one "event"; event
// observers hear its begin and end (the undo manager groups by event).
//
// Time comes from a clock: the system clock in the app, a manual clock in
// tests, where advance() moves time forward and fires everything that comes
// due, in order, without sleeping. Times are seconds since 1970.
//
// Ownership: one process-wide instance, reached with main(). Thread: every
// function except post(), now() and wake handling is for the main thread,
// which is the thread that first calls main().
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class RunLoop {
 public:
  using WorkId = std::uint64_t;
  using Work = std::function<void()>;

  static RunLoop& main();

  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;
  ~RunLoop();

  // The loop's clock, in seconds since 1970. Safe from any thread.
  double now() const;

  // Runs `work` once `delay` seconds from now (0 or less: at the next pass).
  // `target` tags the work so cancelAll(target) can find it.
  WorkId schedule(double delay, Work work, const void* target = nullptr);
  // Cancels one scheduled job; false when it already ran or is unknown.
  bool cancel(WorkId id);
  // Cancels every scheduled job tagged with `target`; returns how many.
  std::size_t cancelAll(const void* target);
  bool isScheduled(WorkId id) const;
  // Like schedule(), for a step of work under way that waits a moment
  // before it goes on (a list's refresh, which asks for its rows once its
  // band has opened): until it runs or is cancelled the loop is not
  // quiescent, and busyReasons() names it, `description` with the time
  // left. A plain timer (a toast's hiding, a clock's tick) is no step: the
  // app is settled while it waits.
  WorkId scheduleStep(double delay, Work work, const void* target, std::string description);

  // Queues `work` to run on the main thread at the next pass. Safe from any
  // thread; wakes a loop that is waiting.
  void post(Work work);

  // Runs, as one event, work that arrives from outside the loop (an input
  // event of the window). Event observers hear it like any other event.
  void performAsEvent(const Work& work);

  // One pass: runs posted work and everything due now. When nothing ran,
  // waits up to `maxWait` seconds of real time for work, then runs what came.
  // Returns whether anything ran.
  bool runOnce(double maxWait = 0);
  // Runs until stop() is called.
  void run();
  void stop();
  // Runs passes until `done` answers true; gives up after `timeout` seconds of
  // real time (a watchdog, so a waiting test fails instead of hanging).
  // Under the manual clock, time does not move here: only posted work and
  // work already due runs.
  bool runUntil(const std::function<bool()>& done, double timeout);

  // The manual clock. advance() runs, in time order, everything that comes
  // due up to now + seconds, setting the clock to each job's time as it
  // runs, and posted work as it arrives.
  void useManualClockForTesting(double startTime = 1'700'000'000.0);
  bool isManualClock() const;
  void advance(double seconds);

  // Event observers, called around every dispatched job.
  using EventHook = std::function<void()>;
  int addEventObserver(EventHook begin, EventHook end);
  void removeEventObserver(int token);

  // True when nothing is posted and nothing is due now.
  bool isIdle() const;
  // Busy probes say whether some activity outside the loop is still going on
  // (an exchange in flight, an animation running). The UI driver waits for
  // quiescence before most steps. `describe`, asked only while the probe is
  // busy, says what is going on, for the driver's report of a loop that
  // stayed busy.
  int addBusyProbe(std::function<bool()> isBusy, std::function<std::string()> describe = {});
  void removeBusyProbe(int token);
  bool hasBusyProbe(int token) const;
  // Idle, no step scheduled and no busy probe answers true.
  bool isQuiescent() const;
  // Some busy probe answers true: the loop waits on something outside it
  // (another thread, a socket), not on its clock.
  bool isProbeBusy() const;
  // What keeps the loop from quiescence, one text each: work ready to run,
  // the steps scheduled, then every busy probe's description; empty when
  // quiescent.
  std::vector<std::string> busyReasons() const;
  // The time of the earliest scheduled work, if any.
  std::optional<double> nextFireTime() const;
  // Called (from the posting thread) whenever work is posted, so a host loop
  // that waits elsewhere (the window's event wait) can wake up.
  void setWakeHandler(std::function<void()> handler);

  // Poll sources: work that waits on file descriptors (the HTTP client's
  // sockets), driven by the loop's own wait instead of a thread of its own.
  // Before the loop waits, `prepare` adds the descriptors to watch (any
  // number, any descriptor value: the wait is one poll()) and answers the
  // longest wait, in real seconds, it allows (negative: no limit); after
  // the wait, `dispatch` runs, on the main thread, when one of its
  // descriptors is ready or the wait it allowed has run out. It is handed
  // the descriptors it added, with poll()'s `revents` filled in, so it acts
  // on what the wait saw without polling again. A source that adds nothing
  // and sets no limit costs the loop nothing.
  struct PollSource {
    std::function<double(std::vector<pollfd>&)> prepare;
    std::function<void(std::span<const pollfd> polled)> dispatch;
  };
  int addPollSource(PollSource source);
  void removePollSource(int token);
  // A host loop that waits elsewhere brackets its wait with these: meanwhile
  // a helper thread watches the poll sources' descriptors and calls the wake
  // handler when one is ready, so the host wakes and runs runOnce(0). The
  // first wait starts the helper; the loop owns it.
  void beginExternalWait();
  void endExternalWait();
  // Ends the helper of external waits and joins it, cancelling a wait still
  // outstanding (its wake handler is not called). The host calls it when it
  // stops waiting for good; a later beginExternalWait starts a new helper.
  void stopExternalWaitHelper();

  bool isMainThread() const;

  // Drops all scheduled and posted work and every observer, and returns to the
  // system clock. Tests call it between cases.
  void resetForTesting();

 private:
  RunLoop();
  struct State;
  void dispatch(const Work& work);
  bool runPosted();
  bool runDue(double until);
  // Polls the sources' descriptors (and, when `wait` > 0, the wake-up of
  // posted work) for up to `wait` seconds and dispatches the sources that
  // are ready. Whether any source was dispatched.
  bool pollSources(double wait);
  std::unique_ptr<State> state_;
};

}  // namespace platform
