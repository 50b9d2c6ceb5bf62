// Table views changed row by row: after any mix of insertions, deletions and
// reloads of rows and sections, the table is the one a full reload of the
// same data would give, row for row, while it asked only the changed rows
// for their heights. Also the tree of offsets underneath, against plain sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/OffsetTree.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"

namespace {

struct Row {
  std::string text;
  CGFloat height;
};

struct Section {
  std::vector<Row> rows;
  std::optional<std::string> title;
  std::optional<CGFloat> footerHeight;
};

// Rows with their own texts and heights; counts the heights it is asked.
struct Rows : UITableViewDataSource, UITableViewDelegate {
  int numberOfSectionsInTableView(UITableView&) override {
    return static_cast<int>(sections.size());
  }
  int numberOfRowsInSection(UITableView&, int s) override {
    return static_cast<int>(sections[static_cast<std::size_t>(s)].rows.size());
  }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& p) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = UIView::make<UITableViewCell>(UITableViewCellStyle::Default, "row");
    cell->textLabel()->setText(row(p).text);
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(UITableView&, int s) override {
    return sections[static_cast<std::size_t>(s)].title;
  }
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
    ++heightsAsked;
    return row(p).height;
  }
  std::optional<CGFloat> heightForFooterInSection(UITableView&, int s) override {
    return sections[static_cast<std::size_t>(s)].footerHeight;
  }

  const Row& row(const NSIndexPath& p) const {
    return sections[static_cast<std::size_t>(p.section())].rows[static_cast<std::size_t>(p.row())];
  }

  std::vector<Section> sections;
  int heightsAsked = 0;
};

std::shared_ptr<UITableView> makeUpdatesTable(const std::shared_ptr<Rows>& rows, CGFloat offset) {
  auto table = UIView::make<UITableView>(CGRectMake(0, 0, 320, 480));
  table->setDataSource(rows);
  table->setDelegate(rows);
  table->layoutIfNeeded();
  table->setContentOffset({0, offset});
  table->layoutIfNeeded();
  return table;
}

std::string where(const NSIndexPath& p) {
  return std::to_string(p.section()) + "." + std::to_string(p.row());
}

// `live` shows exactly what a table freshly loaded from the same data shows.
void expectSameAsFullReload(UITableView& live, const std::shared_ptr<Rows>& rows) {
  const int asked = rows->heightsAsked;
  auto fresh = makeUpdatesTable(rows, live.contentOffset().y);
  rows->heightsAsked = asked;

  ASSERT_EQ(live.numberOfSections(), fresh->numberOfSections());
  EXPECT_EQ(live.contentSize(), fresh->contentSize());
  for (int s = 0; s < fresh->numberOfSections(); ++s) {
    ASSERT_EQ(live.numberOfRowsInSection(s), fresh->numberOfRowsInSection(s)) << s;
    EXPECT_EQ(live.rectForSection(s), fresh->rectForSection(s)) << s;
    EXPECT_EQ(live.rectForHeaderInSection(s), fresh->rectForHeaderInSection(s)) << s;
    EXPECT_EQ(live.rectForFooterInSection(s), fresh->rectForFooterInSection(s)) << s;
    for (int r = 0; r < fresh->numberOfRowsInSection(s); ++r) {
      const CGRect rect = fresh->rectForRowAtIndexPath({s, r});
      ASSERT_EQ(live.rectForRowAtIndexPath({s, r}), rect) << where({s, r});
      if (rect.height() > 0) {
        EXPECT_EQ(live.indexPathForRowAtPoint({10, rect.midY()}), NSIndexPath(s, r));
      }
    }
  }
  const auto visible = fresh->indexPathsForVisibleRows();
  ASSERT_EQ(live.indexPathsForVisibleRows(), visible);
  for (const auto& p : visible) {
    auto cell = live.cellForRowAtIndexPath(p);
    ASSERT_TRUE(cell) << where(p);
    EXPECT_EQ(cell->textLabel()->text(), rows->row(p).text) << where(p);
    EXPECT_EQ(cell->frame(), fresh->rectForRowAtIndexPath(p)) << where(p);
    EXPECT_EQ(cell->superview().get(), &live) << where(p);
  }
  for (int s = 0; s < fresh->numberOfSections(); ++s) {
    EXPECT_EQ(!live.headerViewForSection(s), !fresh->headerViewForSection(s)) << s;
  }
}

