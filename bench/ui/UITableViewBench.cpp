// Table views: scrolling a 10,000-row table in 20-point steps. The time of
// one step (laying out the visible cells, reusing those that left) must not
// depend on where in the table it happens, and the cells made must stay at
// what fits on screen plus a few.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "support/UITableViewTestApi.h"

namespace {

constexpr int kRows = 10'000;
constexpr CGFloat kStep = 20;
constexpr CGRect kScreen{{0, 0}, {375, 667}};

struct Rows : UITableViewDataSource {
  int numberOfRowsInSection(UITableView&, int) override { return kRows; }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& p) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) {
      cell = UIView::make<UITableViewCell>(UITableViewCellStyle::Default, "row");
      ++cellsMade;
    }
    cell->textLabel()->setText("Section " + std::to_string(p.section()) + ", row " +
                               std::to_string(p.row()));
    return cell;
  }
  int cellsMade = 0;
};

struct Table {
  Table() : rows(std::make_shared<Rows>()), view(UIView::make<UITableView>(kScreen)) {
    platform::RunLoop::main();
    view->setDataSource(rows);
    view->layoutIfNeeded();
  }
  CGFloat bottom() const { return view->contentSize().height - kScreen.size.height; }
  void scrollTo(CGFloat y) {
    view->setContentOffset({0, y});
    view->layoutIfNeeded();
  }

  std::shared_ptr<Rows> rows;
  std::shared_ptr<UITableView> view;
};

// One 20-point step near the top (0), the middle (1) or the end (2): the
// offset walks back and forth over 100 steps there.
void BM_TableScrollStep(benchmark::State& state) {
  Table table;
  const CGFloat span = 100 * kStep;
  const CGFloat place = state.range(0) == 0   ? 0
                        : state.range(0) == 1 ? table.bottom() / 2 - span / 2
                                              : table.bottom() - span;
  CGFloat y = place;
  CGFloat direction = kStep;
  for (auto _ : state) {
    y += direction;
    if (y >= place + span || y <= place) direction = -direction;
    table.scrollTo(y);
  }
  state.counters["cellsMade"] = table.rows->cellsMade;
  state.counters["visible"] =
      static_cast<double>(UITableViewTestApi::visibleCells(*table.view).size());
}
BENCHMARK(BM_TableScrollStep)->ArgName("place")->Arg(0)->Arg(1)->Arg(2);

// The whole table, top to bottom: about 22,000 steps.
void BM_TableScrollTopToBottom(benchmark::State& state) {
  Table table;
  std::int64_t steps = 0;
  for (auto _ : state) {
    for (CGFloat y = 0; y <= table.bottom(); y += kStep, ++steps) table.scrollTo(y);
    state.PauseTiming();
    table.scrollTo(0);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(steps);
  state.counters["cellsMade"] = table.rows->cellsMade;
}
BENCHMARK(BM_TableScrollTopToBottom)->Unit(benchmark::kMillisecond);

}  // namespace
