/*
 * Drives a pull-to-refresh header with simulated drags on a scroll view and checks its label,
 * state, insets and callbacks. A short pull springs back, while a long one starts a refresh on
 * release, and the scroll view's top inset then grows by the header's height until endRefreshing
 * is called. Each drag and each programmatic change is settled first, so the checks see resting
 * offsets. The last test needs no view and checks the wording of the update time against a fixed
 * clock.
 */
#include "platform/ui/PullToRefreshHeaderView.h"

#include <gtest/gtest.h>

#include <regex>

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "support/UIScrollViewTestApi.h"

namespace {

class PullToRefreshHeaderViewTest : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>();
    window->makeKeyAndVisible();
    scroll = UIView::make<UIScrollView>(CGRectMake(0, 64, 320, 400));
    scroll->setContentSize(CGSizeMake(320, 1000));
    window->addSubview(scroll);
    header = UIView::make<PullToRefreshHeaderView>();
    // This call also puts the header into the scroll view; the fixture never adds it as a subview
    // itself.
    header->setScrollView(scroll);
    header->setRefreshingBlock([this] { ++refreshes; });
  }

  // Pulls the content down by `finger` points and lets go.
  void pull(CGFloat finger) {
    UIScrollViewTestApi drag(*scroll);
    // The distance is split into two equal moves, so pull(60) drags by 30 and then by 30.
    drag.drag({0, finger / 2});
    drag.drag({0, finger / 2});
    // The label has to be read before the release, because letting go of a long pull already
    // changes it to the refreshing text.
    textWhileDragged = header->stateLabel()->text();
    drag.release();
    // Settling lets the spring back finish, so callers can compare offsets exactly.
    drag.settle();
  }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UIScrollView> scroll;
  std::shared_ptr<PullToRefreshHeaderView> header;
  int refreshes = 0;
  std::string textWhileDragged;
};

}  // namespace

TEST_F(PullToRefreshHeaderViewTest, ItSitsAboveTheContentSayingItCanBePulled) {
  EXPECT_EQ(header->superview(), scroll);
  // The header was made without a frame: its width of 320 comes from the scroll view, and y = -65
  // puts its bottom edge at the top of the content.
  EXPECT_EQ(header->frame(), CGRectMake(0, -65, 320, 65));
  EXPECT_EQ(header->stateLabel()->text(), "下拉可以刷新");
}

