// Table views changed row by row: after any mix of insertions, deletions and
// reloads of rows, the table is the one a full reload of the
// same data would give, row for row, while it asked only the changed rows
// for their heights. Also the tree of offsets underneath, against plain sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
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
#include "support/UITableViewTestApi.h"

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
    EXPECT_EQ(!UITableViewTestApi::headerViewForSection(live, s),
              !UITableViewTestApi::headerViewForSection(*fresh, s))
        << s;
  }
}

// Random rows and sections, and a live table over them that hears every
// change made to them.
class RandomTable {
 public:
  explicit RandomTable(unsigned seed) : random_(seed) {}

  int pick(int below) {
    return below <= 0 ? 0 : std::uniform_int_distribution<int>(0, below - 1)(random_);
  }

  Row newRow() {
    // Whole and half points, and now and then an empty row, so that sums
    // are exact whatever order they are made in.
    const CGFloat height = pick(8) == 0 ? 0 : 20 + pick(60) / 2.0;
    return Row{"row " + std::to_string(made_++), height};
  }

  Section newSection() {
    Section section;
    for (int i = pick(12); i > 0; --i) section.rows.push_back(newRow());
    if (pick(2) == 0) section.title = "section " + std::to_string(made_++);
    if (pick(3) == 0) section.footerHeight = 5 + pick(10);
    return section;
  }

  // Up to `count` distinct rows that are there, in order.
  std::vector<NSIndexPath> randomRows(int count) {
    std::set<NSIndexPath> paths;
    for (int i = 0; i < count && !rows->sections.empty(); ++i) {
      const int s = pick(sectionCount());
      const int n = static_cast<int>(section(s).rows.size());
      if (n > 0) paths.emplace(s, pick(n));
    }
    return std::vector<NSIndexPath>(paths.begin(), paths.end());
  }

  int sectionCount() const { return static_cast<int>(rows->sections.size()); }
  Section& section(int s) { return rows->sections[static_cast<std::size_t>(s)]; }

  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  std::shared_ptr<UITableView> live;

 private:
  std::mt19937 random_;
  int made_ = 0;
};

// One kind of change: `apply` changes the data, announces it to the live
// table and answers how many row heights the table must ask for it. A kind
// that does not fit the data as it stands (`fits`) is skipped.
struct TableChange {
  const char* what;
  bool (*fits)(const RandomTable&);
  int (*apply)(RandomTable&);
};

bool anyData(const RandomTable&) {
  return true;
}
bool someSection(const RandomTable& t) {
  return t.sectionCount() > 0;
}

// One to three rows; paths count after the change.
int insertRandomRows(RandomTable& t) {
  const int s = t.pick(t.sectionCount());
  auto& section = t.section(s).rows;
  std::set<int> places;
  for (int i = 1 + t.pick(3); i > 0; --i) {
    places.insert(t.pick(static_cast<int>(section.size() + places.size()) + 1));
  }
  std::vector<NSIndexPath> paths;
  for (int r : places) {
    section.insert(section.begin() + r, t.newRow());
    paths.emplace_back(s, r);
  }
  t.live->insertRowsAtIndexPaths(paths, UITableViewRowAnimation::Automatic);
  return static_cast<int>(paths.size());
}

// Some rows, maybe across sections; paths count before.
int deleteRandomRows(RandomTable& t) {
  auto paths = t.randomRows(1 + t.pick(3));
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
    auto& section = t.section(it->section()).rows;
    section.erase(section.begin() + it->row());
  }
  t.live->deleteRowsAtIndexPaths(paths, UITableViewRowAnimation::Fade);
  return 0;
}

// Rows whose text and height changed.
int reloadRandomRows(RandomTable& t) {
  auto paths = t.randomRows(1 + t.pick(3));
  for (const auto& p : paths) {
    t.section(p.section()).rows[static_cast<std::size_t>(p.row())] = t.newRow();
  }
  t.live->reloadRowsAtIndexPaths(paths, UITableViewRowAnimation::None);
  return static_cast<int>(paths.size());
}

// Drawn with equal chances; row insertions come twice as often.
const TableChange kTableChanges[] = {
    {"insert rows", someSection, insertRandomRows},
    {"insert rows", someSection, insertRandomRows},
    {"delete rows", anyData, deleteRandomRows},
    {"reload rows", anyData, reloadRandomRows},
};

