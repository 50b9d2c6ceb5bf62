// MainLoopPasses: the main thread's run loop driven pass by pass, as the
// desktop window's loop drives it, and the longest pass timed with its
// frame. A pass is what the app's main thread does between two waits: the
// input it handles (a tap's handler, the benchmark's call in its place),
// one runOnce(0) with everything posted and due, the window's layout, and
// the frame drawn when the window changed (the window draws right after
// its runOnce; a student sees the frame, not the pass without it). A
// student sees a frame late when one pass takes longer than a frame,
// however its work is split into events; so a pass, not an event, is what
// is timed, on the thread's processor clock and on the wall clock.
//
// Between passes the loop waits as the window's does: nothing is waited
// for that the app would not wait for. When the loop has nothing to run,
// the wait ends on the first post (a screen's queue answering, a decoded
// picture) or socket that is ready, through the loop's external wait, and
// is not timed; the threads that owe the loop work run meanwhile and
// beside the passes, as in the app. Under the manual clock, time moves
// only while the loop has nothing to run and `mayMoveClock` says nothing
// is owed to it from elsewhere: the clock goes to the next timer, which
// then fires in a pass of its own, as the loop wakes for it.
//
// Ownership: the benchmark holds one per measured stretch; the window and
// the renderer outlive it. Thread: main.
#pragma once

#include <limits.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "account/UserManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIFont.h"
#include "platform/net/HTTPClient.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "ui/LaunchWarmUp.h"
#include "ui/ScreenFonts.h"

namespace bench {

// The figures of one measured stretch: its longest pass with its frame
// drawn, on each clock, and its longest frame alone (printed beside).
struct PassFigures {
  double cpuMs = 0;
  double wallMs = 0;
  double frameCpuMs = 0;
  // The stretch reached its end (every row shown, every message in).
  bool complete = false;
  // What a goal judges: the longer of the two clocks.
  double judgedMs() const { return std::max(cpuMs, wallMs); }
};

class MainLoopPasses {
 public:
  // The longest a wait between passes lasts with nothing arriving; under
  // the manual clock the clock then moves on, as real time would have.
  static constexpr double kLongestWait = 0.05;

  // `window` (may be null: nothing is drawn) is drawn by `renderer` in a
  // pass that changed it.
  MainLoopPasses(UIWindow* window, platform::Renderer& renderer)
      : window_(window), renderer_(renderer), drawnCount_(window ? window->changeCount() : 0) {
    platform::RunLoop::main().setWakeHandler([wake = wake_] { wake->signal(); });
  }
  ~MainLoopPasses() {
    auto& loop = platform::RunLoop::main();
    loop.setWakeHandler(nullptr);
    loop.stopExternalWaitHelper();
  }
  MainLoopPasses(const MainLoopPasses&) = delete;
  MainLoopPasses& operator=(const MainLoopPasses&) = delete;

  // One pass that begins with `input` (a tap's handler, a call the app
  // makes on an input event), its frame drawn. Answers whether the loop
  // ran anything.
  template <class Input>
  bool pass(Input input) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuMs();
    input();
    const bool ran = platform::RunLoop::main().runOnce(0);
    if (window_) window_->layoutIfNeeded();
    const double drawStart = cpuMs();
    if (draw()) figures_.frameCpuMs = std::max(figures_.frameCpuMs, cpuMs() - drawStart);
    const double cpu = cpuMs() - cpuStart;
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
            .count();
    figures_.cpuMs = std::max(figures_.cpuMs, cpu);
    figures_.wallMs = std::max(figures_.wallMs, wall);
    ++passes_;
    return ran;
  }
  bool pass() {
    return pass([] {});
  }

  // Passes until `done` answers true, waiting between them as the window's
  // loop waits; false when it never held in `maxPasses`.
  template <class Done>
  bool until(Done done, int maxPasses = 100'000) {
    for (int i = 0; i < maxPasses; ++i) {
      if (done()) return true;
      waitBetweenPasses();
      pass();
    }
    return done();
  }

  // Passes until the loop has nothing left to run and nothing is owed to
  // it from elsewhere (no exchange out, no queue's job unanswered): the
  // last frame drawn. False when that never came in `maxPasses`.
  bool untilSettled(int maxPasses = 1'000) {
    auto& loop = platform::RunLoop::main();
    for (int i = 0; i < maxPasses; ++i) {
      if (!pass() && loop.isIdle() && !loop.isProbeBusy()) return true;
      waitBetweenPasses();
    }
    return false;
  }

  // The longest pass with its frame, and its longest frame alone.
  const PassFigures& figures() const { return figures_; }
  int passes() const { return passes_; }