TEST_F(PullToRefreshHeaderViewTest, AShortPullSpringsBackWithoutRefreshing) {
  // 60 points is less than the header's height of 65, so the label keeps its first text for the
  // whole drag.
  pull(60);
  EXPECT_EQ(textWhileDragged, "下拉可以刷新");
  EXPECT_EQ(header->state(), PullToRefreshState::Idle);
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(PullToRefreshHeaderViewTest, ALongPullRefreshesUntilEndedAndStampsTheTime) {
  pull(400);
  EXPECT_EQ(textWhileDragged, "松开立即刷新");
  EXPECT_EQ(header->state(), PullToRefreshState::Refreshing);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(header->stateLabel()->text(), "正在刷新数据中...");
  // The larger inset is what lets the content rest at a negative offset; without it the scroll
  // view would spring back over the header.
  EXPECT_EQ(scroll->contentInset().top, PullToRefreshHeaderView::kHeight);
  EXPECT_EQ(scroll->contentOffset().y, -PullToRefreshHeaderView::kHeight) << "header kept in view";

  // Pulling again while refreshing starts nothing new.
  pull(400);
  EXPECT_EQ(refreshes, 1);

  // The clock moves on by 30 seconds so that the end of the refresh differs from its start, and
  // the stamp can be shown to be the end.
  platform::RunLoop::main().advance(30);
  const double endedAt = platform::RunLoop::main().now();
  header->endRefreshing();
  UIScrollViewTestApi(*scroll).settle();
  EXPECT_EQ(header->state(), PullToRefreshState::Idle);
  EXPECT_EQ(scroll->contentInset().top, 0);
  EXPECT_EQ(scroll->contentOffset().y, 0);
  EXPECT_EQ(header->lastUpdatedTime(), endedAt);
  // The clock time depends on the run loop's time, so only its shape is checked, while the word
  // for today is fixed.
  EXPECT_TRUE(std::regex_match(header->lastUpdateTimeLabel()->text(),
                               std::regex("最后更新：今天 [0-2][0-9]:[0-5][0-9]")))
      << header->lastUpdateTimeLabel()->text();
}

TEST_F(PullToRefreshHeaderViewTest, BeginRefreshingShowsTheHeaderAndRunsLiveTargetsOnly) {
  // The refresh starts from content scrolled down under an inset of its own, so the header must
  // both scroll into view and add to that inset.
  scroll->setContentInset({20, 0, 0, 0});
  scroll->setContentOffset({0, 100});
  auto receiver = std::make_shared<NSObject>();
  int targetRuns = 0, goneRuns = 0;
  header->addTarget(receiver, [&] { ++targetRuns; });
  {
    // This target dies at the end of the block, before the refresh starts, so its action must not
    // run; the receiver above stays alive and its action must.
    auto gone = std::make_shared<NSObject>();
    header->addTarget(gone, [&] { ++goneRuns; });
  }
  header->setTitle("加载中", PullToRefreshState::Refreshing);

  header->beginRefreshing();
  UIScrollViewTestApi(*scroll).settle();
  EXPECT_EQ(header->stateLabel()->text(), "加载中");
  EXPECT_EQ(scroll->contentInset().top, 20 + PullToRefreshHeaderView::kHeight);
  // The offset is minus the whole inset: 20 + 65 = 85, so the content rests at -85 with the header
  // fully in view.
  EXPECT_EQ(scroll->contentOffset().y, -(20 + PullToRefreshHeaderView::kHeight));
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(targetRuns, 1);
  EXPECT_EQ(goneRuns, 0);

  header->endRefreshing();
  UIScrollViewTestApi(*scroll).settle();
  // Ending takes off only the header's share, so the inset returns to 20, not 0, and the content's
  // resting place is -20.
  EXPECT_EQ(scroll->contentInset().top, 20);
  EXPECT_EQ(scroll->contentOffset().y, -20);
}

// Days and clock times are the default time zone's, which tests set.
TEST(PullToRefreshLastUpdateTextTest, SaysTodayOnlyForTheSameDayInTheDefaultTimeZone) {
  struct Case {
    const char* zone;
    double time;
    const char* text;
  };
  const double now = 1'463'740'200;  // 2016-05-20 10:30 UTC: 18:30 in Shanghai
  // The instant 1'463'675'400 appears under two zones: it is already the 20th in Shanghai and
  // still the 19th in New York, so only the first says today. Other days show month and day, and a
  // day in another year shows the year too.
  const Case cases[] = {
      {"Asia/Shanghai", 1'463'706'300, "今天 09:05"},  // 01:05 UTC
      {"Asia/Shanghai", 1'463'675'400, "今天 00:30"},  // 16:30 UTC the day before
      {"Asia/Shanghai", 1'463'673'540, "05-19 23:59"},
      {"Asia/Shanghai", 1'451'520'000, "2015-12-31 08:00"},
      {"America/New_York", 1'463'675'400, "05-19 12:30"},
      {"UTC", 1'451'520'000, "2015-12-31 00:00"},
  };
  for (const Case& c : cases) {
    // lastUpdateText takes no zone, so the default has to be set before each call.
    NSTimeZone::setDefaultTimeZoneForTesting(c.zone);
    EXPECT_EQ(PullToRefreshHeaderView::lastUpdateText(c.time, now), c.text) << c.zone;
  }
  NSTimeZone::setDefaultTimeZoneForTesting("");
}