TEST(UITableViewUpdatesTest, ChangesMatchAFullReloadRowForRowAndAskOnlyChangedRows) {
  std::mt19937 random(7);
  auto pick = [&](int below) {
    return below <= 0 ? 0 : std::uniform_int_distribution<int>(0, below - 1)(random);
  };
  int made = 0;
  auto newRow = [&] {
    // Whole and half points, and now and then an empty row, so that sums
    // are exact whatever order they are made in.
    const CGFloat height = pick(8) == 0 ? 0 : 20 + pick(60) / 2.0;
    return Row{"row " + std::to_string(made++), height};
  };
  auto newSection = [&] {
    Section section;
    for (int i = pick(12); i > 0; --i) section.rows.push_back(newRow());
    if (pick(2) == 0) section.title = "section " + std::to_string(made++);
    if (pick(3) == 0) section.footerHeight = 5 + pick(10);
    return section;
  };

  auto rows = std::make_shared<Rows>();
  for (int s = 0; s < 4; ++s) rows->sections.push_back(newSection());
  auto live = makeUpdatesTable(rows, 300);
  expectSameAsFullReload(*live, rows);

  auto randomRows = [&](int count) {
    std::set<NSIndexPath> paths;
    for (int i = 0; i < count && !rows->sections.empty(); ++i) {
      const int s = pick(static_cast<int>(rows->sections.size()));
      const int n = static_cast<int>(rows->sections[static_cast<std::size_t>(s)].rows.size());
      if (n > 0) paths.emplace(s, pick(n));
    }
    return std::vector<NSIndexPath>(paths.begin(), paths.end());
  };

  for (int step = 0; step < 300; ++step) {
    const int kind = pick(7);
    SCOPED_TRACE("step " + std::to_string(step) + " kind " + std::to_string(kind));
    const int askedBefore = rows->heightsAsked;
    int expectedAsks = 0;
    if (kind <= 1 && !rows->sections.empty()) {
      // Insert one to three rows; paths count after the change.
      const int s = pick(static_cast<int>(rows->sections.size()));
      auto& section = rows->sections[static_cast<std::size_t>(s)].rows;
      std::set<int> places;
      for (int i = 1 + pick(3); i > 0; --i) {
        places.insert(pick(static_cast<int>(section.size() + places.size()) + 1));
      }
      std::vector<NSIndexPath> paths;
      for (int r : places) {
        section.insert(section.begin() + r, newRow());
        paths.emplace_back(s, r);
      }
      expectedAsks = static_cast<int>(paths.size());
      live->insertRowsAtIndexPaths(paths, UITableViewRowAnimation::Automatic);
    } else if (kind == 2) {
      // Delete some rows, maybe across sections; paths count before.
      auto paths = randomRows(1 + pick(3));
      for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        auto& section = rows->sections[static_cast<std::size_t>(it->section())].rows;
        section.erase(section.begin() + it->row());
      }
      live->deleteRowsAtIndexPaths(paths, UITableViewRowAnimation::Fade);
    } else if (kind == 3) {
      // Reload rows whose text and height changed.
      auto paths = randomRows(1 + pick(3));
      for (const auto& p : paths) {
        rows->sections[static_cast<std::size_t>(p.section())]
            .rows[static_cast<std::size_t>(p.row())] = newRow();
      }
      expectedAsks = static_cast<int>(paths.size());
      live->reloadRowsAtIndexPaths(paths, UITableViewRowAnimation::None);
    } else if (kind == 4) {
      const int s = pick(static_cast<int>(rows->sections.size()) + 1);
      rows->sections.insert(rows->sections.begin() + s, newSection());
      expectedAsks = static_cast<int>(rows->sections[static_cast<std::size_t>(s)].rows.size());
      live->insertSections({s}, UITableViewRowAnimation::Fade);
    } else if (kind == 5 && rows->sections.size() > 1) {
      const int s = pick(static_cast<int>(rows->sections.size()));
      rows->sections.erase(rows->sections.begin() + s);
      live->deleteSections({s}, UITableViewRowAnimation::Fade);
    } else if (kind == 6 && !rows->sections.empty()) {
      const int s = pick(static_cast<int>(rows->sections.size()));
      rows->sections[static_cast<std::size_t>(s)] = newSection();
      expectedAsks = static_cast<int>(rows->sections[static_cast<std::size_t>(s)].rows.size());
      live->reloadSections({s}, UITableViewRowAnimation::Fade);
    } else {
      continue;
    }
    live->layoutIfNeeded();
    EXPECT_EQ(rows->heightsAsked - askedBefore, expectedAsks);
    // Now and then somewhere else, so that changes meet the rows on screen.
    if (step % 10 == 0) {
      const CGFloat bottom = std::max<CGFloat>(0, live->contentSize().height - 480);
      live->setContentOffset({0, static_cast<CGFloat>(pick(static_cast<int>(bottom) + 1))});
      live->layoutIfNeeded();
    }
    expectSameAsFullReload(*live, rows);
    if (testing::Test::HasFatalFailure()) return;
  }
}