 private:
  // What the window's event wait is woken by: work posted from another
  // thread, or a socket ready (through the loop's external wait).
  struct Wake {
    std::mutex mutex;
    std::condition_variable changed;
    bool woken = false;
    void signal() {
      {
        std::lock_guard lock(mutex);
        woken = true;
      }
      changed.notify_one();
    }
  };

  static double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
  }

  // Untimed, as the window's wait is. When the loop has something to run
  // it does not wait. Under the manual clock, with nothing owed from
  // elsewhere, the clock moves to the next timer; otherwise it waits for a
  // post or a socket, and when none came in kLongestWait the clock moves as
  // a real one would have over the wait, never past the next timer: a reply
  // slow to come on a busy machine must not reach its time-out at once.
  void waitBetweenPasses() {
    auto& loop = platform::RunLoop::main();
    {
      std::lock_guard lock(wake_->mutex);
      wake_->woken = false;
    }
    if (!loop.isIdle()) return;
    const auto next = loop.nextFireTime();
    if (loop.isManualClock() && next && !loop.isProbeBusy()) {
      loop.useManualClockForTesting(*next);
      return;
    }
    double wait = kLongestWait;
    if (!loop.isManualClock() && next) wait = std::clamp(*next - loop.now(), 0.0, wait);
    loop.beginExternalWait();
    const auto waitStart = std::chrono::steady_clock::now();
    bool woken = false;
    {
      std::unique_lock lock(wake_->mutex);
      woken = wake_->changed.wait_for(lock, std::chrono::duration<double>(wait),
                                      [&] { return wake_->woken; });
    }
    loop.endExternalWait();
    if (!woken && loop.isManualClock() && next && loop.isIdle()) {
      const double waited =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - waitStart).count();
      loop.useManualClockForTesting(std::min(*next, loop.now() + waited));
    }
  }

  bool draw() {
    if (!window_ || window_->changeCount() == drawnCount_) return false;
    renderer_.renderWindow(*window_);
    // Layout while drawing may have changed the tree: it is drawn as it is.
    drawnCount_ = window_->changeCount();
    return true;
  }

  UIWindow* window_;
  platform::Renderer& renderer_;
  std::uint64_t drawnCount_;
  std::shared_ptr<Wake> wake_ = std::make_shared<Wake>();
  PassFigures figures_;
  int passes_ = 0;
};

// As the app does a moment after its start, long before a first tap: the
// screens' font sizes are looked up, and the dates and the keychain set up
// on a worker. A text laid out at each size waits until they are found, and
// the warm-up is waited for, as the time between a start and a tap would.
inline void lookUpScreenFontsAsTheAppDoes() {
  talvenor::prepareScreenFonts();
  std::promise<void> warmed;
  talvenor::warmUpAfterLaunch([&warmed] { warmed.set_value(); });
  warmed.get_future().wait();
  for (const auto& [sizes, font] :
       {std::pair{talvenor::screenFontSizes(), &UIFont::systemFontOfSize},
        std::pair{talvenor::boldScreenFontSizes(), &UIFont::boldSystemFontOfSize}}) {
    for (const double size : sizes) platform::sizeOfText("课A1", *font(size));
  }
}

// As the app's home page does at the start, long before a first tap: the
// user manager is made (the home page reads the login and its items through
// it) and the client has had its first exchange with the server (its thread,
// handles and connection are there), whatever the answer.
inline void startAsTheHomePageDoes() {
  UserManager::sharedUserManager();
  const std::string server = platform::Settings::shared().serverBaseURL();
  if (server.empty()) return;
  auto request = platform::HTTPRequest::requestWithURL(server);
  bool answered = false;
  request->setCompletionBlock([&answered](platform::HTTPRequest&) { answered = true; });
  request->startAsynchronous();
  for (int turn = 0; turn < 100 && !answered; ++turn) {
    platform::HTTPClient::shared()->waitUntilIdleForTesting(10);
    platform::RunLoop::main().runOnce(0);
  }
}

// A key window whose navigation shows a first screen (one label with
// `text`), laid out and drawn twice, as the app's start leaves it: the
// screen a benchmark opens is pushed over warm fonts, a drawn frame and the
// home page's start.
struct FirstScreen {
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UINavigationController> navigation;
};

inline FirstScreen showFirstScreen(platform::Renderer& renderer, const std::string& text) {
  FirstScreen shown;
  shown.window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
  auto first = std::make_shared<UIViewController>();
  auto label = UIView::make<UILabel>(CGRectMake(10, 80, 300, 30));
  label->setText(text);
  first->view()->addSubview(label);
  shown.navigation = UINavigationController::initWithRootViewController(first);
  shown.window->setRootViewController(shown.navigation);
  shown.window->makeKeyAndVisible();
  shown.window->layoutIfNeeded();
  for (int frame = 0; frame < 2; ++frame) renderer.renderWindow(*shown.window);
  startAsTheHomePageDoes();
  lookUpScreenFontsAsTheAppDoes();
  return shown;
}

