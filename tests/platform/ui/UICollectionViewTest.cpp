// Collection views: the flow layout's frames, cell and supplementary view
// reuse, selection, and reordering by dragging.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ReorderableCollectionViewFlowLayout.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIWindow.h"
#include "support/UICollectionViewTestApi.h"

using platform::RunLoop;

namespace {

// Gives "section.item", so item 3 of section 0 reads "0.3". The grid's log, the failure messages
// and the keys of the rectangle test share this form, so changing it changes the log strings the
// tests expect.
std::string name(const NSIndexPath& p) {
  return std::to_string(p.section()) + "." + std::to_string(p.item());
}

// Shows one title; counts its reuses.
struct TitledCell : UICollectionViewCell {
  using UICollectionViewCell::UICollectionViewCell;
  // The count lives on the cell object and nothing resets it, so it tells how often this one cell
  // came back from the pool, whichever items it showed.
  void prepareForReuse() override {
    ++reuses;
    UICollectionViewCell::prepareForReuse();
  }
  std::string title;
  int reuses = 0;
};

// A grid of titled items; answers what a test puts in its tables and
// notes what the collection view tells it.
struct Grid : ReorderableCollectionViewDataSource, ReorderableCollectionViewDelegateFlowLayout {
  // Sections are the outer vector and items the inner one; an empty inner vector is a section
  // without items.
  explicit Grid(std::vector<std::vector<std::string>> initial) : items(std::move(initial)) {}

  int numberOfSectionsInCollectionView(UICollectionView&) override {
    return static_cast<int>(items.size());
  }
  int numberOfItemsInSection(UICollectionView&, int s) override {
    return static_cast<int>(items[static_cast<std::size_t>(s)].size());
  }
  std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view,
                                                               const NSIndexPath& p) override {
    // The cast is unchecked: it holds only because the tests register TitledCell under "cell"
    // before the first layout.
    auto cell = std::static_pointer_cast<TitledCell>(
        view.dequeueReusableCellWithReuseIdentifier("cell", p));
    // Set on every dequeue, since a reused cell still carries the title of the item it showed
    // before.
    cell->title = title(p);
    return cell;
  }
  std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(
      UICollectionView& view, const std::string& kind, const NSIndexPath& p) override {
    // The identifier has to match the one makeGridView registers. A view set up without that
    // registration must not be given header sizes.
    return view.dequeueReusableSupplementaryViewOfKind(kind, "header", p);
  }

