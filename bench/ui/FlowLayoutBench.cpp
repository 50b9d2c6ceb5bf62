// The flow layout scrolled in 20-point steps through a grid of goods (two
// columns of 170 x 220 items) of 1,000, 10,000 and 50,000 items. A step asks
// the layout for the elements in the visible rectangle and places the
// cells; the goal is a step at 50,000 items within 1.5x of one at 1,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "BenchGoals.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewFlowLayout.h"

namespace {

constexpr CGRect kScreen{{0, 0}, {375, 667}};
constexpr CGFloat kStep = 20;

struct Goods : UICollectionViewDataSource {
  int numberOfItemsInSection(UICollectionView&, int) override { return count; }
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                               const NSIndexPath& p) override {
    return view.dequeueReusableCellWithReuseIdentifier("goods", p);
  }
  int count = 0;
};

void BM_FlowLayoutScrollStep(benchmark::State& state) {
  platform::RunLoop::main();
  auto goods = std::make_shared<Goods>();
  goods->count = static_cast<int>(state.range(0));
  auto layout = std::make_shared<UICollectionViewFlowLayout>();
  layout->setItemSize({170, 220});
  layout->setSectionInset({10, 10, 10, 10});
  auto view = UIView::make<UICollectionView>(kScreen, layout);
  view->registerClass<UICollectionViewCell>("goods");
  view->setDataSource(goods);
  view->layoutIfNeeded();
  // Back and forth over 100 steps in the middle of the grid.
  const CGFloat span = 100 * kStep;
  const CGFloat place = (view->contentSize().height - kScreen.size.height - span) / 2;
  CGFloat y = place;
  CGFloat direction = kStep;
  for (auto _ : state) {
    y += direction;
    if (y >= place + span || y <= place) direction = -direction;
    const double start = bench::threadSeconds();
    view->setContentOffset({0, y});
    view->layoutIfNeeded();
    state.SetIterationTime(bench::threadSeconds() - start);
  }
  state.counters["items"] = static_cast<double>(goods->count);
  state.counters["visible"] = static_cast<double>(view->visibleCells().size());
}
BENCHMARK(BM_FlowLayoutScrollStep)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(50'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::initialize(argc, argv);
  bench::GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto times = reporter.timesOf("BM_FlowLayoutScrollStep");
  const double small = times.count(1'000) ? times.at(1'000) : 0;
  const double large = times.count(50'000) ? times.at(50'000) : 0;
  const double ratio = small > 0 ? large / small : 0;
  std::printf("scroll step: %s\n", bench::describe(times, "us").c_str());
  std::printf("goal flow layout: step at 50,000 items / step at 1,000 = %.2fx (goal <= 1.5x): %s\n",
              ratio, ratio > 0 && ratio <= 1.5 ? "met" : "not met");
  return 0;
}
