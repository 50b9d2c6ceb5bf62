// Table views: cell reuse, heights, visible rows, changes to the rows,
// selection, swipe to delete and editing, section views.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "support/UITableViewTestApi.h"

using platform::RunLoop;

namespace {

// Row 3 of section 0 becomes "0.3". The same form serves as a row's initial text, in the delegate
// log and in failure messages.
std::string rowName(const NSIndexPath& p) {
  return std::to_string(p.section()) + "." + std::to_string(p.row());
}

// Counts its reuses.
struct CountingCell : UITableViewCell {
  using UITableViewCell::UITableViewCell;
  // The base version still has to run, because it clears the selection left from the cell's
  // earlier row.
  void prepareForReuse() override {
    ++reuses;
    UITableViewCell::prepareForReuse();
  }
  int reuses = 0;
};

// Rows named "s.r" in sections, with whatever answers a test gives it; it
// notes the calls a table makes to its delegate.
struct Model : UITableViewDataSource, UITableViewDelegate {
  // Counts {5, 2} give "0.0" to "0.4" and "1.0" to "1.1". The names are made once, so after an
  // insertion or deletion a row keeps its text while its position changes, and a mismatched cell
  // shows up.
  explicit Model(std::vector<int> rowCounts) {
    for (int s = 0; s < static_cast<int>(rowCounts.size()); ++s) {
      rows.emplace_back();
      for (int r = 0; r < rowCounts[static_cast<std::size_t>(s)]; ++r) {
        rows.back().push_back(rowName({s, r}));
      }
    }
  }

  int numberOfSectionsInTableView(UITableView&) override { return static_cast<int>(rows.size()); }
  // There is no range check here, so the section must be one that the model has.
  int numberOfRowsInSection(UITableView&, int s) override {
    return static_cast<int>(rows[static_cast<std::size_t>(s)].size());
  }
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table,
                                                         const NSIndexPath& p) override {
    // The cast gives null when nothing is queued and also when the queued cell is of another type;
    // either way a new cell is made below.
    auto cell =
        std::dynamic_pointer_cast<CountingCell>(table.dequeueReusableCellWithIdentifier("row"));
    if (!cell) {
      // The new cell carries the same identifier that is asked for above. Without that it could
      // not come back from the queue and cellsMade would grow with every row shown.
      cell = UIView::make<CountingCell>(UITableViewCellStyle::Default, "row");
      ++cellsMade;
    }
    // Set for new and reused cells alike, since a reused one still shows the text of its earlier
    // row.
    cell->textLabel()->setText(text(p));
    return cell;
  }
  std::optional<std::string> titleForHeaderInSection(UITableView&, int s) override {
    auto it = headerTitles.find(s);
    if (it == headerTitles.end()) return std::nullopt;
    return it->second;
  }
  // The set holds positions, not rows. After row 1 is deleted, the row that moves up into its
  // place is judged by the entry for position 1.
  bool canEditRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
    return editable.count(p) > 0;
  }
  void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style,
                          const NSIndexPath& p) override {
    log.push_back("commit " + rowName(p));
    if (style != UITableViewCellEditingStyle::Delete) return;
    auto& section = rows[static_cast<std::size_t>(p.section())];
    // The row leaves the model before the table is told, because the table asks for the row counts
    // again and they must already match the deletion.
    section.erase(section.begin() + p.row());
    table.deleteRowsAtIndexPaths({p}, UITableViewRowAnimation::Automatic);
  }

  // No entry means no answer, and the table then uses its default of 44.
  std::optional<CGFloat> heightForRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
    auto it = rowHeights.find(p);
    if (it == rowHeights.end()) return std::nullopt;
    return it->second;
  }
  // An entry of 0 is a real answer and differs from no entry: the first gives a header of no
  // height, the second leaves the choice to the table.
  std::optional<CGFloat> heightForHeaderInSection(UITableView&, int s) override {
    auto it = headerHeights.find(s);
    if (it == headerHeights.end()) return std::nullopt;
    return it->second;
  }
  std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, int s) override {
    auto it = headerViews.find(s);
    return it == headerViews.end() ? nullptr : it->second;
  }
  // Logs the row that was asked about, even when the answer sends the selection to another one.
  std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
    log.push_back("willSelect " + rowName(p));
    if (redirect) return *redirect;
    return p;
  }
  void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
    log.push_back("didSelect " + rowName(p));
  }
  std::optional<NSIndexPath> willDeselectRowAtIndexPath(UITableView&,
                                                        const NSIndexPath& p) override {
    log.push_back("willDeselect " + rowName(p));
    return p;
  }
  void didDeselectRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
    log.push_back("didDeselect " + rowName(p));
  }
  std::optional<std::string> titleForDeleteConfirmationButtonForRowAtIndexPath(
      UITableView&, const NSIndexPath&) override {
    return deleteTitle;
  }
  void willBeginEditingRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
    log.push_back("willBeginEditing " + rowName(p));
  }
  void didEndEditingRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
    log.push_back("didEndEditing " + rowName(p));
  }

  // Looks the text up by the current position, without range checks, so the path must name a row
  // that still exists.
  std::string text(const NSIndexPath& p) const {
    return rows[static_cast<std::size_t>(p.section())][static_cast<std::size_t>(p.row())];
  }

  std::vector<std::vector<std::string>> rows;
  std::map<NSIndexPath, CGFloat> rowHeights;
  std::map<int, CGFloat> headerHeights;
  std::map<int, std::string> headerTitles;
  std::map<int, std::shared_ptr<UIView>> headerViews;
  std::set<NSIndexPath> editable;
  // Empty on the outside accepts the tapped row. A set outer value holding nothing refuses the
  // selection, and one holding a path selects that row instead.
  std::optional<std::optional<NSIndexPath>> redirect;
  // Left empty, the delete button shows the table's own default title.
  std::optional<std::string> deleteTitle;
  std::vector<std::string> log;
  // Counts cells built from scratch, not those taken from the queue, so it shows how well reuse
  // works.
  int cellsMade = 0;
};