  // An item without an entry answers nullopt, which leaves its size to the layout's own itemSize;
  // the placement cases use both ways.
  std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                               const NSIndexPath& p) override {
    auto it = sizes.find(p);
    if (it == sizes.end()) return std::nullopt;
    return it->second;
  }
  // Answers for listed sections only. In the last placement case section 1 gets {5, 20, 5, 20}
  // from here while section 0 keeps the layout's own inset.
  std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView&, UICollectionViewLayout&,
                                                     int s) override {
    auto it = insets.find(s);
    if (it == insets.end()) return std::nullopt;
    return it->second;
  }
  std::optional<CGFloat> minimumLineSpacingForSectionAtIndex(UICollectionView&,
                                                             UICollectionViewLayout&,
                                                             int) override {
    // One value serves every section, as the index is ignored; while it is unset the layout's own
    // line spacing applies.
    return lineSpacing;
  }
  std::optional<CGFloat> minimumInteritemSpacingForSectionAtIndex(UICollectionView&,
                                                                  UICollectionViewLayout&,
                                                                  int) override {
    return itemSpacing;
  }
  // Falls back by section like the insets: with a layout header of 30 and an entry of 44 for
  // section 1, section 0 gets 30 and section 1 gets 44.
  std::optional<CGSize> referenceSizeForHeaderInSection(UICollectionView&, UICollectionViewLayout&,
                                                        int s) override {
    auto it = headers.find(s);
    if (it == headers.end()) return std::nullopt;
    return it->second;
  }

  bool shouldSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& p) override {
    return !unselectable.count(p);
  }
  void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& p) override {
    log.push_back("didSelect " + name(p));
  }
  void didDeselectItemAtIndexPath(UICollectionView&, const NSIndexPath& p) override {
    log.push_back("didDeselect " + name(p));
  }

  // Compares titles, not paths, so the fixed item stays fixed wherever earlier moves have put it.
  bool canMoveItemAtIndexPath(UICollectionView&, const NSIndexPath& p) override {
    return title(p) != fixedItem;
  }
  bool canMoveToIndexPath(UICollectionView&, const NSIndexPath& from,
                          const NSIndexPath& to) override {
    // Logged before the answer is given, so a refused target still leaves a "canMove" entry, with
    // no "willMove" after it.
    log.push_back("canMove " + name(from) + ">" + name(to));
    return !refusedTargets.count(to);
  }
  // Changes the items before the collection view hears that the move is done, so titles asked for
  // afterwards come from the new order. Both paths must lie in the same section, because only the
  // section of from is edited.
  void willMoveToIndexPath(UICollectionView&, const NSIndexPath& from,
                           const NSIndexPath& to) override {
    log.push_back("willMove " + name(from) + ">" + name(to));
    auto& section = items[static_cast<std::size_t>(from.section())];
    // Copied before the erase, which shifts the later strings down and would leave another title
    // at this index.
    const std::string moved = section[static_cast<std::size_t>(from.item())];
    section.erase(section.begin() + from.item());
    // The target index counts in the list as it stands after the erase. Moving 1 to 3 in B A C D E
    // F first leaves B C D E F, and the insert then gives B C D A E F.
    section.insert(section.begin() + to.item(), moved);
  }
  void didMoveToIndexPath(UICollectionView&, const NSIndexPath& from,
                          const NSIndexPath& to) override {
    log.push_back("didMove " + name(from) + ">" + name(to));
  }
  void willBeginDraggingItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                        const NSIndexPath& p) override {
    log.push_back("willBeginDragging " + name(p));
  }
  void didBeginDraggingItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                       const NSIndexPath& p) override {
    log.push_back("didBeginDragging " + name(p));
  }
  void willEndDraggingItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                      const NSIndexPath& p) override {
    log.push_back("willEndDragging " + name(p));
  }
  void didEndDraggingItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                     const NSIndexPath& p) override {
    log.push_back("didEndDragging " + name(p));
  }

  // Does no range check: the path must name an item that is in the tables now.
  std::string title(const NSIndexPath& p) const {
    return items[static_cast<std::size_t>(p.section())][static_cast<std::size_t>(p.item())];
  }

  // The order the collection view is expected to show. A test that moves an item through the view
  // directly has to edit this first.
  std::vector<std::vector<std::string>> items;
  // May hold paths beyond the items there are; they are just never looked up.
  std::map<NSIndexPath, CGSize> sizes;
  std::map<int, UIEdgeInsets> insets;
  std::map<int, CGSize> headers;
  std::optional<CGFloat> lineSpacing;
  std::optional<CGFloat> itemSpacing;
  std::set<NSIndexPath> unselectable;
  // Paths refused as targets. They name places, unlike fixedItem, which names an item by its
  // title.
  std::set<NSIndexPath> refusedTargets;
  std::string fixedItem;
  // Selection and dragging calls in the order they arrived. Tests compare the whole list, so an
  // extra, missing or swapped call fails them.
  std::vector<std::string> log;
};

// titles(3, "a") gives a0, a1, a2, and a count of 0 gives an empty section. Different prefixes
// keep the titles of two sections apart.
std::vector<std::string> titles(int count, const std::string& prefix = "") {
  std::vector<std::string> t;
  for (int i = 0; i < count; ++i) t.push_back(prefix + std::to_string(i));
  return t;
}

// Returns a view that is already laid out, so the grid's tables and the layout's properties should
// be filled in before the call.
std::shared_ptr<UICollectionView> makeGridView(
    const std::shared_ptr<Grid>& grid, const std::shared_ptr<UICollectionViewFlowLayout>& layout,
    CGRect frame = CGRectMake(0, 0, 320, 480)) {
  auto view = UIView::make<UICollectionView>(frame, layout);
  // Both classes are registered before the layout pass at the end, which makes the grid dequeue by
  // these identifiers.
  view->registerClass<TitledCell>("cell");
  view->registerClass<UICollectionReusableView>(UICollectionElementKindSectionHeader, "header");
  view->setDataSource(grid);
  view->setDelegate(grid);
  view->layoutIfNeeded();
  return view;
}

