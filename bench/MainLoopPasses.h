// MainLoopPasses: the main thread's run loop driven pass by pass, as the
// desktop window's loop drives it, and the longest pass timed. A pass is
// what the app's main thread does between two waits: the input it handles
// (a tap's handler, the benchmark's call in its place), one runOnce(0) with
// everything posted and due, and the layout of the window that follows. A
// student sees a frame late when one pass takes longer than a frame,
// however its work is split into events; so a pass, not an event, is what
// is timed, on the thread's processor clock (the moments it waits for a
// core on a busy machine do not count) and on the wall clock.
//
// The frame is drawn after the pass when the window changed, and timed
// apart: the software renderer stands in for the phone's, which draws and
// composites the layer tree outside the app's run loop. Its longest frame,
// and the longest pass with its frame, are printed beside the figure.
//
// Under the manual clock, time moves only while the loop has nothing to do
// now and nothing is owed to it from elsewhere: the clock goes to the next
// timer, which then fires in a pass of its own, as the loop wakes for it.
//
// Ownership: the benchmark holds one per measured stretch; the window and
// the renderer outlive it. Thread: main.
#pragma once

#include <limits.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace bench {

class MainLoopPasses {
 public:
  // `window` (may be null: nothing is drawn) is drawn by `renderer` in a
  // pass that changed it.
  MainLoopPasses(UIWindow* window, platform::Renderer& renderer)
      : window_(window), renderer_(renderer), drawnCount_(window ? window->changeCount() : 0) {}
  MainLoopPasses(const MainLoopPasses&) = delete;
  MainLoopPasses& operator=(const MainLoopPasses&) = delete;

  // One pass that begins with `input` (a tap's handler, a call the app
  // makes on an input event). Answers whether the loop ran anything.
  template <class Input>
  bool pass(Input input, double maxWait = 0) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = cpuMs();
    input();
    const bool ran = platform::RunLoop::main().runOnce(maxWait);
    if (window_) window_->layoutIfNeeded();
    const double cpuEnd = cpuMs();
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
            .count();
    longestWallMs_ = std::max(longestWallMs_, wall);
    longestCpuMs_ = std::max(longestCpuMs_, cpuEnd - cpuStart);
    // The frame after it, drawn outside the pass's figure.
    const double drawStart = cpuMs();
    const bool drew = draw();
    const double drawn = cpuMs() - drawStart;
    if (drew) longestDrawCpuMs_ = std::max(longestDrawCpuMs_, drawn);
    longestWithDrawCpuMs_ = std::max(longestWithDrawCpuMs_, cpuEnd - cpuStart + drawn);
    ++passes_;
    return ran;
  }
  bool pass(double maxWait = 0) {
    return pass([] {}, maxWait);
  }

  // Passes until `done` answers true; false when it never held in
  // `maxPasses`. Before each, `between` runs, outside any pass: what other
  // threads owe the loop, waited for (a screen's queue). The manual clock
  // moves to the next timer only while `mayMoveClock` answers true (no
  // exchange is out, whose reply would have come first).
  template <class Done, class Between, class MayMoveClock>
  bool until(Done done, Between between, MayMoveClock mayMoveClock, int maxPasses = 100'000) {
    auto& loop = platform::RunLoop::main();
    for (int i = 0; i < maxPasses; ++i) {
      if (done()) return true;
      between();
      if (loop.isIdle() && loop.isManualClock() && mayMoveClock()) {
        if (const auto next = loop.nextFireTime()) loop.useManualClockForTesting(*next);
      }
      // A loop with nothing to do waits a moment for a socket or a post.
      pass(loop.isIdle() ? 0.002 : 0);
    }
    return done();
  }
  template <class Done, class Between>
  bool until(Done done, Between between, int maxPasses = 100'000) {
    return until(
        done, between, [] { return true; }, maxPasses);
  }
  template <class Done>
  bool until(Done done, int maxPasses = 100'000) {
    return until(
        done, [] {}, maxPasses);
  }

  double longestWallMs() const { return longestWallMs_; }
  double longestCpuMs() const { return longestCpuMs_; }
  // The longest frame drawn after a pass, and the longest pass with its
  // frame (processor time), printed beside the passes' figure.
  double longestDrawCpuMs() const { return longestDrawCpuMs_; }
  double longestWithDrawCpuMs() const { return longestWithDrawCpuMs_; }
  int passes() const { return passes_; }

 private:
  static double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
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
  double longestWallMs_ = 0;
  double longestCpuMs_ = 0;
  double longestDrawCpuMs_ = 0;
  double longestWithDrawCpuMs_ = 0;
  int passes_ = 0;
};

// A key window whose navigation shows a first screen (one label with
// `text`), laid out and drawn twice, as the app's start leaves it: the
// screen a benchmark opens is pushed over warm fonts and a drawn frame.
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
  return shown;
}

// One measured open, as a child process prints it on a line
// "TAG COMPLETE CPU WALL WITH-FRAME".
struct ChildPass {
  double cpuMs = 0;
  double wallMs = 0;
  // The longest pass with the frame drawn after it.
  double withFrameCpuMs = 0;
  bool complete = false;
};

// Starts this program again with `arguments`, in the same home, and reads
// back its line that begins with `tag`; a child that fails gives nothing.
inline ChildPass passInItsOwnProcess(const std::string& arguments, const std::string& tag) {
  char exe[PATH_MAX] = {};
  const auto length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length <= 0) return {};
  const std::string command =
      "'" + std::string(exe, static_cast<std::size_t>(length)) + "' " + arguments;
  FILE* child = ::popen(command.c_str(), "r");
  if (!child) return {};
  ChildPass pass;
  char line[256];
  while (std::fgets(line, sizeof line, child)) {
    int complete = 0;
    if (std::strncmp(line, tag.c_str(), tag.size()) == 0 &&
        std::sscanf(line + tag.size(), " %d %lf %lf %lf", &complete, &pass.cpuMs, &pass.wallMs,
                    &pass.withFrameCpuMs) == 4) {
      pass.complete = complete != 0;
    }
  }
  return ::pclose(child) == 0 ? pass : ChildPass{};
}

// The measured opens of `count` children (passInItsOwnProcess), each
// printed as it comes on a line that begins with `label`.
struct ChildPasses {
  std::vector<double> cpuMs, wallMs, withFrameCpuMs;
  // Every child finished its open.
  bool complete = true;
};

inline ChildPasses passesInTheirOwnProcesses(int count, const std::string& arguments,
                                             const std::string& tag, const std::string& label) {
  ChildPasses passes;
  for (int i = 0; i < count; ++i) {
    const ChildPass pass = passInItsOwnProcess(arguments, tag);
    passes.complete = passes.complete && pass.complete;
    passes.cpuMs.push_back(pass.cpuMs);
    passes.wallMs.push_back(pass.wallMs);
    passes.withFrameCpuMs.push_back(pass.withFrameCpuMs);
    std::printf("%s: longest pass processor %.2f ms, wall %.2f ms, with its frame %.2f ms%s\n",
                label.c_str(), pass.cpuMs, pass.wallMs, pass.withFrameCpuMs,
                pass.complete ? "" : " (INCOMPLETE)");
  }
  return passes;
}

}  // namespace bench
