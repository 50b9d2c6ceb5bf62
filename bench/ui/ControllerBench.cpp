// Controllers: the cost of a change of screen, and of the walk that finds
// the controllers following an appearance change in a large view tree.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"

namespace {

std::shared_ptr<UIWindow> shownWindow() {
  auto window = UIView::make<UIWindow>();
  window->makeKeyAndVisible();
  return window;
}

// A screen whose view holds `count` plain views in rows of ten, as a list
// of cells would.
std::shared_ptr<UIViewController> screenWithViews(std::int64_t count) {
  // Holds `count` leaf views plus one row view for every ten begun: 25 gives three rows at y 0, 10
  // and 20, the last with five views at x 0 to 4. A count of 0 leaves the screen's view without
  // rows.
  auto screen = std::make_shared<UIViewController>();
  std::shared_ptr<UIView> row;
  for (std::int64_t i = 0; i < count; ++i) {
    // True at i = 0, so `row` is set before the first addSubview on it.
    if (i % 10 == 0) {
      row = UIView::make<UIView>(CGRectMake(0, static_cast<CGFloat>(i), 320, 10));
      screen->view()->addSubview(row);
    }
    row->addSubview(UIView::make<UIView>(CGRectMake(static_cast<CGFloat>(i % 10), 0, 1, 1)));
  }
  return screen;
}

void BM_PushAndPopWithoutAnimation(benchmark::State& state) {
  auto window = shownWindow();
  auto nav =
      UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
  window->setRootViewController(nav);
  for (auto _ : state) {
    // The push and its pop share one iteration, so the stack is back to the root each time and
    // does not grow with the iteration count. Making the new controller is part of the measured
    // time.
    nav->pushViewController(std::make_shared<UIViewController>(), false);
    benchmark::DoNotOptimize(nav->popViewControllerAnimated(false));
  }
  window->setRootViewController(nullptr);
}
BENCHMARK(BM_PushAndPopWithoutAnimation);

void BM_TabSwitchBetweenLargeScreens(benchmark::State& state) {
  auto window = shownWindow();
  auto tabs = std::make_shared<UITabBarController>();
  // Both screens are built before the loop, so their construction is not timed.
  tabs->setViewControllers({screenWithViews(state.range(0)), screenWithViews(state.range(0))});
  window->setRootViewController(tabs);
  int index = 0;
  for (auto _ : state) {
    // Goes 1, 0, 1, …, so no iteration selects the index the one before it chose.
    index = 1 - index;
    tabs->setSelectedIndex(index);
  }
  // N is the views of one screen, not of both together.
  state.SetComplexityN(state.range(0));
  window->setRootViewController(nullptr);
}
// With the library's default multiplier of 8 the sizes are 10, 64, 512, 4096 and 10000.
BENCHMARK(BM_TabSwitchBetweenLargeScreens)->Range(10, 10000)->Complexity();

void BM_AnimationToItsCompletion(benchmark::State& state) {
  auto& loop = platform::RunLoop::main();
  // On a manual clock the 0.3 seconds pass through advance() below, without real waiting.
  loop.useManualClockForTesting();
  auto view = UIView::make<UIView>(CGRectMake(0, 0, 10, 10));
  int completed = 0;
  for (auto _ : state) {
    UIViewAnimation::animateWithDuration(
        0.3, [&] { view->setAlpha(0.5); }, [&](bool) { ++completed; });
    loop.advance(0.3);
  }
  benchmark::DoNotOptimize(completed);
  // The main loop outlives this function, so it is reset once the timing is done.
  loop.resetForTesting();
}
BENCHMARK(BM_AnimationToItsCompletion);

}  // namespace