// Every visible cell shows its own item, where the layout puts it.
void expectCellsMatchItems(UICollectionView& view, const Grid& grid) {
  // Compares with the grid as it is now, so a cell that kept a stale title after a move or a reuse
  // is caught. A failed ASSERT leaves only this helper; the calling test goes on.
  for (const auto& p : UICollectionViewTestApi::indexPathsForVisibleItems(view)) {
    auto cell = std::static_pointer_cast<TitledCell>(view.cellForItemAtIndexPath(p));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->title, grid.title(p)) << name(p);
    EXPECT_EQ(cell->frame(), view.layoutAttributesForItemAtIndexPath(p)->frame()) << name(p);
  }
}

}  // namespace

TEST(UICollectionViewTest, FlowLayoutPlacesItemsInJustifiedLines) {
  struct Case {
    const char* what;
    std::vector<int> counts;
    std::function<void(Grid&, UICollectionViewFlowLayout&)> setUp;
    // Lists only the items that show the rule being checked; the other items of a case are covered
    // by their cells' titles and frames alone.
    std::map<NSIndexPath, CGRect> frames;
    CGFloat contentHeight;
  };
  // In the first case five items of 50 leave 320 - 250 = 70 points for four gaps, 17.5 each, so
  // the second starts at 67.5. The two left over go to the edges of the next line, at 0 and 270.
  // Two lines with 10 between them make 110.
  const Case cases[] = {
      {"defaults: five to a line, spread to the edges, the rest too",
       {7},
       [](Grid&, UICollectionViewFlowLayout&) {},
       {{{0, 0}, CGRectMake(0, 0, 50, 50)},
        {{0, 1}, CGRectMake(67.5, 0, 50, 50)},
        {{0, 4}, CGRectMake(270, 0, 50, 50)},
        {{0, 5}, CGRectMake(0, 60, 50, 50)},
        {{0, 6}, CGRectMake(270, 60, 50, 50)}},
       110},
      {"insets from the properties, spacings from the delegate; a lone item is centred",
       {4},
       [](Grid& g, UICollectionViewFlowLayout& l) {
         // The side insets leave 290 points. Three items of 90 leave 20, so the gaps grow from the
         // minimum of 5 to 10, giving 15, 115 and 215. The lone fourth is centred at 15 + (290 -
         // 90) / 2 = 115. Its top is 10 + 40 + 8 = 58, and 58 + 40 + 20 makes 118.
         l.setItemSize({90, 40});
         l.setSectionInset({10, 15, 20, 15});
         g.itemSpacing = 5;
         g.lineSpacing = 8;
       },
       {{{0, 0}, CGRectMake(15, 10, 90, 40)},
        {{0, 1}, CGRectMake(115, 10, 90, 40)},
        {{0, 2}, CGRectMake(215, 10, 90, 40)},
        {{0, 3}, CGRectMake(115, 58, 90, 40)}},
       118},
      {"sizes from the delegate, centred on their line",
       {4},
       [](Grid& g, UICollectionViewFlowLayout&) {
         g.sizes = {
             {{0, 0}, {100, 30}}, {{0, 1}, {100, 50}}, {{0, 2}, {100, 40}}, {{0, 3}, {320, 20}}};
       },
       {{{0, 0}, CGRectMake(0, 10, 100, 30)},
        {{0, 1}, CGRectMake(110, 0, 100, 50)},
        {{0, 2}, CGRectMake(220, 5, 100, 40)},
        {{0, 3}, CGRectMake(0, 60, 320, 20)}},
       80},
      {"headers and per-section insets from the delegate",
       {2, 1},
       [](Grid& g, UICollectionViewFlowLayout& l) {
         // Section 0 ends at 30 + 50 = 80. Section 1 adds its header of 44 and a top inset of 5,
         // so its item starts at 129; between side insets of 20 it is centred at 20 + (280 - 50) /
         // 2 = 135.
         l.setHeaderReferenceSize({0, 30});
         g.headers[1] = {0, 44};
         g.insets[1] = {5, 20, 5, 20};
       },
       {{{0, 0}, CGRectMake(0, 30, 50, 50)},
        {{0, 1}, CGRectMake(270, 30, 50, 50)},
        {{1, 0}, CGRectMake(135, 80 + 44 + 5, 50, 50)}},
       80 + 44 + 5 + 50 + 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<std::string>> items;
    for (int n : c.counts) items.push_back(titles(n));
    auto grid = std::make_shared<Grid>(items);
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    // Has to run before makeGridView, which lays the view out at once with whatever the grid and
    // layout hold.
    c.setUp(*grid, *layout);
    auto view = makeGridView(grid, layout);
    for (const auto& [p, frame] : c.frames) {
      auto a = view->layoutAttributesForItemAtIndexPath(p);
      ASSERT_TRUE(a) << name(p);
      EXPECT_EQ(a->frame(), frame) << name(p);
    }
    EXPECT_EQ(view->contentSize(), CGSizeMake(320, c.contentHeight));
    expectCellsMatchItems(*view, *grid);
  }
}

// Scrolling sideways, items fill columns top to bottom inside the content
// inset; the side insets stand before the first column and after the last,
// a lone item tops its column, and a rectangle finds the columns it meets.
TEST(UICollectionViewTest, HorizontalFlowLayoutFillsColumnsTopToBottom) {
  auto grid = std::make_shared<Grid>(std::vector<std::vector<std::string>>{titles(9)});
  // With space between the items, two of 79 would no longer fit in the 158 points of a column, and
  // each column would hold one.
  grid->lineSpacing = 0;
  grid->itemSpacing = 0;
  auto layout = std::make_shared<UICollectionViewFlowLayout>();
  layout->setScrollDirection(UICollectionViewScrollDirection::Horizontal);
  layout->setItemSize({86, 79});
  layout->setSectionInset({0, 15.5, 0, 15.5});
  // Built by hand because makeGridView lays out before it returns, and here the content inset must
  // be in place for the first layout.
  auto view = UIView::make<UICollectionView>(CGRectMake(0, 0, 375, 184), layout);
  // Takes 26 from the height of 184 and leaves 158, exactly two items of 79.
  view->setContentInset({0, 0, 26, 0});
  view->registerClass<TitledCell>("cell");
  view->setDataSource(grid);
  view->setDelegate(grid);
  view->layoutIfNeeded();

  for (int i = 0; i < 9; ++i) {
    auto a = view->layoutAttributesForItemAtIndexPath({0, i});
    ASSERT_TRUE(a) << i;
    // i / 2 is the column and i % 2 the row, both in whole numbers: item 5 is in column 2, row 1,
    // at 15.5 + 172 = 187.5 across and 79 down. Item 8 is alone in column 4 and stays at the top,
    // not centred.
    EXPECT_EQ(a->frame(), CGRectMake(15.5 + 86 * (i / 2), 79 * (i % 2), 86, 79)) << i;
  }
  EXPECT_EQ(view->contentSize(), CGSizeMake(15.5 * 2 + 86 * 5, 158));
  std::set<int> found;
  // Column 2 ends at 15.5 + 3 * 86 = 273.5, left of the rectangle. Column 3 runs on to 359.5 and
  // column 4 to 445.5, so both meet 300 to 400 and give items 6, 7 and 8.
  for (const auto& a : layout->layoutAttributesForElementsInRect(CGRectMake(300, 0, 100, 184))) {
    found.insert(a.indexPath().item());
  }
  EXPECT_EQ(found, (std::set<int>{6, 7, 8}));
  expectCellsMatchItems(*view, *grid);
}

// The layout finds the elements of a rectangle without walking every item;
// what it finds is exactly what a walk over every frame finds, in the same
// order, for items of uneven heights, headers, and lines that overlap.
TEST(UICollectionViewTest, FlowLayoutFindsExactlyTheElementsThatMeetARect) {
  // A spacing of -30 starts a line before the one above has ended, so a rectangle or a point can
  // meet items of more than one line.
  for (const CGFloat lineSpacing : {8.0, -30.0}) {
    SCOPED_TRACE(lineSpacing);
    auto grid = std::make_shared<Grid>(
        std::vector<std::vector<std::string>>{titles(40), titles(0), titles(25), titles(60)});
    for (int s = 0; s < 4; ++s) {
      for (int i = 0; i < 60; ++i) {
        // Spreads widths over 40 to 129 and heights over 20 to 89 without random numbers, so a
        // failure repeats. Item 1 of section 0 is 77 by 73. The s * 11 gives each section its own
        // run of heights.
        grid->sizes[{s, i}] = {static_cast<CGFloat>(40 + (i * 37) % 90),
                               static_cast<CGFloat>(20 + (i * 53 + s * 11) % 70)};
      }
    }
    grid->headers[2] = {0, 30};
    grid->lineSpacing = lineSpacing;
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->setSectionInset({6, 4, 6, 4});
    auto view = makeGridView(grid, layout);

    // Gathered section by section, header first and items by index. The point check below relies
    // on this order to pick between overlapping items.
    std::vector<UICollectionViewLayoutAttributes> all;
    for (int s = 0; s < 4; ++s) {
      if (auto h = layout->layoutAttributesForSupplementaryViewOfKind(
              UICollectionElementKindSectionHeader, {s, 0})) {
        all.push_back(*h);
      }
      for (int i = 0; i < view->numberOfItemsInSection(s); ++i) {
        all.push_back(*layout->layoutAttributesForItemAtIndexPath({s, i}));
      }
    }
    // The kind keeps a header apart from the cell with the same path, and the frame makes an
    // element with the right path but a wrong place fail too.
    const auto key = [](const UICollectionViewLayoutAttributes& a) {
      return std::make_pair(a.representedElementKind() + name(a.indexPath()),
                            std::vector<CGFloat>{a.frame().minX(), a.frame().minY(),
                                                 a.frame().width(), a.frame().height()});
    };
    // Down the page and back up, so each search starts from the last.
    std::vector<CGFloat> tops;
    // Starts above the content and ends below it, so rectangles that meet nothing are tried as
    // well.
    for (CGFloat y = -40; y < view->contentSize().height + 40; y += 23) tops.push_back(y);
    const auto down = tops;
    tops.insert(tops.end(), down.rbegin(), down.rend());
    for (const CGFloat y : tops) {
      // A hairline, a band lower than many items, and a full screen.
      for (const CGFloat h : {1.0, 45.0, 480.0}) {
        const CGRect rect = CGRectMake(0, y, 320, h);
        std::set<std::pair<std::string, std::vector<CGFloat>>> expected;
        for (const auto& a : all) {
          if (a.frame().intersects(rect)) expected.insert(key(a));
        }
        std::set<std::pair<std::string, std::vector<CGFloat>>> found;
        for (const auto& a : layout->layoutAttributesForElementsInRect(rect)) found.insert(key(a));
        ASSERT_EQ(found, expected) << "y " << y << " h " << h;
      }
      // Scatters the points across the width as y changes: y 52 gives 364 % 320 = 44. For negative
      // y the remainder is negative too, which puts the point left of every item.
      const CGPoint point{static_cast<CGFloat>(static_cast<int>(y * 7) % 320), y};
      std::optional<NSIndexPath> under;
      // Where items overlap, the first in path order is the expected answer, hence the break.
      // Headers are passed over, since only cells count as items at a point.
      for (const auto& a : all) {
        if (a.representedElementCategory() == UICollectionElementCategory::Cell &&
            a.frame().contains(point)) {
          under = a.indexPath();
          break;
        }
      }
      EXPECT_EQ(view->indexPathForItemAtPoint(point), under) << "y " << y;
    }
  }
}

TEST(UICollectionViewTest, ReusesCellsAndHeadersWhileScrolling) {
  auto grid = std::make_shared<Grid>(
      std::vector<std::vector<std::string>>{titles(60, "a"), titles(60, "b")});
  auto layout = std::make_shared<UICollectionViewFlowLayout>();
  layout->setItemSize({100, 100});
  layout->setHeaderReferenceSize({0, 40});
  auto view = makeGridView(grid, layout);

  // The fifth line would start at 40 + 4 * 110 = 480, just past the bottom edge, so it has no
  // cells yet.
  EXPECT_EQ(UICollectionViewTestApi::visibleCells(*view).size(),
            12u);  // under the header, four lines of three
  EXPECT_TRUE(UICollectionViewTestApi::supplementaryView(
      *view, UICollectionElementKindSectionHeader, {0, 0}));
  EXPECT_FALSE(view->cellForItemAtIndexPath({0, 30}));
  EXPECT_FALSE(view->cellForItemAtIndexPath({1, 0}));

  std::set<const UIView*> cellsSeen;
  std::set<const UIView*> headersSeen;
  // Each section is 40 + 20 * 100 + 19 * 10 = 2230 high, 4460 in all. The steps of 25 end at 3975,
  // where the last line, from 4360 to 4460, is in view for the checks after the loop.
  for (CGFloat y = 0; y <= view->contentSize().height - 480; y += 25) {
    view->setContentOffset({0, y});
    view->layoutIfNeeded();
    for (const auto& cell : UICollectionViewTestApi::visibleCells(*view))
      cellsSeen.insert(cell.get());
    for (int s = 0; s < 2; ++s) {
      if (auto header = UICollectionViewTestApi::supplementaryView(
              *view, UICollectionElementKindSectionHeader, {s, 0})) {
        headersSeen.insert(header.get());
        EXPECT_EQ(header->reuseIdentifier(), "header");
      }
    }
  }
  // A window of 480 points can touch at most six lines of 100 with gaps of 10, which is 18 cells.
  // More distinct cells than that would mean new ones were made while old ones lay in the pool.
  EXPECT_LE(cellsSeen.size(), 18u);
  // The headers are 2230 points apart, so the two are never in view together and one view can
  // serve both.
  EXPECT_EQ(headersSeen.size(), 1u);  // the first section's header came back for the second
  EXPECT_TRUE(view->cellForItemAtIndexPath({1, 59}));
  int reused = 0;
  for (const auto& cell : UICollectionViewTestApi::visibleCells(*view))
    reused += std::static_pointer_cast<TitledCell>(cell)->reuses;
  EXPECT_GT(reused, 0);
  expectCellsMatchItems(*view, *grid);
  const CGRect last = view->layoutAttributesForItemAtIndexPath({1, 59})->frame();
  EXPECT_EQ(view->indexPathForItemAtPoint({last.midX(), last.midY()}), NSIndexPath(1, 59));
  // The last item ends where the content ends, so one point lower there is no item.
  EXPECT_EQ(view->indexPathForItemAtPoint({last.midX(), last.maxY() + 1}), std::nullopt);
}

TEST(UICollectionViewTest, AMovedItemKeepsItsCellAndSelection) {
  auto grid = std::make_shared<Grid>(std::vector<std::vector<std::string>>{titles(5)});
  auto view = makeGridView(grid, std::make_shared<UICollectionViewFlowLayout>());
  // Kept from before the move, so the checks below can tell the same cell object from a new one
  // with the same title.
  auto third = view->cellForItemAtIndexPath({0, 2});
  auto first = view->cellForItemAtIndexPath({0, 0});
  view->selectItemAtIndexPath({0, 2}, false, UICollectionViewScrollPosition::None);

  // The grid is changed by hand before the view is told, as moveItemAtIndexPath only reports a
  // move the data source has already made. 0 1 2 3 4 becomes 1 2 3 0 4.
  const std::string moved = grid->items[0][0];
  grid->items[0].erase(grid->items[0].begin());
  grid->items[0].insert(grid->items[0].begin() + 3, moved);
  view->moveItemAtIndexPath({0, 0}, {0, 3});
  EXPECT_EQ(view->numberOfItemsInSection(0), 5);
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 3}), first);
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 1}), third);  // moved up into the gap
  EXPECT_EQ(view->indexPathForCell(*third), NSIndexPath(0, 1));
  // The selection belongs to the item, not the place: it was made at 0.2 and is now found at 0.1.
  EXPECT_EQ(UICollectionViewTestApi::indexPathsForSelectedItems(*view),
            (std::vector<NSIndexPath>{{0, 1}}));
  EXPECT_EQ(view->contentSize().height, 50);
  expectCellsMatchItems(*view, *grid);
}

