// Table view cells: the styles' titles, backgrounds and the separator the
// table asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"

namespace {

// The 320 by 44 frame is what the expected widths and edges in the tests are worked out from, and
// it has to be set before the layout that uses it.
std::shared_ptr<UITableViewCell> laidOut(UITableViewCellStyle style) {
  auto cell = UIView::make<UITableViewCell>(style, "c");
  cell->setFrame(CGRectMake(0, 0, 320, 44));
  cell->textLabel()->setText("Title");
  cell->layoutIfNeeded();
  return cell;
}

// The subviews of `cell` that are not among `before`.
std::vector<std::shared_ptr<UIView>> added(const UITableViewCell& cell,
                                           const std::vector<std::shared_ptr<UIView>>& before) {
  std::vector<std::shared_ptr<UIView>> views;
  for (const auto& v : cell.subviews()) {
    if (std::find(before.begin(), before.end(), v) == before.end()) views.push_back(v);
  }
  return views;
}

}  // namespace

TEST(UITableViewCellTest, StylesPlaceTheirTitleInTheContentView) {
  using Style = UITableViewCellStyle;
  struct Case {
    Style style;
    CGFloat titleWidth;  // the row less the margins, or the value-2 style's column
  };
  // Three styles leave the title 320 - 15 - 15 = 290 wide. The remaining one gives it a column of
  // 67, though it starts at the same left edge of 15.
  const Case cases[] = {
      {Style::Default, 320 - 15 - 15},
      {Style::Value1, 320 - 15 - 15},
      {Style::Value2, 67},
      {Style::Subtitle, 320 - 15 - 15},
  };
  for (const auto& c : cases) {
    // A scoped enum cannot be streamed into the trace message, hence the cast to its number.
    SCOPED_TRACE(static_cast<int>(c.style));
    auto cell = laidOut(c.style);
    auto content = cell->contentView();
    EXPECT_EQ(content->superview(), cell);
    EXPECT_EQ(content->frame().size.width, 320);
    EXPECT_EQ(cell->textLabel()->superview(), content);
    EXPECT_EQ(cell->textLabel()->frame().minX(), 15);
    EXPECT_EQ(cell->textLabel()->frame().width(), c.titleWidth);
  }
}

TEST(UITableViewCellTest, AnImageViewWithoutAnImageTakesNoRoom) {
  auto cell = laidOut(UITableViewCellStyle::Default);
  // Asking for the image view comes before the second layout, so the title is measured with an
  // empty image view in place and must still start at 15.
  EXPECT_EQ(cell->imageView()->superview(), cell->contentView());
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->textLabel()->frame().minX(), 15);
}

TEST(UITableViewCellTest, SelectionShowsTheSelectedBackgroundUnlessTheStyleIsNone) {
  auto cell = laidOut(UITableViewCellStyle::Default);
  auto background = UIView::make<UIView>();
  cell->setBackgroundView(background);
  // Taken after the background is set, so that added() later reports just what highlighting or
  // selecting puts in.
  const auto plain = cell->subviews();
  cell->setHighlighted(true, true);
  const auto lit = added(*cell, plain);
  ASSERT_EQ(lit.size(), 1u);
  // Holding the view keeps it alive once it leaves the cell, which lets the test see that
  // selecting brings back the same object that highlighting showed.
  const auto selected = lit.front();
  EXPECT_EQ(selected->superview(), cell);
  EXPECT_TRUE(cell->textLabel()->isHighlighted());
  cell->setHighlighted(false);
  EXPECT_FALSE(selected->superview());
  cell->setSelected(true, false);
  cell->layoutIfNeeded();
  EXPECT_EQ(selected->superview(), cell);
  EXPECT_EQ(selected->frame(), cell->bounds());
  // Above the background, below the content.
  const auto& subviews = cell->subviews();
  // Gives a view's place from back to front. A view that is not a subview gets the list's size, as
  // if it were in front of everything.
  const auto at = [&](const std::shared_ptr<UIView>& v) {
    return std::find(subviews.begin(), subviews.end(), v) - subviews.begin();
  };
  EXPECT_LT(at(background), at(selected));
  EXPECT_LT(at(selected), at(cell->contentView()));

  cell->prepareForReuse();
  EXPECT_FALSE(cell->isSelected());
  EXPECT_FALSE(selected->superview());
  // With this style, selecting adds no background and leaves the title unhighlighted. It is set
  // after the reuse so that the cell starts out plain.
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setSelected(true);
  EXPECT_TRUE(added(*cell, plain).empty());
  EXPECT_FALSE(cell->textLabel()->isHighlighted());
}

TEST(UITableViewCellTest, TheTablesSeparatorLooksReachItsCells) {
  struct Rows : UITableViewDataSource {
    int numberOfRowsInSection(UITableView&, int) override { return 2; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath&) override {
      return UIView::make<UITableViewCell>();
    }
  };
  auto rows = std::make_shared<Rows>();
  auto table = UIView::make<UITableView>(CGRectMake(0, 0, 320, 480));
  table->setDataSource(rows);
  table->layoutIfNeeded();
  // The separator is the cell's last subview, a hairline along its bottom.
  const auto separatorOf = [&](int row) {
    auto cell = table->cellForRowAtIndexPath({0, row});
    return cell->subviews().back();
  };
  EXPECT_EQ(separatorOf(0)->frame().minX(), 15);  // the table's inset
  EXPECT_EQ(separatorOf(0)->frame().maxX(), 320);
  EXPECT_EQ(separatorOf(0)->frame().maxY(), 44);
  EXPECT_FALSE(separatorOf(0)->isHidden());
  // The hairline takes its height from the content view, which therefore ends up a little shorter
  // than the 44-point row.
  EXPECT_LT(table->cellForRowAtIndexPath({0, 0})->contentView()->frame().height(), 44);

  table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  table->layoutIfNeeded();
  // The separator is hidden rather than removed, so it is still the last subview and separatorOf
  // still finds it. The content view gets the full 44 points back.
  EXPECT_TRUE(separatorOf(0)->isHidden());
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->contentView()->frame().height(), 44);
}