// The model is both data source and delegate. The layout at the end creates the visible cells, so
// callers can look them up straight away.
std::shared_ptr<UITableView> makeTable(const std::shared_ptr<Model>& model,
                                       UITableViewStyle style = UITableViewStyle::Plain) {
  auto table = UIView::make<UITableView>(CGRectMake(0, 0, 320, 480), style);
  table->setDataSource(model);
  table->setDelegate(model);
  table->layoutIfNeeded();
  return table;
}

// Every visible cell shows its own row, where that row is.
void expectCellsMatchRows(UITableView& table, const Model& model) {
  // Goes over the rows the table calls visible and so checks nothing when there are none. A test
  // that might end with an empty table has to check for that itself.
  for (const auto& p : table.indexPathsForVisibleRows()) {
    auto cell = table.cellForRowAtIndexPath(p);
    // A failure here leaves this helper but not the test that called it.
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), model.text(p)) << rowName(p);
    EXPECT_EQ(cell->frame(), table.rectForRowAtIndexPath(p)) << rowName(p);
    EXPECT_EQ(cell->superview().get(), &table);
  }
}

// Searches depth first, a view before its subviews, and returns null when nothing matches. The
// root must not be null.
std::shared_ptr<UIView> findByIdentifier(const std::shared_ptr<UIView>& root,
                                         const std::string& id) {
  // A hidden match is passed over, but the search goes on into its subviews. Visibility is judged
  // for the matching view alone, not for the views around it.
  if (root->accessibilityIdentifier() == id && !root->isHidden()) return root;
  for (const auto& sub : root->subviews()) {
    if (auto found = findByIdentifier(sub, id)) return found;
  }
  return nullptr;
}

// Puts a table in a window of the same size at the same origin, so touches go through real hit
// testing. While the table is not scrolled, a window point equals a content point: y = 64 lies in
// row 1, which spans 44 to 88.
class TableInWindow : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
    window->makeKeyAndVisible();
  }

  void show(const std::shared_ptr<UITableView>& table) {
    window->addSubview(table);
    window->layoutIfNeeded();
  }
  // Began and Ended at one point with no move between them. The layout afterwards gives views that
  // the tap brought in their frames before a test measures them.
  void tap(CGPoint p) {
    window->sendTouch(UITouchPhase::Began, p);
    window->sendTouch(UITouchPhase::Ended, p);
    window->layoutIfNeeded();
  }
  void swipe(CGPoint from, CGFloat dx) {
    window->sendTouch(UITouchPhase::Began, from);
    // Four equal steps: from x = 250 with dx = -100 the finger passes 225, 200, 175 and 150. The y
    // stays the same, so the movement is purely horizontal and should not scroll the table.
    for (int i = 1; i <= 4; ++i)
      window->sendTouch(UITouchPhase::Moved, {from.x + dx * i / 4, from.y});
    window->sendTouch(UITouchPhase::Ended, {from.x + dx, from.y});
    window->layoutIfNeeded();
  }
  void tapView(const std::shared_ptr<UIView>& view) {
    // A null target converts to window coordinates, which is what sendTouch is given. The view
    // must already be in the window and laid out for its middle to be right.
    const CGRect r = view->convertRectToView(view->bounds(), nullptr);
    tap({r.midX(), r.midY()});
  }

  std::shared_ptr<UIWindow> window;
};

}  // namespace

