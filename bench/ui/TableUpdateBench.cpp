// Table views changed one row at a time: insert a row at the end, delete one
// on screen, reload one on screen, each followed by the layout pass that
// shows it, in tables of 10, 1,000 and 10,000 rows of varied heights.
// The goal: each change at most 0.1 ms, and the same cost at every size
// (the slowest size within 1.5x of the fastest). Only the change and its
// layout are timed; undoing it (to keep the size) is not. Time is the
// thread's CPU time, so that on a busy machine the moments the thread waits
// for a core do not count. Rows are 80 to 116 points tall, so that even ten
// rows fill more than the screen and the last row is off screen at every
// size, as the changed middle row is on screen at every size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchGoals.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"

namespace {

constexpr CGRect kScreen{{0, 0}, {375, 667}};

struct Rows : UITableViewDataSource, UITableViewDelegate {
  int numberOfRowsInSection(UITableView&, int) override { return static_cast<int>(ids.size()); }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& p) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = UIView::make<UITableViewCell>(UITableViewCellStyle::Subtitle, "row");
    cell->textLabel()->setText("Message " + std::to_string(ids[static_cast<std::size_t>(p.row())]));
    return cell;
  }
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
    ++heightsAsked;
    return 80 + (ids[static_cast<std::size_t>(p.row())] % 4) * 12;
  }

  std::vector<int> ids;
  std::int64_t heightsAsked = 0;
};

struct Table {
  explicit Table(int count)
      : rows(std::make_shared<Rows>()), view(UIView::make<UITableView>(kScreen)) {
    platform::RunLoop::main();
    for (int i = 0; i < count; ++i) rows->ids.push_back(i);
    view->setDataSource(rows);
    view->setDelegate(rows);
    view->layoutIfNeeded();
    // The middle of the list on screen, as while reading a long chat.
    view->scrollToRowAtIndexPath({0, count / 2}, UITableViewScrollPosition::Middle, false);
    view->layoutIfNeeded();
  }
  int middle() const { return static_cast<int>(rows->ids.size()) / 2; }

  std::shared_ptr<Rows> rows;
  std::shared_ptr<UITableView> view;
};

template <class Change, class Undo>
void timeEach(benchmark::State& state, Table& table, Change change, Undo undo) {
  const std::int64_t askedBefore = table.rows->heightsAsked;
  for (auto _ : state) {
    const double start = bench::threadSeconds();
    change();
    table.view->layoutIfNeeded();
    state.SetIterationTime(bench::threadSeconds() - start);
    undo();
    table.view->layoutIfNeeded();
  }
  state.counters["rows"] = static_cast<double>(table.rows->ids.size());
  // The change and its undo together: one row asked, never the whole table.
  state.counters["heightsAsked"] =
      benchmark::Counter(static_cast<double>(table.rows->heightsAsked - askedBefore),
                         benchmark::Counter::kAvgIterations);
}

void BM_TableInsertRowAtEnd(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  int next = static_cast<int>(table.rows->ids.size());
  timeEach(
      state, table,
      [&] {
        table.rows->ids.push_back(next++);
        const int row = static_cast<int>(table.rows->ids.size()) - 1;
        table.view->insertRowsAtIndexPaths({{0, row}}, UITableViewRowAnimation::Automatic);
      },
      [&] {
        table.rows->ids.pop_back();
        const int row = static_cast<int>(table.rows->ids.size());
        table.view->deleteRowsAtIndexPaths({{0, row}}, UITableViewRowAnimation::Automatic);
      });
}

void BM_TableDeleteRow(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  const int row = table.middle();
  int removed = 0;
  timeEach(
      state, table,
      [&] {
        removed = table.rows->ids[static_cast<std::size_t>(row)];
        table.rows->ids.erase(table.rows->ids.begin() + row);
        table.view->deleteRowsAtIndexPaths({{0, row}}, UITableViewRowAnimation::Automatic);
      },
      [&] {
        table.rows->ids.insert(table.rows->ids.begin() + row, removed);
        table.view->insertRowsAtIndexPaths({{0, row}}, UITableViewRowAnimation::Automatic);
      });
}

void BM_TableReloadRow(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  const int row = table.middle();
  timeEach(
      state, table,
      [&] {
        // A new height, and a text the measurement cache knows after the
        // first time (a text measured afresh costs the same at any size).
        auto& id = table.rows->ids[static_cast<std::size_t>(row)];
        id += id % 2 == 0 ? 1 : -1;
        table.view->reloadRowsAtIndexPaths({{0, row}}, UITableViewRowAnimation::None);
      },
      [] {});
}

BENCHMARK(BM_TableInsertRowAtEnd)
    ->Arg(10)
    ->Arg(1'000)
    ->Arg(10'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableDeleteRow)
    ->Arg(10)
    ->Arg(1'000)
    ->Arg(10'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableReloadRow)
    ->Arg(10)
    ->Arg(1'000)
    ->Arg(10'000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::initialize(argc, argv);
  bench::GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Per change: the slowest size against the fastest, and the slowest time.
  double worstSpread = 0;
  double worstMicros = 0;
  for (const char* change : {"BM_TableInsertRowAtEnd", "BM_TableDeleteRow", "BM_TableReloadRow"}) {
    const auto times = reporter.timesOf(change);  // microseconds by size
    if (times.empty()) continue;
    const double spread = bench::spread(times);
    worstSpread = std::max(worstSpread, spread);
    for (const auto& [size, micros] : times) worstMicros = std::max(worstMicros, micros);
    std::printf("%s: %s spread %.2fx\n", change, bench::describe(times, "us").c_str(), spread);
  }
  const bool met = worstMicros <= 100 && worstSpread <= 1.5;
  std::printf(
      "goal table updates: slowest %.4f ms (goal <= 0.1), sizes spread %.2fx (goal <= 1.5x): %s\n",
      worstMicros / 1000, worstSpread, met ? "met" : "not met");
  return 0;
}