TEST(UICollectionViewTest, TapsSelectUnlessTheDelegateRefuses) {
  // Touches are sent through a window, so the collection view has to be in one before it can be
  // tapped.
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto grid = std::make_shared<Grid>(std::vector<std::vector<std::string>>{titles(10)});
  grid->unselectable = {{0, 2}};
  auto view = makeGridView(grid, std::make_shared<UICollectionViewFlowLayout>());
  window->addSubview(view);
  window->layoutIfNeeded();
  const auto tapItem = [&](int item) {
    // The view lies at the window's origin and is not scrolled, so a layout frame can be used
    // directly as window coordinates.
    const CGRect f = view->layoutAttributesForItemAtIndexPath({0, item})->frame();
    window->sendTouch(UITouchPhase::Began, {f.midX(), f.midY()});
    window->sendTouch(UITouchPhase::Ended, {f.midX(), f.midY()});
  };
  // The refused tap on item 2 leaves no log entry and does not clear the selection of item 0. The
  // tap on item 1 replaces it, and the old item's didDeselect comes before the new one's
  // didSelect.
  tapItem(0);
  tapItem(2);
  tapItem(1);
  EXPECT_EQ(grid->log,
            (std::vector<std::string>{"didSelect 0.0", "didDeselect 0.0", "didSelect 0.1"}));
  EXPECT_EQ(UICollectionViewTestApi::indexPathsForSelectedItems(*view),
            (std::vector<NSIndexPath>{{0, 1}}));
  EXPECT_TRUE(view->cellForItemAtIndexPath({0, 1})->isSelected());
  EXPECT_FALSE(view->cellForItemAtIndexPath({0, 0})->isSelected());

  // Item 1 is still selected from above. Selecting item 3 now leaves it so, and tapping item 1
  // again takes it out, which leaves only item 3.
  view->setAllowsMultipleSelection(true);
  grid->log.clear();
  tapItem(3);
  tapItem(1);
  EXPECT_EQ(grid->log, (std::vector<std::string>{"didSelect 0.3", "didDeselect 0.1"}));
  EXPECT_EQ(UICollectionViewTestApi::indexPathsForSelectedItems(*view),
            (std::vector<NSIndexPath>{{0, 3}}));
}