TEST(UITableViewTest, ReusesCellsWhileScrollingThroughAThousandRows) {
  auto model = std::make_shared<Model>(std::vector<int>{1000});
  auto table = makeTable(model);
  const std::size_t onScreen = UITableViewTestApi::visibleCells(*table).size();
  EXPECT_EQ(onScreen, 11u);  // 480 / 44, the last one partly

  // The content is 1000 * 44 = 44000 high, so the last offset is 43520.
  const CGFloat end = table->contentSize().height - 480;
  EXPECT_EQ(table->contentSize(), CGSizeMake(320, 44000));
  // Steps of 20 are shorter than a row, so no row is jumped over. 43520 is a multiple of 20, which
  // makes the last step land exactly on the end, where row 999 is visible.
  for (CGFloat y = 0; y <= end; y += 20) {
    table->setContentOffset({0, y});
    table->layoutIfNeeded();
  }
  // Between two row edges 12 rows can show at once: at offset 20 the view covers 20 to 500 and row
  // 11 starts at 484. The bound allows for that and one cell more.
  EXPECT_LE(model->cellsMade, static_cast<int>(onScreen) + 2);
  expectCellsMatchRows(*table, *model);
  EXPECT_EQ(table->indexPathsForVisibleRows().back(), NSIndexPath(0, 999));
  int reused = 0;
  for (const auto& cell : UITableViewTestApi::visibleCells(*table))
    reused += std::static_pointer_cast<CountingCell>(cell)->reuses;
  EXPECT_GT(reused, 0);
  // Only on-screen cells are subviews.
  EXPECT_LE(table->subviews().size(), onScreen + 2);
}

TEST(UITableViewTest, HeightsComeFromTheDelegateElseTheDefaults) {
  struct Case {
    const char* what;
    UITableViewStyle style;
    // Runs before the data source and delegate are set, so the answers are in place when the table
    // first asks for heights.
    std::function<void(Model&, UITableView&)> setUp;
    CGRect row1;      // the rect of row 0.1
    CGFloat header0;  // section 0's header height
    // In grouped style each section has a gap of 10 above and 10 below, so two sections of two
    // rows give 40 + 176 = 216. A title on section 1 turns its upper gap into 28, giving 234, and
    // leaves section 0 where it was.
    CGFloat contentHeight;
  };
  // Two sections of two rows each.
  const Case cases[] = {
      {"nothing answered", UITableViewStyle::Plain, [](Model&, UITableView&) {},
       CGRectMake(0, 44, 320, 44), 0, 4 * 44},
      {"one row answered", UITableViewStyle::Plain,
       [](Model& m, UITableView&) {
         // Row 0.1 then starts at 100 instead of 44, and the total is 100 + 132 = 232.
         m.rowHeights[{0, 0}] = 100;
       },
       CGRectMake(0, 100, 320, 44), 0, 100 + 3 * 44},
      {"a title gets the plain header height", UITableViewStyle::Plain,
       [](Model& m, UITableView&) { m.headerTitles[0] = "A"; }, CGRectMake(0, 22 + 44, 320, 44), 22,
       22 + 4 * 44},
      {"a view gets the plain header height", UITableViewStyle::Plain,
       [](Model& m, UITableView&) { m.headerViews[0] = UIView::make<UIView>(); },
       CGRectMake(0, 22 + 44, 320, 44), 22, 22 + 4 * 44},
      {"an answered header height wins", UITableViewStyle::Plain,
       [](Model& m, UITableView&) {
         m.headerTitles[0] = "A";
         // The answer of 40 replaces the 22 that the title alone would give.
         m.headerHeights[0] = 40;
         // An explicit 0 adds nothing to the total, which is 40 + 176 = 216.
         m.headerHeights[1] = 0;
       },
       CGRectMake(0, 40 + 44, 320, 44), 40, 40 + 4 * 44},
      {"grouped gaps", UITableViewStyle::Grouped, [](Model&, UITableView&) {},
       CGRectMake(0, 10 + 44, 320, 44), 10, 4 * 10 + 4 * 44},
      {"grouped title", UITableViewStyle::Grouped,
       [](Model& m, UITableView&) { m.headerTitles[1] = "B"; }, CGRectMake(0, 10 + 44, 320, 44), 10,
       28 + 3 * 10 + 4 * 44},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto model = std::make_shared<Model>(std::vector<int>{2, 2});
    auto table = UIView::make<UITableView>(CGRectMake(0, 0, 320, 480), c.style);
    c.setUp(*model, *table);
    table->setDataSource(model);
    table->setDelegate(model);
    table->reloadData();
    // The rects come straight from the reload; the case does not lay the table out.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), c.row1);
    EXPECT_EQ(table->rectForHeaderInSection(0).size.height, c.header0);
    EXPECT_EQ(table->contentSize().height, c.contentHeight);
    // There is no table footer here, so the last section must end exactly where the content does.
    EXPECT_EQ(table->rectForSection(1).maxY(), c.contentHeight);
  }
}

