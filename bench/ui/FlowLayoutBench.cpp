// The flow layout scrolled in 20-point steps through a grid of goods (two
// columns of 170 x 220 items) of 1,000, 10,000 and 50,000 items. A step asks
// the layout for the elements in the visible rectangle and places the
// cells; the goal is a step at 50,000 items within 1.5x of one at 1,000.
//
// The three grids stand side by side; a round takes a batch of steps on
// each, back to back (bench::inRounds), timed by the thread's CPU clock, and
// the goal's ratio is the median of the rounds' own ratios. A step is a few
// microseconds: a whole repetition per size, half a second each, took a
// burst of load on a shared machine in whole and moved the ratio from 0.7x
// to 1.4x between runs.
// Usage: PROGRAM [--rounds N] (2000) [--steps N] (50 steps a batch)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchGoals.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "support/UICollectionViewTestApi.h"

namespace {

constexpr CGRect kScreen{{0, 0}, {375, 667}};
constexpr CGFloat kStep = 20;
constexpr double kGoal = 1.5;

struct Goods : UICollectionViewDataSource {
  int numberOfItemsInSection(UICollectionView&, int) override { return count; }
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                               const NSIndexPath& p) override {
    return view.dequeueReusableCellWithReuseIdentifier("goods", p);
  }
  int count = 0;
};

// A grid scrolled back and forth over 100 steps in its middle.
class Grid {
 public:
  explicit Grid(int items)
      : goods_(std::make_shared<Goods>()), layout_(std::make_shared<UICollectionViewFlowLayout>()) {
    goods_->count = items;
    layout_->setItemSize({170, 220});
    layout_->setSectionInset({10, 10, 10, 10});
    view_ = UIView::make<UICollectionView>(kScreen, layout_);
    view_->registerClass<UICollectionViewCell>("goods");
    view_->setDataSource(goods_);
    view_->layoutIfNeeded();
    place_ = (view_->contentSize().height - kScreen.size.height - kSpan) / 2;
    y_ = place_;
  }

  // The mean thread time of one step over `steps`, in microseconds.
  double stepMicroseconds(int steps) {
    const double start = bench::threadSeconds();
    for (int i = 0; i < steps; ++i) {
      y_ += direction_;
      if (y_ >= place_ + kSpan || y_ <= place_) direction_ = -direction_;
      view_->setContentOffset({0, y_});
      view_->layoutIfNeeded();
    }
    return (bench::threadSeconds() - start) / steps * 1e6;
  }
  std::size_t visible() const { return UICollectionViewTestApi::visibleCells(*view_).size(); }

 private:
  static constexpr CGFloat kSpan = 100 * kStep;
  std::shared_ptr<Goods> goods_;
  std::shared_ptr<UICollectionViewFlowLayout> layout_;
  std::shared_ptr<UICollectionView> view_;
  CGFloat place_ = 0;
  CGFloat y_ = 0;
  CGFloat direction_ = kStep;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 2000;
  int steps = 50;
  if (!bench::readCountOptions(argc, argv, {{"--rounds", &rounds, 1}, {"--steps", &steps, 1}}))
    return 2;
  platform::RunLoop::main();
  const std::vector<int> sizes = {1'000, 10'000, 50'000};
  std::vector<std::unique_ptr<Grid>> grids;
  for (const int n : sizes) grids.push_back(std::make_unique<Grid>(n));
  // Unmeasured: the cells made, the layout's caches filled.
  for (auto& grid : grids) grid->stepMicroseconds(200);
  const auto times = bench::inRounds(
      rounds, grids.size(), [&](std::size_t side) { return grids[side]->stepMicroseconds(steps); });
  std::printf("%d rounds of %d steps a size\n", rounds, steps);
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const auto t = bench::summaryOf(times[k]);
    std::printf(
        "scroll step at %5d items: min %.3f us, median %.3f us, max %.3f us (%zu visible)\n",
        sizes[k], t.min, t.median, t.max, grids[k]->visible());
  }
  const auto ratios = bench::summaryOf(bench::roundRatios(times[2], times[0]));
  std::printf("50,000 over 1,000 per round: min %.2fx, median %.2fx, max %.2fx\n", ratios.min,
              ratios.median, ratios.max);
  const double ratio = ratios.median;
  std::printf(
      "goal flow layout: step at 50,000 items / step at 1,000, median of rounds = %.2fx (goal <= "
      "%.1fx): %s\n",
      ratio, kGoal, ratio > 0 && ratio <= kGoal ? "met" : "not met");
  return 0;
}
