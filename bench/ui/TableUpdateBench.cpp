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
//
// The three sizes of a change stand side by side; a round takes a batch of
// changes on each, back to back (bench::inRounds). A size's time is the
// median of its batches, and the spread between two sizes the median of the
// rounds' own ratios: a change is a few microseconds, and as whole
// repetitions of half a second per size a burst of load on a shared machine
// fell on one size and read as a spread of 1.3x to 1.4x between runs.
// Usage: PROGRAM [--rounds N] (300) [--changes N] (100 a batch)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// A batch of `count` changes, each undone untimed: the mean time of a
// change with its layout, in microseconds.
double timeEach(Table& table, int count, const std::function<void()>& change,
                const std::function<void()>& undo) {
  double spent = 0;
  for (int i = 0; i < count; ++i) {
    const double start = bench::threadSeconds();
    change();
    table.view->layoutIfNeeded();
    spent += bench::threadSeconds() - start;
    undo();
    table.view->layoutIfNeeded();
  }
  return spent / count * 1e6;
}

double insertRowAtEnd(Table& table, int count) {
  int next = static_cast<int>(table.rows->ids.size());
  return timeEach(
      table, count,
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

double deleteRow(Table& table, int count) {
  const int row = table.middle();
  int removed = 0;
  return timeEach(
      table, count,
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

double reloadRow(Table& table, int count) {
  const int row = table.middle();
  return timeEach(
      table, count,
      [&] {
        // A new height, and a text the measurement cache knows after the
        // first time (a text measured afresh costs the same at any size).
        auto& id = table.rows->ids[static_cast<std::size_t>(row)];
        id += id % 2 == 0 ? 1 : -1;
        table.view->reloadRowsAtIndexPaths({{0, row}}, UITableViewRowAnimation::None);
      },
      [] {});
}

struct Change {
  const char* name;
  double (*run)(Table&, int);
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 300;
  int changes = 100;
  if (!bench::readCountOptions(argc, argv, {{"--rounds", &rounds, 1}, {"--changes", &changes, 1}}))
    return 2;
  const std::vector<int> sizes = {10, 1'000, 10'000};
  const Change kinds[] = {{"insert a row at the end", insertRowAtEnd},
                          {"delete a row on screen", deleteRow},
                          {"reload a row on screen", reloadRow}};
  std::printf("%d rounds of %d changes a size\n", rounds, changes);
  double worstSpread = 0;
  double worstMicros = 0;
  for (const auto& kind : kinds) {
    std::vector<std::unique_ptr<Table>> tables;
    for (const int n : sizes) tables.push_back(std::make_unique<Table>(n));
    std::vector<std::int64_t> askedBefore;
    for (auto& table : tables) {
      kind.run(*table, 20);  // unmeasured: the caches filled
      askedBefore.push_back(table->rows->heightsAsked);
    }
    const auto times = bench::inRounds(
        rounds, tables.size(), [&](std::size_t side) { return kind.run(*tables[side], changes); });
    std::string text;
    char entry[160];
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      const double micros = bench::median(times[k]);
      worstMicros = std::max(worstMicros, micros);
      // The change and its undo together: one row asked, never the whole table.
      const double asked = static_cast<double>(tables[k]->rows->heightsAsked - askedBefore[k]) /
                           static_cast<double>(times[k].size() * changes);
      std::snprintf(entry, sizeof entry, "%d: %.3f us (%.1f heights asked), ", sizes[k], micros,
                    asked);
      text += entry;
    }
    // The slowest size against the fastest: of every two sizes, the median
    // of the rounds' ratios, the largest of those.
    double spread = 0;
    for (std::size_t a = 0; a < sizes.size(); ++a) {
      for (std::size_t b = 0; b < sizes.size(); ++b) {
        if (a != b)
          spread = std::max(spread, bench::median(bench::roundRatios(times[a], times[b])));
      }
    }
    worstSpread = std::max(worstSpread, spread);
    std::printf("%s: %sspread %.2fx\n", kind.name, text.c_str(), spread);
  }
  const bool met = worstMicros <= 100 && worstSpread <= 1.5;
  std::printf(
      "goal table updates: slowest %.4f ms (goal <= 0.1), sizes spread %.2fx, median of rounds "
      "(goal <= 1.5x): %s\n",
      worstMicros / 1000, worstSpread, met ? "met" : "not met");
  return 0;
}