TEST(UITableViewTest, OnlyRowsOnScreenHaveCells) {
  auto model = std::make_shared<Model>(std::vector<int>{30, 30});
  auto table = makeTable(model);
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0}));
  // The view shows the first 480 points, up to row 0.10. Row 0.20 starts at 880 and section 1 at
  // 1320.
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 20}));
  EXPECT_FALSE(table->cellForRowAtIndexPath({1, 5}));
  EXPECT_FALSE(table->cellForRowAtIndexPath({7, 0}));  // no such row

  table->scrollToRowAtIndexPath({1, 5}, UITableViewScrollPosition::Top, false);
  // Thirty rows of section 0 and five of section 1 lie above the target, so the offset is 35 * 44
  // = 1540.
  EXPECT_EQ(table->contentOffset().y, 35 * 44);
  auto cell = table->cellForRowAtIndexPath({1, 5});
  ASSERT_TRUE(cell);
  EXPECT_EQ(table->indexPathForCell(*cell), NSIndexPath(1, 5));
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0}));
  EXPECT_EQ(table->indexPathsForVisibleRows().front(), NSIndexPath(1, 5));
  // 1540 + 50 = 1590 falls in the 37th row, which spans 1584 to 1628 and is row 1.6.
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 35 * 44 + 50}), NSIndexPath(1, 6));
  // The content ends at 60 * 44 = 2640, so a point one below that belongs to no row.
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 60 * 44 + 1}), std::nullopt);
  expectCellsMatchRows(*table, *model);
}

TEST(UITableViewTest, ScrollToRowPositions) {
  auto model = std::make_shared<Model>(std::vector<int>{100});
  auto table = makeTable(model);
  struct Case {
    int row;
    UITableViewScrollPosition position;
    // The start matters for the None position, which moves the least distance that shows the row.
    // From 0 it lands at the Bottom offset, 924 - 480 = 444; from 2000 it lands at the Top offset,
    // 880.
    CGFloat start, offset;
  };
  // The largest offset, 3920. Row 99 at the top would need 4356 and is held back to this, just as
  // row 0 at the bottom would need -436 and is held at 0.
  const CGFloat last = 100 * 44 - 480;
  const Case cases[] = {
      {20, UITableViewScrollPosition::Top, 0, 880},
      {20, UITableViewScrollPosition::Bottom, 0, 21 * 44 - 480},
      {20, UITableViewScrollPosition::Middle, 0, 20 * 44 + 22 - 240},
      {20, UITableViewScrollPosition::None, 0, 21 * 44 - 480},  // just into view from above
      {20, UITableViewScrollPosition::None, 2000, 880},         // just into view from below
      {22, UITableViewScrollPosition::None, 900, 900},          // already shown: no move
      {99, UITableViewScrollPosition::Top, 0, last},            // never past the end
      {0, UITableViewScrollPosition::Bottom, 500, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    table->setContentOffset({0, c.start});
    table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
    EXPECT_EQ(table->contentOffset().y, c.offset);
  }
  table->setContentOffset({0, 0});
  table->scrollToRowAtIndexPath({0, 50}, UITableViewScrollPosition::Top, true);
  // An animated scroll has not moved anything yet when the call returns; the offset changes as the
  // loop advances.
  EXPECT_EQ(table->contentOffset().y, 0);
  // Half a second is enough for the scroll to finish at 50 * 44 = 2200, and the target row has its
  // cell without a separate layout call.
  RunLoop::main().advance(0.5);
  EXPECT_EQ(table->contentOffset().y, 50 * 44);
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 50}));
}

