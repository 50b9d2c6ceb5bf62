// The rows no screen makes: the service row's lines (first row, last row)
// and its arrow, and the older card-loss row's finished stamp, contact and
// height.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "BathCardFixture.h"
#include "bathcard/CardLossCell.h"
#include "bathcard/OneCardCell.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "repairs/FaultPairModel.h"

namespace bath_card_test {
namespace {

using BathCardRowsTest = BathCardTest;

// The alpha of the pixel under the point (x, y) of a picture at scale 2.
int alphaAt(const UIImage& picture, CGFloat x, CGFloat y) {
  // Points become pixels by doubling, and a pixel takes four bytes with alpha last. For (160,
  // 49.6) in a picture 640 wide that is column 320, row 99, the last of 100, so byte (99 * 640 +
  // 320) * 4 + 3. There is no range check; the point must lie inside the picture.
  const int column = static_cast<int>(x * 2), row = static_cast<int>(y * 2);
  return picture.pixels()[static_cast<std::size_t>((row * picture.pixelWidth() + column) * 4 + 3)];
}

TEST_F(BathCardRowsTest, TheServiceRowDrawsTheTopLineFirstAndTheFullBottomLineLast) {
  struct Case {
    // A middle row, the first row and the last row.
    bool first, last;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.last));
    // A new cell and a new context for each case, so that no line drawn for one row is still there
    // when the next is read.
    auto cell = UIView::make<OneCardCell>(UITableViewCellStyle::Default, "oneCard");
    cell->setFrame(CGRectMake(0, 0, 320, 50));
    cell->setIsFirstRow(c.first);
    cell->setIsLastRow(c.last);
    // 640 x 100 pixels at scale 2 cover the row's 320 x 50 points exactly.
    auto context = CGContext::makeForImage(640, 100, 2);
    cell->drawRect(*context, cell->bounds());
    auto picture = context->makeImage();
    EXPECT_EQ(alphaAt(*picture, 160, 0) > 0, c.first) << "the top line";
    EXPECT_GT(alphaAt(*picture, 160, 49.6), 0) << "the bottom line, always";
    // At x 4 an ordinary row's bottom line has not begun yet, while the last row's line runs from
    // the edge.
    EXPECT_EQ(alphaAt(*picture, 4, 49.6) > 0, c.last) << "from the edge on the last row only";
    int arrow = 0;
    // Half-point steps visit each pixel of the area at scale 2. The strongest alpha is kept, so a
    // single drawn pixel is enough and the arrow's exact shape does not matter.
    for (CGFloat x = 285; x < 310; x += 0.5) {
      for (CGFloat y = 13; y < 37; y += 0.5) arrow = std::max(arrow, alphaAt(*picture, x, y));
    }
    EXPECT_GT(arrow, 0) << "the arrow at the right end";
  }
}

TEST_F(BathCardRowsTest, TheOlderLossRowStampsOnlyAFinishedReportAndNamesItsContact) {
  // Builds a report with one status step. The keys in extra are merged over the base ones, which
  // is how a case adds its names.
  auto report = [](const char* status, json extra) {
    json dic = {{"phone", "13800138000"},
                {"time1", "2026-12-01 10:00:00"},
                {"statusItems", json::array({{{"status", status}, {"message", "已收到"}}})}};
    dic.update(extra);
    return FaultPairModel::modelWithDic(dic);
  };
  struct Case {
    std::shared_ptr<FaultPairModel> entity;
    bool stamped;
    const char* contact;
  } cases[] = {
      {report("处理完毕", {{"loss_name", "王小明"}, {"name", "wxm"}}), true, "联系人:王小明"},
      {report("已提交", {{"name", "wxm"}}), false, "联系人:wxm"},
      {report("处理完毕 ", {{"loss_name", ""}, {"name", "wxm"}}), false, "联系人:wxm"},
  };
  // One cell takes all the reports in turn, as a reused row would: the second must hide the stamp
  // that the first one showed.
  auto cell = UIView::make<CardLossCell>(UITableViewCellStyle::Default, CardLossCell::kIdentifier);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contact);
    cell->setEntity(c.entity);
    // The status is compared exactly. The third report ends in a space and gets no stamp, though
    // it reads like the first.
    EXPECT_EQ(cell->finishedView()->isHidden(), !c.stamped);
    // loss_name comes before name, and an empty loss_name counts as none, so the third report
    // falls back to name.
    EXPECT_EQ(cell->contactLabel()->text(), c.contact);
    EXPECT_EQ(cell->phoneLabel()->text(), "电 话:13800138000");
    EXPECT_EQ(cell->timeLabel()->text(), "2026-12-01 10:00:00");
    EXPECT_EQ(cell->descLabel()->text(), "已收到") << "the newest step's message";
  }
  // The cell still holds the third report, and the label keeps its trailing space.
  EXPECT_EQ(cell->statusLabel()->text(), "处理完毕 ");

  auto shortOne = report("已提交", json::object());
  // Same status as the short report; only the message differs in a way that takes more lines.
  auto longOne = FaultPairModel::modelWithDic(
      {{"statusItems",
        json::array({{{"status", "已提交"},
                      {"message", std::string(40, 'x') + " 补办新卡请携带学生证到一卡通中心" +
                                      "窗口办理，工作时间为周一至周五上午八点到下午五点"}}})}});
  // The height comes from the report alone, through a static call, so a table can have it before
  // any cell exists.
  EXPECT_GT(CardLossCell::cellHeight(*longOne), CardLossCell::cellHeight(*shortOne))
      << "the description's lines make the row";
}

}  // namespace
}  // namespace bath_card_test
