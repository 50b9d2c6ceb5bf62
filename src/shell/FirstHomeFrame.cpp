/*
 * Reports once, on standard error, when a home grid cell is first on screen. An observer on the
 * main run loop compares a sum of the windows' change counts after events and posts a look when it
 * has moved. The look searches the view trees, draws the screen if a cell shows, and prints two
 * clock readings. Flags keep one look pending at a time and end the work after the report.
 */
#include "shell/FirstHomeFrame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

#include "app/home/HomePageViewController.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace shell {
namespace {

bool anyVisibleGridCell(const std::shared_ptr<UIView>& view, const platform::UIDriver& driver) {
  if (view->isHidden()) return false;
  // A cell that is present but not visible does not end the search: its subviews and siblings are
  // still tried.
  if (std::dynamic_pointer_cast<HomePageItemCell>(view) && driver.isVisible(*view)) return true;
  for (const auto& subview : view->subviews()) {
    if (anyVisibleGridCell(subview, driver)) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<FirstHomeFrame> FirstHomeFrame::watchIfAsked() {
  const char* asked = std::getenv("TALVENOR_REPORT_FIRST_FRAME");
  if (!asked || !*asked || std::strcmp(asked, "0") == 0) return nullptr;
  std::unique_ptr<FirstHomeFrame> probe(new FirstHomeFrame());
  // After an event that changed a window the grid may have come; the look
  // itself runs as work of its own, outside the event that changed the views.
  probe->observer_ = platform::RunLoop::main().addEventObserver(
      nullptr, [self = probe.get(), alive = std::weak_ptr<bool>(probe->alive_)] {
        // The expiry test comes first because the other operands read through self, which dangles
        // once the probe is gone.
        if (alive.expired() || self->reported_ || self->checkPosted_) return;
        if (self->windowsChange() == self->checkedChange_) return;
        self->checkPosted_ = true;
        platform::RunLoop::main().post([self, alive] {
          if (alive.expired()) return;
          self->checkPosted_ = false;
          self->check();
        });
      });
  return probe;
}

FirstHomeFrame::FirstHomeFrame() = default;

FirstHomeFrame::~FirstHomeFrame() {
  alive_.reset();
  if (observer_) platform::RunLoop::main().removeEventObserver(observer_);
}

std::uint64_t FirstHomeFrame::windowsChange() const {
  std::uint64_t sum = 0;
  for (const auto& window : UIApplication::sharedApplication()->windows()) {
    // The extra 1 makes a new window count before it has changed: one window at 4 gives 5, and a
    // second at 0 makes it 6.
    sum += window->changeCount() + 1;
  }
  return sum;
}

void FirstHomeFrame::check() {
  if (reported_) return;
  // Noted before the outcome is known, so a look that finds no cell or gets no frame is repeated
  // only after the windows change again.
  checkedChange_ = windowsChange();
  const auto windows = UIApplication::sharedApplication()->windows();
  const platform::UIDriver driver;
  bool shows = false;
  for (const auto& window : windows) shows = shows || anyVisibleGridCell(window, driver);
  if (!shows) return;
  platform::Renderer renderer;
  const auto frame = renderer.renderScreen(windows, UIScreen::mainScreen()->bounds().size);
  if (!frame) return;
  reported_ = true;
  // Both clocks: the moment, and the main thread's processor time so far
  // (the loader's work included), which a busy machine does not stretch.
  const auto nanoseconds = [](clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
  };
  const long long cpu = nanoseconds(CLOCK_THREAD_CPUTIME_ID);
  std::fprintf(stderr, "first home frame at monotonic %lld ns, main thread cpu %lld ns\n",
               nanoseconds(CLOCK_MONOTONIC), cpu);
}

}  // namespace shell