TEST(UITableViewTest, InsertAndDeleteMoveCellsSelectionAndContentSize) {
  auto model = std::make_shared<Model>(std::vector<int>{5, 2});
  auto table = makeTable(model);
  table->selectRowAtIndexPath({0, 3}, false, UITableViewScrollPosition::None);
  // Keeps hold of this one cell to follow it through the changes below: it must be moved along
  // with its row, not replaced.
  auto third = table->cellForRowAtIndexPath({0, 3});
  ASSERT_TRUE(third && third->isSelected());

  // The model changes first and the table is told afterwards. The path given to the table is the
  // new row's place after the insertion.
  model->rows[0].insert(model->rows[0].begin() + 1, "new");
  table->insertRowsAtIndexPaths({{0, 1}}, UITableViewRowAnimation::Fade);
  EXPECT_EQ(table->numberOfRowsInSection(0), 6);
  EXPECT_EQ(table->contentSize().height, 8 * 44);
  // The insertion at 1 lies above the selected row 3, so the selection follows its row to 4.
  EXPECT_EQ(table->indexPathForSelectedRow(), NSIndexPath(0, 4));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 4}), third);  // the same cell, moved down
  expectCellsMatchRows(*table, *model);

  // The higher index goes first, so that erasing it does not shift the lower one.
  model->rows[0].erase(model->rows[0].begin() + 2);
  model->rows[0].erase(model->rows[0].begin());
  // Both paths count from before the deletion. Rows 0 and 2 both lie above the selected row 4, so
  // it ends up at 2, and six rows remain, 264 points high.
  table->deleteRowsAtIndexPaths({{0, 0}, {0, 2}}, UITableViewRowAnimation::Fade);
  EXPECT_EQ(table->contentSize().height, 6 * 44);
  EXPECT_EQ(table->indexPathForCell(*third), NSIndexPath(0, 2));
  EXPECT_EQ(table->indexPathForSelectedRow(), NSIndexPath(0, 2));
  expectCellsMatchRows(*table, *model);

  model->rows[0].erase(model->rows[0].begin() + 2);
  table->deleteRowsAtIndexPaths({{0, 2}}, UITableViewRowAnimation::Fade);
  // Now the selected row itself is deleted. The selection is dropped instead of passing to the row
  // that takes its place, and the old cell no longer belongs to any row.
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
  EXPECT_FALSE(table->indexPathForCell(*third));

  // The next section's rows follow the three left.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 1}), CGRectMake(0, 4 * 44, 320, 44));
  expectCellsMatchRows(*table, *model);
}

TEST(UITableViewTest, ReloadsAskTheDataSourceAgain) {
  auto model = std::make_shared<Model>(std::vector<int>{5});
  auto table = makeTable(model);
  auto first = table->cellForRowAtIndexPath({0, 0});
  auto second = table->cellForRowAtIndexPath({0, 1});
  model->rows[0][1] = "changed";
  // The reload must pick up the new height as well as the new text, so the content grows to 4 * 44
  // + 80 = 256.
  model->rowHeights[{0, 1}] = 80;
  table->reloadRowsAtIndexPaths({{0, 1}}, UITableViewRowAnimation::None);
  // Reloading row 1 leaves the cell of row 0 as the same object.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), first);
  EXPECT_EQ(table->contentSize().height, 4 * 44 + 80);
  expectCellsMatchRows(*table, *model);

  table->selectRowAtIndexPath({0, 2}, false, UITableViewScrollPosition::None);
  // Selected row 2 no longer exists with two rows left, so the full reload has to drop the
  // selection. The remaining height is 44 + 80 = 124, because row 1 keeps its answer of 80.
  model->rows[0].resize(2);
  table->reloadData();
  EXPECT_EQ(table->contentSize().height, 44 + 80);
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
  EXPECT_EQ(UITableViewTestApi::visibleCells(*table).size(), 2u);
  expectCellsMatchRows(*table, *model);
}

