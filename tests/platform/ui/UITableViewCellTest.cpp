// Table view cells: the styles' labels, the accessory, backgrounds and the
// separator the table asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"

namespace {

std::shared_ptr<UITableViewCell> laidOut(UITableViewCellStyle style,
                                         UITableViewCellAccessoryType accessory) {
  auto cell = UIView::make<UITableViewCell>(style, "c");
  cell->setFrame(CGRectMake(0, 0, 320, 44));
  cell->textLabel()->setText("Title");
  if (auto detail = cell->detailTextLabel()) detail->setText("Detail");
  cell->setAccessoryType(accessory);
  cell->layoutIfNeeded();
  return cell;
}

}  // namespace

TEST(UITableViewCellTest, StylesPlaceTheirLabelsInTheContentView) {
  using Style = UITableViewCellStyle;
  using Accessory = UITableViewCellAccessoryType;
  struct Case {
    Style style;
    Accessory accessory;
    bool hasDetail;
    CGFloat contentWidth;  // less the accessory: its width, 15 from the edge, 10 of gap
  };
  const Case cases[] = {
      {Style::Default, Accessory::None, false, 320},
      {Style::Value1, Accessory::DisclosureIndicator, true, 320 - 8 - 15 - 10},
      {Style::Value2, Accessory::Checkmark, true, 320 - 14 - 15 - 10},
      {Style::Subtitle, Accessory::None, true, 320},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    auto cell = laidOut(c.style, c.accessory);
    auto content = cell->contentView();
    EXPECT_EQ(content->superview(), cell);
    EXPECT_EQ(content->frame().size.width, c.contentWidth);
    EXPECT_EQ(cell->textLabel()->superview(), content);
    EXPECT_EQ(cell->textLabel()->frame().minX(), 15);
    ASSERT_EQ(cell->detailTextLabel() != nullptr, c.hasDetail);
    if (!c.hasDetail) continue;
    const CGRect title = cell->textLabel()->frame(), detail = cell->detailTextLabel()->frame();
    switch (c.style) {
      case Style::Value1:  // the detail to the right, flush with the margin
        EXPECT_EQ(detail.maxX(), c.contentWidth - 15);
        EXPECT_LE(title.maxX(), detail.minX());
        break;
      case Style::Value2:  // a narrow title column, the detail after it
        EXPECT_EQ(title.width(), 67);
        EXPECT_EQ(detail.minX(), 15 + 67 + 6);
        break;
      default:  // the detail under the title
        EXPECT_EQ(detail.minY(), title.maxY());
        EXPECT_EQ(detail.minX(), title.minX());
        break;
    }
  }
}

TEST(UITableViewCellTest, AnImageMovesTheTitleAndAnAccessoryViewWinsOverTheType) {
  auto cell = laidOut(UITableViewCellStyle::Default, UITableViewCellAccessoryType::Checkmark);
  auto custom = UIView::make<UIView>(CGRectMake(0, 0, 30, 20));
  cell->setAccessoryView(custom);
  cell->layoutIfNeeded();
  EXPECT_EQ(custom->superview(), cell);
  EXPECT_EQ(custom->frame(), CGRectMake(320 - 15 - 30, 12, 30, 20));
  EXPECT_EQ(cell->contentView()->frame().size.width, 320 - 30 - 15 - 10);
  EXPECT_EQ(cell->imageView()->superview(), cell->contentView());
  EXPECT_EQ(cell->textLabel()->frame().minX(), 15);  // an image view with no image takes no room
}

TEST(UITableViewCellTest, SelectionShowsTheSelectedBackgroundUnlessTheStyleIsNone) {
  auto cell = laidOut(UITableViewCellStyle::Default, UITableViewCellAccessoryType::None);
  auto background = UIView::make<UIView>();
  auto selected = UIView::make<UIView>();
  cell->setBackgroundView(background);
  cell->setSelectedBackgroundView(selected);
  cell->setHighlighted(true, true);
  EXPECT_EQ(selected->superview(), cell);
  EXPECT_TRUE(cell->textLabel()->isHighlighted());
  cell->setHighlighted(false);
  EXPECT_FALSE(selected->superview());
  cell->setSelected(true, false);
  cell->layoutIfNeeded();
  EXPECT_EQ(selected->frame(), cell->bounds());
  // Above the background, below the content.
  const auto& subviews = cell->subviews();
  const auto at = [&](const std::shared_ptr<UIView>& v) {
    return std::find(subviews.begin(), subviews.end(), v) - subviews.begin();
  };
  EXPECT_LT(at(background), at(selected));
  EXPECT_LT(at(selected), at(cell->contentView()));

  cell->prepareForReuse();
  EXPECT_FALSE(cell->isSelected());
  EXPECT_FALSE(selected->superview());
  cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
  cell->setSelected(true);
  EXPECT_FALSE(selected->superview());
  EXPECT_FALSE(cell->textLabel()->isHighlighted());
}

TEST(UITableViewCellTest, TheTablesSeparatorLooksReachItsCells) {
  struct Rows : UITableViewDataSource {
    int numberOfRowsInSection(UITableView&, int) override { return 2; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& p) override {
      auto cell = UIView::make<UITableViewCell>();
      if (p.row() == 1) cell->setSeparatorInset(UIEdgeInsets{0, 0, 0, 0});
      return cell;
    }
  };
  auto rows = std::make_shared<Rows>();
  auto table = UIView::make<UITableView>(CGRectMake(0, 0, 320, 480));
  table->setDataSource(rows);
  table->setSeparatorInset({0, 20, 0, 10});
  table->layoutIfNeeded();
  // The separator is the cell's last subview, a hairline along its bottom.
  const auto separatorOf = [&](int row) {
    auto cell = table->cellForRowAtIndexPath({0, row});
    return cell->subviews().back();
  };
  EXPECT_EQ(separatorOf(0)->frame().minX(), 20);
  EXPECT_EQ(separatorOf(0)->frame().maxX(), 310);
  EXPECT_EQ(separatorOf(0)->frame().maxY(), 44);
  EXPECT_FALSE(separatorOf(0)->isHidden());
  EXPECT_EQ(separatorOf(1)->frame().minX(), 0);  // the cell's own inset wins
  EXPECT_LT(table->cellForRowAtIndexPath({0, 0})->contentView()->frame().height(), 44);

  table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
  table->layoutIfNeeded();
  EXPECT_TRUE(separatorOf(0)->isHidden());
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->contentView()->frame().height(), 44);
}