TEST(UITableViewUpdatesTest, ChangesMatchAFullReloadRowForRowAndAskOnlyChangedRows) {
  RandomTable t(7);
  for (int s = 0; s < 4; ++s) t.rows->sections.push_back(t.newSection());
  t.live = makeUpdatesTable(t.rows, 300);
  expectSameAsFullReload(*t.live, t.rows);

  for (int step = 0; step < 300; ++step) {
    const auto& change = kTableChanges[t.pick(static_cast<int>(std::size(kTableChanges)))];
    SCOPED_TRACE("step " + std::to_string(step) + ": " + change.what);
    if (!change.fits(t)) continue;
    const int askedBefore = t.rows->heightsAsked;
    const int expectedAsks = change.apply(t);
    t.live->layoutIfNeeded();
    EXPECT_EQ(t.rows->heightsAsked - askedBefore, expectedAsks);
    // Now and then somewhere else, so that changes meet the rows on screen.
    if (step % 10 == 0) {
      const CGFloat bottom = std::max<CGFloat>(0, t.live->contentSize().height - 480);
      t.live->setContentOffset({0, static_cast<CGFloat>(t.pick(static_cast<int>(bottom) + 1))});
      t.live->layoutIfNeeded();
    }
    expectSameAsFullReload(*t.live, t.rows);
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

// Rows whose delegate holds each section's heights ready: it answers them
// all at once, `short` sections one height too few, which the table does
// not take.
struct RowsAtOnce : Rows {
  std::optional<std::vector<CGFloat>> heightsForRowsInSection(UITableView&, int s) override {
    ++sectionsAsked;
    if (s == shortSection) return std::vector<CGFloat>{};
    std::vector<CGFloat> heights;
    for (const auto& row : sections[static_cast<std::size_t>(s)].rows)
      heights.push_back(row.height);
    return heights;
  }
  int sectionsAsked = 0;
  int shortSection = -1;
};

// A reload takes each section's heights in one answer, a negative one as
// 0 like a row's own; a section answered with another count is asked row
// by row; a reloaded row is asked alone. Laid out, it is the table that
// asks every row.
TEST(UITableViewUpdatesTest, ADelegateWithTheHeightsReadyIsAskedOncePerSection) {
  const std::vector<Section> data = {
      {{{"a", 30}, {"b", -8}, {"c", 50}}, "first", std::nullopt},
      {{{"d", 44}, {"e", 21.5}}, std::nullopt, 6},
      {{{"f", 70}}, std::nullopt, std::nullopt},
  };
  auto plain = std::make_shared<Rows>();
  plain->sections = data;
  const auto expected = makeUpdatesTable(plain, 0);
  auto atOnce = std::make_shared<RowsAtOnce>();
  atOnce->sections = data;
  atOnce->shortSection = 1;
  const auto table = makeUpdatesTable(atOnce, 0);
  EXPECT_EQ(atOnce->sectionsAsked, 3);
  EXPECT_EQ(atOnce->heightsAsked, 2);  // the short section's rows
  EXPECT_EQ(table->contentSize(), expected->contentSize());
  for (int s = 0; s < 3; ++s) {
    for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
      EXPECT_EQ(table->rectForRowAtIndexPath({s, r}), expected->rectForRowAtIndexPath({s, r}))
          << where({s, r});
    }
  }
  atOnce->sectionsAsked = atOnce->heightsAsked = 0;
  atOnce->sections[0].rows[2].height = 60;
  table->reloadRowsAtIndexPaths({{0, 2}}, UITableViewRowAnimation::None);
  table->layoutIfNeeded();
  EXPECT_EQ(atOnce->sectionsAsked, 0);
  EXPECT_EQ(atOnce->heightsAsked, 1);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).height(), 60);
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
    const int kind = pick(4);
    if (kind == 3) {
      // A run, empty now and then, anywhere including both ends.
      const std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(plain.size()) + 1));
      std::vector<CGFloat> run(static_cast<std::size_t>(pick(7)));
      for (auto& length : run) length = pick(50);
      plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
      tree.insert(at, run);
    } else if (kind == 0 || plain.empty()) {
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