TEST_F(TableInWindow, TapsSelectRowsThroughTheDelegate) {
  auto model = std::make_shared<Model>(std::vector<int>{10});
  auto table = makeTable(model);
  show(table);

  // Pressing highlights the row, while the selection waits for the finger to lift. Began and Ended
  // are sent apart here so that the state between them can be checked.
  window->sendTouch(UITouchPhase::Began, {100, 44 + 20});
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isHighlighted());
  window->sendTouch(UITouchPhase::Ended, {100, 44 + 20});
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isHighlighted());
  tap({100, 2 * 44 + 20});
  // The new row is asked about before the old one is let go, and didSelect comes last. A delegate
  // that refuses can therefore still leave the old selection alone.
  EXPECT_EQ(model->log,
            (std::vector<std::string>{"willSelect 0.1", "didSelect 0.1", "willSelect 0.2",
                                      "willDeselect 0.1", "didDeselect 0.1", "didSelect 0.2"}));
  EXPECT_EQ(table->indexPathForSelectedRow(), NSIndexPath(0, 2));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());

  // Deselecting in code tells nobody.
  model->log.clear();
  table->deselectRowAtIndexPath({0, 2}, true);
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
  EXPECT_TRUE(model->log.empty());

  struct Case {
    const char* what;
    // An empty optional path fills the outer optional and so means a refusal, while a plain
    // nullopt leaves the outer one empty and the tapped row is accepted.
    std::optional<std::optional<NSIndexPath>> redirect;
    bool allowsSelection;
    std::optional<NSIndexPath> selected;
  };
  const Case cases[] = {
      {"the delegate refuses", std::optional<NSIndexPath>{}, true, std::nullopt},
      {"the delegate picks another row", NSIndexPath(0, 5), true, NSIndexPath(0, 5)},
      {"selection off", std::nullopt, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model->redirect = c.redirect;
    table->setAllowsSelection(c.allowsSelection);
    // y = 152 lies in row 3, so a selection of row 5 can come from nothing but the delegate's
    // answer.
    tap({100, 3 * 44 + 20});
    EXPECT_EQ(table->indexPathForSelectedRow(), c.selected);
    // Clears the selection in code, so that the next case starts with none and its expected result
    // does not depend on this one.
    if (c.selected) table->deselectRowAtIndexPath(*c.selected, false);
  }
}

TEST_F(TableInWindow, ADragScrollsInsteadOfSelecting) {
  auto model = std::make_shared<Model>(std::vector<int>{50});
  auto table = makeTable(model);
  show(table);
  // The finger lands on row 6, which spans 264 to 308, and then moves up by 100 points. Any
  // highlight from the press must be gone once the table is dragging.
  window->sendTouch(UITouchPhase::Began, {100, 300});
  window->sendTouch(UITouchPhase::Moved, {100, 250});
  window->sendTouch(UITouchPhase::Moved, {100, 200});
  EXPECT_TRUE(table->isDragging());
  for (const auto& cell : UITableViewTestApi::visibleCells(*table))
    EXPECT_FALSE(cell->isHighlighted());
  window->sendTouch(UITouchPhase::Ended, {100, 200});
  // Only the direction is checked, because the exact distance depends on how the table begins and
  // ends a drag.
  EXPECT_GT(table->contentOffset().y, 0);
  // The log is empty, so the delegate was not even asked whether a row may be selected.
  EXPECT_TRUE(model->log.empty());
}