// The phone refuses a change that does not add up; this table reloads.
TEST(UITableViewUpdatesTest, AChangeTheDataSourceDisagreesWithReloadsEverything) {
  auto rows = std::make_shared<Rows>();
  rows->sections.push_back(Section{{{"a", 30}, {"b", 40}, {"c", 50}}, std::nullopt, std::nullopt});
  auto live = makeUpdatesTable(rows, 0);

  // Two rows arrive, one is announced.
  auto& section = rows->sections[0].rows;
  section.insert(section.begin() + 1, Row{"x", 25});
  section.push_back(Row{"y", 35});
  rows->heightsAsked = 0;
  live->insertRowsAtIndexPaths({{0, 1}}, UITableViewRowAnimation::Fade);
  live->layoutIfNeeded();
  EXPECT_EQ(rows->heightsAsked, 5);
  expectSameAsFullReload(*live, rows);

  // A reload of a row that is not there.
  rows->heightsAsked = 0;
  live->reloadRowsAtIndexPaths({{0, 9}}, UITableViewRowAnimation::Fade);
  EXPECT_EQ(rows->heightsAsked, 5);
  expectSameAsFullReload(*live, rows);
}

TEST(OffsetTreeTest, AgreesWithPlainSumsThroughEveryKindOfChange) {
  std::mt19937 random(11);
  auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
  std::vector<CGFloat> plain;
  for (int i = 0; i < 40; ++i) plain.push_back(pick(4) == 0 ? 0 : pick(50));
  platform::OffsetTree tree;
  tree.assign(plain);

  auto check = [&] {
    ASSERT_EQ(tree.size(), plain.size());
    CGFloat sum = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      ASSERT_EQ(tree.offsetOf(i), sum) << i;
      ASSERT_EQ(tree.at(i), plain[i]) << i;
      // An offset inside an entry finds it; its start skips empty entries.
      if (plain[i] > 0) {
        ASSERT_EQ(tree.indexAt(sum), i) << i;
        ASSERT_EQ(tree.indexAt(sum + plain[i] / 2), i) << i;
      }
      sum += plain[i];
    }
    ASSERT_EQ(tree.total(), sum);
    ASSERT_EQ(tree.offsetOf(plain.size()), sum);
    EXPECT_EQ(tree.indexAt(sum), plain.size());
    EXPECT_EQ(tree.indexAt(-5), 0u);
  };
  check();
  for (int step = 0; step < 2000; ++step) {
    const int kind = pick(3);
    if (kind == 0 || plain.empty()) {
      const std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(plain.size()) + 1));
      const CGFloat length = pick(50);
      plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), length);
      tree.insert(at, length);
    } else if (kind == 1) {
      const std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(plain.size())));
      plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at));
      tree.erase(at);
    } else {
      const std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(plain.size())));
      plain[at] = pick(50);
      tree.set(at, plain[at]);
    }
    check();
    if (testing::Test::HasFatalFailure()) return;
  }
  tree.assign({});
  EXPECT_EQ(tree.size(), 0u);
  EXPECT_EQ(tree.indexAt(10), 0u);
}

}  // namespace
