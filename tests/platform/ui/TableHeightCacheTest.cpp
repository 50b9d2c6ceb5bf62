// The template-cell height cache: heights from a configured template cell
// at the table's width, asked once per row until the rows change.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"

namespace table_height_cache_test {

// A cell as tall as its text is long, wrapped at its own width.
class LinesCell : public UITableViewCell {
 public:
  using UITableViewCell::UITableViewCell;
  // A line holds one character per 10 points of width and is 20 high, with 4 added once. At width
  // 100, 25 characters take three lines, which gives 64.
  CGSize sizeThatFits(CGSize size) const override {
    const CGFloat perLine = size.width / 10;
    // Adding perLine - 1 before the cast rounds up: (25 + 9) / 10 is 3.4, cut to 3. Empty text
    // comes to 0, which the max below raises to one line.
    const auto lines =
        static_cast<int>((static_cast<CGFloat>(text.size()) + perLine - 1) / perLine);
    return {size.width, 20.0 * std::max(lines, 1) + 4};
  }
  std::string text;
};

TEST(TableHeightCacheTest, ATemplateCellMeasuresEachRowOnceUntilTheRowsChange) {
  auto table = UIView::make<UITableView>(CGRectMake(0, 0, 100, 400));
  table->registerClass<LinesCell>("lines");
  std::map<int, std::string> texts = {{0, "short"}, {1, std::string(25, 'x')}};
  // Counts the runs of the configure callback, and so the rows really measured rather than
  // answered from the cache.
  int configured = 0;
  auto height = [&](int row) {
    return table->heightForCellWithIdentifier("lines", NSIndexPath::indexPathForRow(row, 0),
                                              [&](UITableViewCell& cell) {
                                                ++configured;
                                                static_cast<LinesCell&>(cell).text = texts[row];
                                              });
  };
  EXPECT_EQ(height(0), 24);
  EXPECT_EQ(height(1), 64) << "three lines at the table's width";
  EXPECT_EQ(configured, 2);
  // The text changes without a reload, so the old height must still be returned.
  texts[0] = std::string(35, 'y');
  EXPECT_EQ(height(0), 24) << "cached";
  EXPECT_EQ(configured, 2);

  table->reloadData();
  // 35 characters need four lines: 4 * 20 + 4 = 84.
  EXPECT_EQ(height(0), 84);
  EXPECT_EQ(configured, 3);

  // At width 50 a line holds five characters, so row 1 needs five lines: 5 * 20 + 4 = 104.
  table->setFrame(CGRectMake(0, 0, 50, 400));
  table->reloadData();
  EXPECT_EQ(height(1), 104) << "the template follows the table's width";

  // Row 5 was never measured, so the 0 cannot come from the cache.
  EXPECT_EQ(table->heightForCellWithIdentifier("unregistered", NSIndexPath::indexPathForRow(5, 0),
                                               nullptr),
            0);
}

}  // namespace table_height_cache_test