TEST_F(TableInWindow, SwipeRevealsDeleteAndTappingItCommits) {
  auto model = std::make_shared<Model>(std::vector<int>{5});
  model->editable = {{0, 1}, {0, 2}};
  model->deleteTitle = "删除";
  auto table = makeTable(model);
  show(table);

  // Row 0 is missing from the editable set, so the same gesture reveals nothing there.
  swipe({250, 20}, -100);  // row 0 cannot be edited
  EXPECT_FALSE(findByIdentifier(table, "deleteConfirmation"));

  swipe({250, 44 + 20}, -100);
  auto cell = table->cellForRowAtIndexPath({0, 1});
  // Searches inside the cell, so a button in some other row would not count.
  auto button = std::dynamic_pointer_cast<UIButton>(findByIdentifier(cell, "deleteConfirmation"));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->titleForState(UIControlState::Normal), "删除");
  EXPECT_EQ(button->frame().maxX(), 320);
  EXPECT_LT(cell->contentView()->frame().minX(), 0);  // the content slid aside
  EXPECT_EQ(table->contentOffset().y, 0);             // the swipe did not scroll
  EXPECT_EQ(model->log, (std::vector<std::string>{"willBeginEditing 0.1"}));

  tapView(button);
  // The commit reaches the model, which erases the row and tells the table, before the end of
  // editing is reported. The path in didEndEditing is the one the row had before it was deleted.
  EXPECT_EQ(model->log,
            (std::vector<std::string>{"willBeginEditing 0.1", "commit 0.1", "didEndEditing 0.1"}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 4);
  EXPECT_EQ(table->contentSize().height, 4 * 44);
  expectCellsMatchRows(*table, *model);
  EXPECT_FALSE(findByIdentifier(table, "deleteConfirmation"));

  // Revealed, then put away by a tap elsewhere: nothing committed or selected.
  model->log.clear();
  swipe({250, 44 + 20}, -100);  // "0.2" is now row 1
  ASSERT_TRUE(findByIdentifier(table, "deleteConfirmation"));
  // y = 152 hits the last of the four remaining rows. That tap is used up by putting the button
  // away, so no willSelect is logged.
  tap({100, 3 * 44 + 20});
  EXPECT_FALSE(findByIdentifier(table, "deleteConfirmation"));
  EXPECT_EQ(model->log, (std::vector<std::string>{"willBeginEditing 0.1", "didEndEditing 0.1"}));
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableInWindow, EditingModeDeletesThroughTheRowControl) {
  auto model = std::make_shared<Model>(std::vector<int>{3});
  model->editable = {{0, 0}};
  auto table = makeTable(model);
  show(table);
  // Editing applies to the whole table, but the control appears just in rows the data source lets
  // be edited, here row 0.
  table->setEditing(true, true);
  window->layoutIfNeeded();
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->isEditing());
  EXPECT_FALSE(findByIdentifier(table->cellForRowAtIndexPath({0, 1}), "editingControl"));
  auto control = findByIdentifier(table->cellForRowAtIndexPath({0, 0}), "editingControl");
  ASSERT_TRUE(control);
  // The control does not delete by itself; it reveals the same confirmation button that a swipe
  // does.
  tapView(control);
  auto button = findByIdentifier(table, "deleteConfirmation");
  ASSERT_TRUE(button);
  // The model gives no delete title in this test, so the button must show the table's default.
  EXPECT_EQ(std::static_pointer_cast<UIButton>(button)->titleForState(UIControlState::Normal),
            UITableViewDefaultDeleteConfirmationTitle);
  tapView(button);
  // One entry comes before the commit. at() throws when the log is too short, so a missing commit
  // fails the test instead of reading past the end.
  EXPECT_EQ(model->log.at(1), "commit 0.0");
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);

  table->setEditing(false);
  for (const auto& cell : UITableViewTestApi::visibleCells(*table)) EXPECT_FALSE(cell->isEditing());
}