TEST(ReorderableFlowLayoutTest, PickUpMoveAndDropWithARefusedMove) {
  auto grid =
      std::make_shared<Grid>(std::vector<std::vector<std::string>>{{"A", "B", "C", "D", "E", "F"}});
  grid->fixedItem = "F";
  grid->refusedTargets = {{0, 4}};
  auto layout = std::make_shared<ReorderableCollectionViewFlowLayout>();
  layout->setItemSize({100, 100});  // three to a line
  auto view = makeGridView(grid, layout);
  // Worked out from the grid's pitch of 110 instead of asking the layout, so the expected places
  // do not depend on the code under test. Item 4 is in column 1, row 1, with its centre at (160,
  // 160).
  const auto slotCenter = [&](int item) {
    const CGRect f = CGRectMake(item % 3 * 110, item / 3 * 110, 100, 100);
    return CGPointMake(f.midX(), f.midY());
  };

  // Leaves no trace in the log, which starts below with the pick-up of item 0.
  EXPECT_FALSE(layout->pickUpForTesting({0, 5}));  // the data source keeps F in place
  ASSERT_TRUE(layout->pickUpForTesting({0, 0}));
  auto a = view->cellForItemAtIndexPath({0, 0});
  EXPECT_EQ(view->subviews().back(), a);  // drawn above the others

  // Off the centre of slot 1 but inside it, at (150, 55): enough to take the place, and it lets
  // the check below tell the finger's position from the slot's.
  layout->moveForTesting({slotCenter(1).x - 10, slotCenter(1).y + 5});
  EXPECT_EQ(layout->draggedItemIndexPath(), NSIndexPath(0, 1));
  EXPECT_EQ(grid->items[0], (std::vector<std::string>{"B", "A", "C", "D", "E", "F"}));
  // Brings the cells to their places after the move, before their paths and centres are checked.
  view->layoutIfNeeded();
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 1}), a);  // the same cell, now the second item
  EXPECT_EQ(a->center(), CGPointMake(slotCenter(1).x - 10, slotCenter(1).y + 5));  // at the finger
  EXPECT_EQ(std::static_pointer_cast<TitledCell>(view->cellForItemAtIndexPath({0, 0}))->title, "B");

  // The grid refuses 0.4, so the log gains "canMove 0.1>0.4" and nothing else, and the dragged
  // item stays at 0.1.
  layout->moveForTesting(slotCenter(4));  // refused: nothing moves
  EXPECT_EQ(layout->draggedItemIndexPath(), NSIndexPath(0, 1));
  EXPECT_EQ(grid->items[0], (std::vector<std::string>{"B", "A", "C", "D", "E", "F"}));

  // From B A C D E F, moving 1 to 3 gives B C D A E F.
  layout->moveForTesting(slotCenter(3));
  layout->dropForTesting();
  view->layoutIfNeeded();
  EXPECT_EQ(grid->items[0], (std::vector<std::string>{"B", "C", "D", "A", "E", "F"}));
  EXPECT_EQ(a->center(), slotCenter(3));  // settled into its new place
  EXPECT_FALSE(layout->draggedItemIndexPath());
  // The whole drag in order: each accepted target gives canMove, willMove and didMove, and the
  // drop reports the item's last path, not the one it was picked up from.
  EXPECT_EQ(grid->log, (std::vector<std::string>{
                           "willBeginDragging 0.0", "didBeginDragging 0.0", "canMove 0.0>0.1",
                           "willMove 0.0>0.1", "didMove 0.0>0.1", "canMove 0.1>0.4",
                           "canMove 0.1>0.3", "willMove 0.1>0.3", "didMove 0.1>0.3",
                           "willEndDragging 0.3", "didEndDragging 0.3"}));
  expectCellsMatchItems(*view, *grid);
}

