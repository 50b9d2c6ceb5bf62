// The card-loss detail: the timeline's rows by their place and the newest
// "status_key", row heights by the middle-row rule, the footer from the
// third step, a stored rating, a rating kept on the list's report, the
// photo's viewer and the header without a photo.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CardLossFixture.h"
#include "bathcard/CardLossDetailViewController.h"
#include "bathcard/FaultPairStatusCell.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "repairs/FaultPairDetailView.h"
#include "repairs/FaultPairEvaluateView.h"
#include "repairs/FaultPairModel.h"
#include "repairs/StatusModel.h"
#include "support/VisibleOverlays.h"
#include "ui/BigViewController.h"
#include "ui/TLCheckBox.h"
#include "ui/TLImageItemsSource.h"
#include "ui/TLTraceCellIcon.h"
#include "ui/UIColorQorvCategory.h"

namespace card_loss_detail_test {

using card_loss_test::json;
using card_loss_test::lossRecord;

// Opens the card-loss detail screen on a made-up report and reads back its table, header and
// footer. A test builds a record from lossRecord, changes what it needs, then calls open, which
// hands the record over and pushes the screen; cells and heights are then asked of the controller
// itself. Test and screen share the record, so a rating saved in one opening can be looked for in
// the next. The fixture's server answers success unless a reply was queued first, so only the
// refused rating needs one.
class CardLossDetailTest : public card_loss_test::CardLossTest {
 protected:
  // The model and the title flag go in before the push, so both are there when the screen appears.
  // push also runs the loop until transitions and requests have ended, so callers may check at
  // once. The returned pointer keeps the screen alive after a pop.
  std::shared_ptr<CardLossDetailViewController> open(
      const std::shared_ptr<FaultPairModel>& record) {
    auto detail = std::make_shared<CardLossDetailViewController>();
    detail->setModel(record);
    detail->setTitleBool(true);
    push(detail);
    return detail;
  }
  // Asks the controller for the cell directly, so the row need not be scrolled into view. The
  // result is null when the cell is of another type, so callers assert it before use.
  static std::shared_ptr<FaultPairStatusCell> row(CardLossDetailViewController& detail, int at) {
    return std::dynamic_pointer_cast<FaultPairStatusCell>(
        detail.cellForRowAtIndexPath(*detail.tableView(), NSIndexPath::indexPathForRow(at, 0)));
  }
  // A height the controller leaves out becomes -1, which keeps it apart from the real 0 expected
  // of a step that is no dictionary.
  static CGFloat height(CardLossDetailViewController& detail, int at) {
    return detail.heightForRowAtIndexPath(*detail.tableView(), NSIndexPath::indexPathForRow(at, 0))
        .value_or(-1);
  }
  // Compares identity: true means the table's footer is the evaluate view itself. False says only
  // that the two differ, not that the table has no footer.
  static bool hasFooter(const CardLossDetailViewController& detail) {
    return detail.tableView()->tableFooterView() == detail.evaluateView();
  }
};

// Both cases have a newest step reading 处理完毕, but only the one with key 3 gets the finish mark, so
// the key decides and not the text. They also differ in length: three steps bring the footer, two
// do not.
TEST_F(CardLossDetailTest, OnlyANewestKeyThreeFinishesAndTheFooterComesFromTheThirdStep) {
  struct Row {
    const char* color;
    const char* icon;  // the dot's, or the finish mark's when it shows
    bool finished;
    bool lineBelow;
  };
  struct Case {
    const char* name;
    json record;
    std::vector<Row> rows;
    bool footer;
  };
  // These two differ only in the last flag: a row with another under it draws the line down to it,
  // and the bottom row has nothing to lead to.
  const Row older{FaultPairStatusCell::kOlderColor, FaultPairStatusCell::kOlderIcon, false, true};
  const Row oldest{FaultPairStatusCell::kOlderColor, FaultPairStatusCell::kOlderIcon, false, false};
  const Case cases[] = {
      {"three steps, newest key 3",
       lossRecord(1, "2026-11-30 15:32:08",
                  {{"处理完毕", "3"}, {"正在处理", "2"}, {"已提交", "1"}}),
       {{FaultPairStatusCell::kNewestColor, FaultPairStatusCell::kFinishedIcon, true, true},
        older,
        oldest},
       true},
      {"a finished text under key 2 keeps the dot",
       lossRecord(2, "2026-11-30 15:32:08", {{"处理完毕", "2"}, {"已提交", "1"}}),
       {{FaultPairStatusCell::kNewestColor, FaultPairStatusCell::kNewestIcon, false, true}, oldest},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto detail = open(FaultPairModel::modelWithDic(c.record));
    ASSERT_EQ(detail->tableView()->numberOfRowsInSection(0), static_cast<int>(c.rows.size()));
    for (int at = 0; at < static_cast<int>(c.rows.size()); ++at) {
      const auto& want = c.rows[static_cast<std::size_t>(at)];
      auto cell = row(*detail, at);
      ASSERT_TRUE(cell);
      const auto& icon = *cell->iconView();
      EXPECT_TRUE(colorWithHex(want.color)->isEqual(*cell->textLabel()->textColor())) << at;
      // The finish mark and the dot exclude each other, so a row showing both or neither fails. In
      // the first case row 0 shows trackArrive and hides trackIcon; rows 1 and 2 do the reverse.
      EXPECT_EQ(icon.trackArrive()->isHidden(), !want.finished) << at;
      EXPECT_EQ(icon.trackIcon()->isHidden(), want.finished) << at;
      EXPECT_EQ((want.finished ? icon.trackArrive() : icon.trackIcon())->image(),
                UIImage::imageNamed(want.icon))
          << at;
      EXPECT_EQ(icon.trackBottomLine()->isHidden(), !want.lineBelow) << at;
      // Every row measures as a middle one: the same texts, the same height.
      EXPECT_EQ(height(*detail, at), height(*detail, 0)) << at;
    }
    EXPECT_EQ(hasFooter(*detail), c.footer);
    // Back to the root, so the next case's screen is pushed on the same stack as this one.
    navigation->popToRootViewControllerAnimated(false);
  }
}

TEST_F(CardLossDetailTest, ANonDictionaryStepHasNoHeightAndNoPhotoMeansNoPanel) {
  auto record = FaultPairModel::modelWithDic(lossRecord(3, "t", {{"已提交", "1"}}));
  // Replaces the step lossRecord made, before the screen opens. The proper step at row 0 must
  // measure above 35, while the plain string at row 1 must give exactly 0, so it takes no space.
  record->setStatusItems(json::array({json{{"status", "已提交"}, {"time", "t"}}, "not a step"}));
  auto detail = open(record);
  EXPECT_GT(height(*detail, 0), 35);
  EXPECT_EQ(height(*detail, 1), 0);
  EXPECT_EQ(detail->detailView()->frame().height(), CardLossDetailViewController::kHeaderHeight);
  EXPECT_TRUE(detail->detailView()->photos().empty());
  EXPECT_FALSE(shows(FaultPairDetailView::kCaption));
  EXPECT_TRUE(shows("姓名: 李明轩"));
  EXPECT_TRUE(shows("学校: 北华理工大学"));
}

TEST_F(CardLossDetailTest, AStoredStarIsRatedAtOnce) {
  auto record = FaultPairModel::modelWithDic(
      lossRecord(4, "t", {{"处理完毕", "3"}, {"正在处理", "2"}, {"已提交", "1"}}));
  // lossRecord writes "0", so the rating has to be put on the record before opening. The text "4"
  // must come out as the number 4.
  record->setStar("4");
  auto detail = open(record);
  ASSERT_TRUE(hasFooter(*detail));
  EXPECT_EQ(detail->evaluateView()->starNum(), 4);
  EXPECT_TRUE(detail->evaluateView()->sureBtn()->isHidden());
}

TEST_F(CardLossDetailTest, ARatingGoesWithStarsOnlyAndStaysOnTheReportForTheNextOpening) {
  auto record = FaultPairModel::modelWithDic(
      lossRecord(9001, "t", {{"处理完毕", "3"}, {"正在处理", "2"}, {"已提交", "1"}}));
  auto detail = open(record);
  auto footer = detail->evaluateView();
  ASSERT_TRUE(hasFooter(*detail));
  // No star is chosen yet, so the action ends in a box and no request goes out.
  footer->sureAction();
  EXPECT_EQ(lastBox(), CardLossDetailViewController::kNoStarText);
  EXPECT_TRUE(sent("repairStarSubmit").empty());
  platform::RunLoop::main().advance(3);

  // Refused: the alert, and the report keeps no rating.
  queue("repairStarSubmit", {{"code", "1"}});
  // A tap is played in two steps: the box is checked, then the footer is told through checkView.
  // Index 2 is the third star, so the rating is 3.
  footer->setStarNum(0);
  auto& third = *footer->stars()[2];
  third.setChecked(true);
  footer->checkView(third, true);
  footer->sureAction();
  settleAll();
  ASSERT_EQ(visibleOverlaysOfType<UIAlertView>().size(), 1u);
  EXPECT_EQ(visibleOverlaysOfType<UIAlertView>()[0]->message(),
            CardLossDetailViewController::kRateFailedText);
  platform::AlertOverlayView::resetForTesting();
  EXPECT_EQ(record->star(), "0");

  // The same choice again, now with no reply queued, so the default success answers. The refused
  // request still counts, which makes two in all and puts this one at index 1.
  footer->setStarNum(0);
  third.setChecked(true);
  footer->checkView(third, true);
  footer->sureAction();
  settle();
  ASSERT_EQ(sent("repairStarSubmit").size(), 2u);
  EXPECT_EQ(sent("repairStarSubmit")[1].bodyJSON(), (json{{"id", 9001}, {"star", "3"}}));
  EXPECT_EQ(lastBox(), CardLossDetailViewController::kRatedText);
  navigation->popToRootViewControllerAnimated(false);
  settleAll();

  // A new controller on the same record: the 3 can only have come from the record, since the first
  // screen is not used again.
  auto again = open(record);
  EXPECT_EQ(again->evaluateView()->starNum(), 3) << "the list's report keeps the rating";
  EXPECT_TRUE(again->evaluateView()->sureBtn()->isHidden());
}

TEST_F(CardLossDetailTest, ThePhotoOpensTheViewerOnTheReportsPicturesAtTheFirst) {
  const auto photo = server.url("/pictures/card.png");
  // The photo is given in two places: lossRecord puts it under "imgurl", and setImgUrls fills the
  // list of pictures.
  auto record = FaultPairModel::modelWithDic(lossRecord(5, "t", {{"已提交", "1"}}, photo));
  record->setImgUrls(std::vector<std::string>{photo});
  auto detail = open(record);
  ASSERT_EQ(detail->detailView()->photos().size(), 1u);
  EXPECT_TRUE(shows(FaultPairDetailView::kCaption));
  detail->detailView()->touchImageView(*detail->detailView()->photos()[0]);
  auto viewer = std::dynamic_pointer_cast<BigViewController>(detail->presentedViewController());
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->enterType(), 2);
  EXPECT_EQ(viewer->index(), 0);
  ASSERT_TRUE(viewer->model());
  EXPECT_EQ(viewer->model()->imageItems().size(), 1u);
}

}  // namespace card_loss_detail_test