TEST(UITableViewTest, SectionHeadersFloatAndTableHeaderAndFooterFrameTheSections) {
  auto model = std::make_shared<Model>(std::vector<int>{20, 20});
  model->headerTitles = {{0, "First"}, {1, "Second"}};
  auto table = UIView::make<UITableView>(CGRectMake(0, 0, 320, 480));
  auto header = UIView::make<UIView>(CGRectMake(0, 0, 100, 60));
  auto footer = UIView::make<UIView>(CGRectMake(0, 0, 100, 30));
  table->setTableHeaderView(header);
  table->setTableFooterView(footer);
  table->setDataSource(model);
  table->setDelegate(model);
  table->layoutIfNeeded();

  // One section is 22 + 880 = 902 high. With the table header of 60 above, section 1 starts at
  // 962, and the whole content is 60 + 1804 + 30 = 1894.
  const CGFloat sectionHeight = 22 + 20 * 44;
  EXPECT_EQ(table->contentSize().height, 60 + 2 * sectionHeight + 30);
  // The view was made 100 wide; the table stretches it to its own width and keeps its height of
  // 60.
  EXPECT_EQ(header->frame(), CGRectMake(0, 0, 320, 60));
  EXPECT_EQ(table->rectForHeaderInSection(1), CGRectMake(0, 60 + sectionHeight, 320, 22));
  auto first = UITableViewTestApi::headerViewForSection(*table, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->frame().origin.y, 60);

  struct Case {
    CGFloat offset;
    // At offset 952 the next header, at 962, is just 10 below the top, so the first one is pushed
    // up to 962 - 22 = 940. At 972 its section has been scrolled past.
    CGFloat firstHeaderY;  // -1: not shown
  };
  const Case cases[] = {
      {30, 60},                                            // not yet scrolled past: in place
      {300, 300},                                          // pinned to the top
      {60 + sectionHeight - 10, 60 + sectionHeight - 22},  // pushed up by the next section
      {60 + sectionHeight + 10, -1},                       // gone with its section
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    table->setContentOffset({0, c.offset});
    table->layoutIfNeeded();
    auto view = UITableViewTestApi::headerViewForSection(*table, 0);
    if (c.firstHeaderY < 0) {
      EXPECT_FALSE(view);
    } else {
      ASSERT_TRUE(view);
      EXPECT_EQ(view->frame().origin.y, c.firstHeaderY);
      // The floating header is a direct subview of the table and scrolls with the content, so its
      // y must be moved to the offset for it to look pinned.
      EXPECT_EQ(view->superview().get(), table.get());
    }
  }
  // The end of the content is at offset 1894 - 480 = 1414, which brings the footer into view at 60
  // + 1804 = 1864.
  table->setContentOffset({0, table->contentSize().height - 480});
  table->layoutIfNeeded();
  EXPECT_EQ(footer->frame(), CGRectMake(0, 60 + 2 * sectionHeight, 320, 30));
}

TEST(UITableViewTest, RegisteredClassesFillTheQueue) {
  struct Source : UITableViewDataSource {
    int numberOfRowsInSection(UITableView&, int) override { return 3; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& t,
                                                           const NSIndexPath& p) override {
      // Passes on whatever the queue returns without making a cell of its own, so a class has to
      // be registered for "c" before the table asks for rows.
      return t.dequeueReusableCellWithIdentifier("c", p);
    }
  };
  auto source = std::make_shared<Source>();
  auto table = UIView::make<UITableView>(CGRectMake(0, 0, 320, 480));
  // With nothing registered and nothing queued, asking by identifier alone gives null.
  EXPECT_FALSE(table->dequeueReusableCellWithIdentifier("c"));
  table->registerClass<CountingCell>("c");
  table->setDataSource(source);
  auto cells = UITableViewTestApi::visibleCells(*table);
  ASSERT_EQ(cells.size(), 3u);
  // The cells have the registered type, not the plain base type, even though the source did not
  // name one.
  EXPECT_TRUE(std::dynamic_pointer_cast<CountingCell>(cells[0]));
  EXPECT_EQ(cells[0]->reuseIdentifier(), "c");
  EXPECT_EQ(cells[2]->frame(), CGRectMake(0, 88, 320, 44));
}

// A list scrolled near the end of its second page and reloaded with its
// first page only still shows rows.
TEST(TableReload, AShorterReloadShowsTheLastRowsInsteadOfNothing) {
  auto model = std::make_shared<Model>(std::vector<int>{40});
  auto table = makeTable(model);
  // Forty rows are 1760 high, so this scrolls to 1280.
  table->setContentOffset({0, table->contentSize().height - 480});
  table->layoutIfNeeded();
  model->rows[0].resize(20);
  // Twenty rows are just 880 high, so the old offset of 1280 would show empty space below them. It
  // has to come back to 880 - 480 = 400, where row 19 is the last one visible.
  table->reloadData();
  table->layoutIfNeeded();
  EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 480);
  const auto visible = table->indexPathsForVisibleRows();
  ASSERT_FALSE(visible.empty());
  EXPECT_EQ(visible.back(), NSIndexPath(0, 19));
  expectCellsMatchRows(*table, *model);
}