// In a child process: its figures on one line "TAG COMPLETE CPU WALL
// FRAME", for the program that started it.
inline void printForParent(const std::string& tag, const PassFigures& figures) {
  std::printf("%s %d %.3f %.3f %.3f\n", tag.c_str(), figures.complete ? 1 : 0, figures.cpuMs,
              figures.wallMs, figures.frameCpuMs);
  std::fflush(stdout);
}

// Starts this program again with `arguments`, in the same home, and reads
// back its line that begins with `tag`; a child that fails gives nothing
// (incomplete figures).
inline PassFigures passInItsOwnProcess(const std::string& arguments, const std::string& tag) {
  char exe[PATH_MAX] = {};
  const auto length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) return {};
  const std::string command =
      "'" + std::string(exe, static_cast<std::size_t>(length)) + "' " + arguments;
  FILE* child = ::popen(command.c_str(), "r");
  if (!child) return {};
  PassFigures figures;
  char line[256];
  while (std::fgets(line, sizeof line, child)) {
    int complete = 0;
    PassFigures read;
    if (std::strncmp(line, tag.c_str(), tag.size()) == 0 &&
        std::sscanf(line + tag.size(), " %d %lf %lf %lf", &complete, &read.cpuMs, &read.wallMs,
                    &read.frameCpuMs) == 4) {
      read.complete = complete != 0;
      figures = read;
    }
  }
  return ::pclose(child) == 0 ? figures : PassFigures{};
}

// One line for a measured stretch, as it comes: "LABEL: longest pass with
// its frame …".
inline void printStretch(const std::string& label, const PassFigures& figures) {
  std::printf(
      "%s: longest pass with its frame processor %.2f ms, wall %.2f ms (frame alone %.2f ms)%s\n",
      label.c_str(), figures.cpuMs, figures.wallMs, figures.frameCpuMs,
      figures.complete ? "" : " (INCOMPLETE)");
  std::fflush(stdout);
}

// The figures of `count` children (passInItsOwnProcess), each printed as
// it comes (printStretch).
inline std::vector<PassFigures> passesInTheirOwnProcesses(int count, const std::string& arguments,
                                                          const std::string& tag,
                                                          const std::string& label) {
  std::vector<PassFigures> all;
  for (int i = 0; i < count; ++i) {
    all.push_back(passInItsOwnProcess(arguments, tag));
    printStretch(label, all.back());
  }
  return all;
}

// The frame a student waits for at most.
constexpr double kGoalPassMs = 16;

// The slowest stretch's figure (PassFigures::judgedMs); 0 when none.
inline double slowestOf(const std::vector<PassFigures>& stretches) {
  double slowest = 0;
  for (const auto& s : stretches) slowest = std::max(slowest, s.judgedMs());
  return slowest;
}

// Met when every stretch was complete and the slowest one's longest pass
// with its frame, on either clock, is within kGoalPassMs.
inline bool passGoalMet(const std::vector<PassFigures>& stretches) {
  return !stretches.empty() &&
         std::all_of(stretches.begin(), stretches.end(),
                     [](const PassFigures& s) { return s.complete; }) &&
         slowestOf(stretches) <= kGoalPassMs;
}

// Prints the goal's line for `stretches` (`what`: the stretch, `ofWhat`:
// "processes", "opens"): each clock's spread of the longest pass with its
// frame, and the judged figure's median and max. Answers whether it was met.
inline bool printPassGoal(const std::string& what, const std::vector<PassFigures>& stretches,
                          const char* ofWhat = "processes") {
  std::vector<double> cpu, wall, judged;
  bool complete = !stretches.empty();
  for (const auto& s : stretches) {
    cpu.push_back(s.cpuMs);
    wall.push_back(s.wallMs);
    judged.push_back(s.judgedMs());
    complete = complete && s.complete;
  }
  const auto spread = [](std::vector<double> v) {
    struct {
      double min = 0, median = 0, max = 0;
    } s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.median = v[v.size() / 2];
    s.max = v.back();
    return s;
  };
  const auto c = spread(cpu), w = spread(wall), j = spread(judged);
  const bool met = passGoalMet(stretches);
  std::printf(
      "goal main-loop pass, %s (longest pass with its frame drawn, slowest of %zu %s, processor"
      " and wall <= %.0f ms): processor min %.2f, median %.2f, max %.2f ms; wall min %.2f, median"
      " %.2f, max %.2f ms; with its frame drawn median %.2f, max %.2f ms%s: %s\n",
      what.c_str(), stretches.size(), ofWhat, kGoalPassMs, c.min, c.median, c.max, w.min, w.median,
      w.max, j.median, j.max, complete ? "" : " (INCOMPLETE)", met ? "met" : "not met");
  return met;
}

}  // namespace bench
