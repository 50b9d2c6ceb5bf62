// Information rows: the explanation stack's paragraphs, and a detail row
// with a long name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"
#include "support/Snapshot.h"
#include "ui/DetailItemView.h"
#include "ui/RechargeInfoView.h"
#include "ui/TextInfoItemView.h"
#include "ui/UILabelTLCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {

CGFloat screenWidth() {
  return UIScreen::mainScreen()->bounds().size.width;
}

// Picks out the text paragraphs among the content view's direct subviews, in subview order, so
// index 0 is the first one added. Subviews of other types are skipped, which means a count taken
// here says nothing about them.
std::vector<std::shared_ptr<TextInfoItemView>> paragraphs(const RechargeInfoView& view) {
  std::vector<std::shared_ptr<TextInfoItemView>> found;
  for (const auto& v : view.contentView()->subviews()) {
    auto paragraph = std::dynamic_pointer_cast<TextInfoItemView>(v);
    if (paragraph) found.push_back(paragraph);
  }
  return found;
}

// The frame starts with zero height, so any height a test reads afterwards comes from setDataArr.
std::shared_ptr<RechargeInfoView> twoLineNote() {
  auto note = UIView::make<RechargeInfoView>(CGRectMake(0, 0, screenWidth(), 0));
  // The padding mixes an ideographic space, a tab and ordinary spaces at both ends; the first test
  // expects the labels to hold the text without it.
  note->setDataArr({"\u3000充值说明： ", "\t充值金额将在一分钟内到账，如未到账请联系客服。  "},
                   "说明");
  return note;
}

}  // namespace

TEST(RechargeInfoView, TwoPaddedLinesGiveALeadParagraphAndAnItemWithTheBullet) {
  auto note = twoLineNote();
  const auto items = paragraphs(*note);
  // Has to be an ASSERT, since the indexing below would run past the end of a shorter vector.
  ASSERT_EQ(items.size(), 2u);
  const auto& lead = items[0];
  const auto& item = items[1];

  EXPECT_EQ(lead->titleLabel()->text(), "充值说明：");
  EXPECT_EQ(item->titleLabel()->text(), "充值金额将在一分钟内到账，如未到账请联系客服。");
  EXPECT_EQ(lead->titleLabel()->font()->pointSize(), 15);
  EXPECT_EQ(item->titleLabel()->font()->pointSize(), 12);

  // The lead has no icon and starts at x 10; the item's bullet keeps the
  // picture's own size and the text starts after it.
  EXPECT_FALSE(lead->iconView()->image());
  EXPECT_EQ(lead->titleLabel()->frame().origin.x, 10);
  auto bullet = UIImage::imageNamed(RechargeInfoView::kItemIcon);
  ASSERT_TRUE(bullet);
  EXPECT_EQ(item->iconView()->image(), bullet);
  // The bullet is centred on a 12-point line, the item's font size, then moved down 2. A picture 8
  // high would land at y = (12 - 8) / 2 + 2 = 4.
  EXPECT_EQ(item->iconView()->frame(), CGRectMake(10, (12 - bullet->size().height) / 2 + 2,
                                                  bullet->size().width, bullet->size().height));
  EXPECT_EQ(item->titleLabel()->frame().origin.x, bullet->size().width + 10);

  // Heights are read back instead of written as numbers, because wrapping depends on the screen
  // width.
  const CGFloat h1 = height(*lead), h2 = height(*item);
  EXPECT_GT(h1, 0);
  EXPECT_EQ(top(*lead), 0);
  EXPECT_EQ(top(*item), h1 + 10);
  EXPECT_EQ(width(*item), screenWidth());
  // Each paragraph is followed by a gap of 10, the last one included: h1 + 10 + h2 + 10.
  EXPECT_EQ(height(*note->contentView()), h1 + h2 + 20);
  EXPECT_EQ(height(*note), h1 + h2 + 20);

  // The title is kept, never shown.
  EXPECT_EQ(note->titleLabel()->text(), "说明");
  EXPECT_FALSE(note->titleLabel()->superview());
}

TEST(RechargeInfoView, NewLinesReplaceEveryParagraphAndNoLinesLeaveNothing) {
  // Starting from a filled note matters: appending would give five paragraphs here, replacing
  // gives three.
  auto note = twoLineNote();
  note->setDataArr({"一", "二", "三"}, "");
  ASSERT_EQ(paragraphs(*note).size(), 3u);
  // Counts the raw subviews too, so a leftover view that paragraphs() skips would still be caught.
  EXPECT_EQ(note->contentView()->subviews().size(), 3u);
  EXPECT_EQ(paragraphs(*note)[2]->titleLabel()->text(), "三");

  note->setDataArr({}, "");
  EXPECT_TRUE(note->contentView()->subviews().empty());
  EXPECT_EQ(height(*note), 0);
}

TEST(DetailItemView, ALongNameWrapsAndNameAndFieldStayCentredOnTheRow) {
  auto row = UIView::make<DetailItemView>(CGRectMake(0, 0, screenWidth(), 80));
  const auto& name = row->nameLabel();
  name->setText(
      "报修地址与联系方式及期望上门时间段说明报修地址与联系方式及期望上门时间段说明报修地址与联系方"
      "式及期望上门时间段说明");
  row->contentField()->setText("北区3号楼");
  // The frames are read straight away, so layout is forced first.
  row->layoutIfNeeded();

  // The height of one character in the label's own font stands for one line. Two lines come to
  // about twice that, so the 1.5 threshold separates wrapped from unwrapped without relying on
  // exact line spacing.
  const CGFloat oneLine = sizeWithText("报", *name->font()).height;
  EXPECT_GT(height(*name), oneLine * 1.5);
  EXPECT_LE(width(*name), screenWidth() - 10);
  // Half of the row's height of 80.
  EXPECT_EQ(name->center().y, 40);
  EXPECT_EQ(row->contentField()->center().y, 40);
  // The field keeps its place from creation.
  EXPECT_EQ(left(*row->contentField()), 80);
  EXPECT_EQ(width(*row->contentField()), screenWidth() - 80);
}

TEST(InformationRowsSnapshot, ARowAboveATwoLineNote) {
  auto host = UIView::make<UIView>(CGRectMake(0, 0, 320, 150));
  host->setBackgroundColor(UIColor::colorWithWhite(0.95, 1));
  auto row = UIView::make<DetailItemView>(CGRectMake(0, 10, 320, 44));
  row->nameLabel()->setText("类型");
  row->contentField()->setText("水电维修");
  host->addSubview(row);
  // The row above ends at 10 + 44 = 54, which leaves a gap of 10 before the note.
  auto note = UIView::make<RechargeInfoView>(CGRectMake(0, 64, 320, 0));
  note->setDataArr(
      {"充值说明：", "充值金额将在一分钟内到账，如未到账请联系客服，客服电话见我的页面。"}, "说明");
  host->addSubview(note);
  const auto result = platform::viewMatchesSnapshot(*host, "info_rows");
  EXPECT_TRUE(result.matched) << result.message;
}
