// The goods row: the flash-sale countdown on the manual clock, counted on
// the server's clock from the page's arrival; the grab button's one live
// title; the cart's count; the sold-out stamp of the draw pass.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ordering/LikeCummodityDefaultManager.h"
#include "ordering/ShopItemModels.h"
#include "ordering/shop/CustomFruitListCell.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "support/CustomFruitListCellTestApi.h"
#include "ui/UIColorQorvCategory.h"

namespace goods_cell_test {

using nlohmann::json;
using platform::RunLoop;

// The server's time in the page.
constexpr double kServerTime = 1'800'000'000;

// The pattern stops at whole seconds, so any fraction of `seconds` is lost in the text.
std::string timeText(double seconds) {
  return NSDateFormatter("yyyy-MM-dd HH:mm:ss")
      .stringFromDate(NSDate::dateWithTimeIntervalSince1970(seconds));
}

// A flash sale from `start` to `end` seconds after the server's time, on a
// page that arrived now.
std::shared_ptr<CommodityModel> flashSale(double start, double end, int cap = 2) {
  // The start, the end and the server's time all pass through timeText, so the gaps between them
  // do not depend on the time zone: `start` 10 gives a startTime text ten seconds after the
  // currentTime text. Prices, id and cap go in as text, isStockout as a number.
  auto item = CommodityModel::modelWithDic(json{{"id", "106"},
                                                {"name", "智利车厘子"},
                                                {"schprice", "2990"},
                                                {"origPrice", "3990"},
                                                {"isStockout", 1},
                                                {"activityType", "lm_sale"},
                                                {"personGoodsNum", std::to_string(cap)},
                                                {"startTime", timeText(kServerTime + start)},
                                                {"endTime", timeText(kServerTime + end)}});
  item->setCurrentTime(ShopReplyValue(json(timeText(kServerTime))));
  // The arrival is stamped when the item is built, not when the row is configured. Clock time that
  // passes in between therefore counts as elapsed, which the 30 s wait further down relies on.
  item->setLoadedAt(RunLoop::main().now());
  return item;
}

// Keeps the id of each item handed over, in call order. A call without an item is recorded as 0,
// so it still shows up in the count.
struct Recorder : CustomFruitListCellDelegate {
  void addCartDelegateActionForCommodity(const std::shared_ptr<CommodityModel>& item, UIButton&,
                                         UILabel&, UIButton&) override {
    added.push_back(item ? item->ID() : 0);
  }
  std::vector<std::int64_t> added;
};

bool sameColour(const std::shared_ptr<UIColor>& colour, const char* hex) {
  return colour && colour->isEqual(*colorWithHex(hex));
}

class GoodsCellTest : public testing::Test {
 protected:
  // gtest builds a new fixture for each test, so a row and its countdown are not shared between
  // tests. The run loop's main clock is shared, which is why the tests work with offsets from its
  // present time.
  std::shared_ptr<CustomFruitListCell> cell =
      UIView::make<CustomFruitListCell>(UITableViewCellStyle::Default, "Cell0");
  std::string countdown() const { return cell->lab_countDown()->text(); }
  std::string grab() const { return cell->robCommodity()->currentTitle(); }
};

TEST_F(GoodsCellTest, CountdownsByCase) {
  struct Case {
    const char* name;
    double start, end;
    std::string atConfiguration, afterFirstTick, grabAfterFirstTick;
    const char* ground;
  };
  // 90061 s is 86400 + 3600 + 60 + 1; the text drops the whole day and shows 01:01:01. With a
  // start of 0 the sale is already open, so the 3600 s to its end are shown. With both times past
  // there is nothing left to count and the closing texts appear.
  const std::vector<Case> cases = {
      {"a day, an hour, a minute and a second ahead", 90061, 100000, "00:00:00", "01:01:01",
       CustomFruitListCell::kBeforeStart, "#A3CECF"},
      {"starting at the server's time", 0, 3600, "00:00:00", "01:00:00", CustomFruitListCell::kGrab,
       "#F1BF37"},
      {"started and ended before the page", -7200, -3600, "00:00:00",
       CustomFruitListCell::kSaleOver, CustomFruitListCell::kSoldOut, "#8AC0BF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One row takes all the cases in turn, so the "00:00:00" expected next also shows that the
    // previous case's text, such as 01:01:01, was replaced on configuration.
    cell->setModel(flashSale(c.start, c.end));
    EXPECT_EQ(countdown(), c.atConfiguration);
    // Advancing by 0 leaves the time as it is but lets the first tick run. Before it the label
    // still holds its starting text.
    RunLoop::main().advance(0);
    EXPECT_EQ(countdown(), c.afterFirstTick);
    EXPECT_EQ(grab(), c.grabAfterFirstTick);
    EXPECT_TRUE(sameColour(cell->lab_countDown()->backgroundColor(), c.ground));
  }
  // 25 hours are 90000 s; less one day of 86400 that leaves 3600, so the hours wrap at 24.
  EXPECT_EQ(CustomFruitListCell::countdownText(25 * 3600), "01:00:00");
}

TEST_F(GoodsCellTest, ASaleOpensAndEndsOnTheServersClockAndAReconfigurationNeverJumpsBack) {
  // The same item serves the whole first half, so its arrival stays fixed while the clock moves on
  // 3, then 7, then 10 seconds.
  const auto item = flashSale(10, 20);
  cell->setModel(item);
  RunLoop::main().advance(0);
  EXPECT_EQ(countdown(), "00:00:10");
  RunLoop::main().advance(3);
  EXPECT_EQ(countdown(), "00:00:07");
  // A reload of the list configures the row again: it goes on from now.
  cell->setModel(item);
  // Three seconds have passed since the arrival, so 10 - 3 = 7 must appear. A countdown restarted
  // from the page's server time would show 10 again.
  RunLoop::main().advance(0);
  EXPECT_EQ(countdown(), "00:00:07");
  // 3 + 7 reaches the start at 10 s. The row now counts to the end, and 20 - 10 leaves 10 s.
  RunLoop::main().advance(7);
  EXPECT_EQ(grab(), CustomFruitListCell::kGrab);
  EXPECT_EQ(countdown(), "00:00:10") << "the end counts from the start";
  // At 20 s the end is reached: the title changes and the countdown stops itself, with no new
  // configuration needed.
  RunLoop::main().advance(10);
  EXPECT_EQ(grab(), CustomFruitListCell::kSoldOut);
  EXPECT_FALSE(CustomFruitListCellTestApi(*cell).isCounting());

  // Configured 30 s after the page came, a long wait shows 30 s less.
  const auto later = flashSale(3600, 7200);
  // The item was stamped just before this wait, so 3600 - 30 = 3570 s remain, which is 59 minutes
  // and 30 seconds.
  RunLoop::main().advance(30);
  cell->setModel(later);
  RunLoop::main().advance(0);
  EXPECT_EQ(countdown(), "00:59:30");
}

TEST_F(GoodsCellTest, WithoutTheServersTimeTheDeviceClockCounts) {
  // This item gets neither a current time nor an arrival, so its times are built from the run
  // loop's own clock. 65 s ahead must read as one minute and five seconds.
  const double now = RunLoop::main().now();
  const auto item = CommodityModel::modelWithDic(json{{"id", 7},
                                                      {"isStockout", 1},
                                                      {"activityType", "lm_sale"},
                                                      {"startTime", timeText(now + 65)},
                                                      {"endTime", timeText(now + 3600)}});
  cell->setModel(item);
  RunLoop::main().advance(0);
  EXPECT_EQ(countdown(), "00:01:05");
}

TEST_F(GoodsCellTest, TheGrabButtonActsOnlyWhileItReadsGrab) {
  auto delegate = std::make_shared<Recorder>();
  cell->setDelegate(delegate);
  cell->setModel(flashSale(5, 10));
  RunLoop::main().advance(0);
  // The action is sent straight to the button, without a hit test, so what stops it here is the
  // row's own state and not a covered or missed touch.
  cell->robCommodity()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_TRUE(delegate->added.empty()) << "马上开抢 does nothing";
  // Five seconds bring the clock to the start. The next tap goes through, and the id given as the
  // text "106" arrives as the number 106.
  RunLoop::main().advance(5);
  cell->robCommodity()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_EQ(delegate->added, std::vector<std::int64_t>{106});
  // Now the end at 10 s is reached. The count must stay at one, the tap made while the sale was
  // open.
  RunLoop::main().advance(5);
  cell->robCommodity()->sendActionsForControlEvents(UIControlEvents::TouchUpInside);
  EXPECT_EQ(delegate->added.size(), 1u) << "已抢完 does nothing";
}

TEST_F(GoodsCellTest, AStoppedOrGoneCountdownChangesNothing) {
  cell->setModel(flashSale(100, 200));
  RunLoop::main().advance(0);
  // Without a running countdown at this point, the stop checked next would prove nothing.
  ASSERT_TRUE(CustomFruitListCellTestApi(*cell).isCounting());
  // Configured as an ordinary item, the old countdown stops.
  cell->setModel(CommodityModel::modelWithDic(json{{"id", 1}, {"isStockout", 1}}));
  EXPECT_FALSE(CustomFruitListCellTestApi(*cell).isCounting());
  // An old tick still alive would write 100 - 5 = 95 s here, that is 00:01:35.
  RunLoop::main().advance(5);
  EXPECT_EQ(countdown(), "00:00:00");

  cell->setModel(flashSale(100, 200));
  std::weak_ptr<CustomFruitListCell> weak = cell;
  // The row goes while its first tick has not yet run, since the clock was not advanced after the
  // configuration. The last advance then runs past that tick with no row left, and must do so
  // without a crash.
  cell.reset();
  EXPECT_TRUE(weak.expired()) << "the timer holds the row weakly";
  RunLoop::main().advance(5);
}

TEST_F(GoodsCellTest, TheRowShowsTheCartsCountAndTheDrawPassStampsSoldOutGoods) {
  const auto cart = LikeCummodityDefaultManager::defaultManager();
  const auto listed = [] {
    return CommodityModel::modelWithDic(
        json{{"id", 101}, {"isStockout", 1}, {"schprice", "990"}, {"origPrice", "1250"}});
  };
  // Each call of `listed` makes a new object with the same id, so the cart has to match by id to
  // reach a count of 3.
  for (int i = 0; i < 3; ++i) cart->addCommodity(listed());
  const auto fresh = listed();
  cell->setModel(fresh);
  // `fresh` itself was not added to the cart. The row must swap it for the cart's object of the
  // same id, or its count would not be the shared one.
  EXPECT_EQ(cell->model(), cart->lineWithID(101)) << "the row hands on the cart's line";
  EXPECT_FALSE(cell->addNumberLabel()->isHidden());
  EXPECT_EQ(cell->addNumberLabel()->text(), "3");
  EXPECT_FALSE(cell->deleteCarButton()->isHidden());

  // The cart is one shared object, so it is emptied before the next part.
  cart->clearAll();
  // Despite the name, isStockout 0 is the sold-out value; the goods on sale in these tests carry
  // 1.
  cell->setModel(CommodityModel::modelWithDic(json{{"id", 201}, {"isStockout", 0}}));
  auto context = CGContext::makeBitmap(400, 430);
  cell->layoutIfNeeded();
  // The buttons are checked after a draw, run here by hand on a bitmap, because the sold-out state
  // is applied in drawRect.
  cell->drawRect(*context, cell->bounds());
  EXPECT_TRUE(cell->addCartButton()->isHidden());
  EXPECT_TRUE(cell->deleteCarButton()->isHidden());
  EXPECT_TRUE(cell->robCommodity()->isHidden());
}

}  // namespace goods_cell_test