TEST(ReorderableFlowLayoutTest, LongPressAndDragInTheWindowReorders) {
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
  window->makeKeyAndVisible();
  // Thirty items make ten lines, 1090 points high in a window of 480, so the view could scroll if
  // the drag were taken for a scroll.
  auto grid = std::make_shared<Grid>(std::vector<std::vector<std::string>>{titles(30)});
  auto layout = std::make_shared<ReorderableCollectionViewFlowLayout>();
  layout->setItemSize({100, 100});
  auto view = makeGridView(grid, layout);
  window->addSubview(view);
  window->layoutIfNeeded();

  window->sendTouch(UITouchPhase::Began, {50, 50});
  // Holds the finger still on the run loop's clock until the long press has begun; without this
  // the moves that follow would not be dragging an item.
  RunLoop::main().advance(0.6);
  EXPECT_EQ(layout->draggedItemIndexPath(), NSIndexPath(0, 0));
  // Small steps carry the item through slot 1 into slot 2, which starts at 220. The order goes 0 1
  // 2, then 1 0 2, then 1 2 0.
  for (CGFloat x = 70; x <= 270; x += 20) window->sendTouch(UITouchPhase::Moved, {x, 60});
  window->sendTouch(UITouchPhase::Ended, {270, 60});
  EXPECT_FALSE(layout->draggedItemIndexPath());
  EXPECT_EQ(grid->items[0][2], "0");
  EXPECT_EQ(grid->items[0][0], "1");
  EXPECT_EQ(view->contentOffset(), CGPointZero);  // the drag did not scroll
  EXPECT_TRUE(grid->log.back() == "didEndDragging 0.2");
  // Lifting the finger after a drag must not count as a tap on the cell under it.
  EXPECT_TRUE(UICollectionViewTestApi::indexPathsForSelectedItems(*view).empty());
}
