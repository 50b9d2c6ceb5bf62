// The segmented control: its tabs and lines, what a tap selects and
// reports, taps that end outside, and the look before and after a tap.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WindowTest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewAnimation.h"
#include "support/Snapshot.h"
#include "ui/TLSegment.h"
#include "ui/TLSegmentedControl.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIViewTLCategory.h"

namespace {

// Keeps each index in the order it was reported, so a second report of the same tab shows up as a
// second entry instead of being lost.
struct IndexRecorder : TLSegmentedControlDelegate {
  std::vector<std::int64_t> reported;
  void selectedSegmentAtIndex(std::int64_t index) override { reported.push_back(index); }
};

// Gives each title the subtitle "0", no third field and the same selected background picture. The
// titles are taken by value so that each can be moved into its item.
std::vector<TLSegmentedControl::Item> items(std::vector<std::string> titles) {
  std::vector<TLSegmentedControl::Item> list;
  for (auto& title : titles) {
    list.push_back({std::move(title), "0", nullptr, UIImage::imageNamed("segement_tab_h.png")});
  }
  return list;
}

// A missing colour counts as different, so the expectation fails instead of dereferencing null.
bool sameColour(const std::shared_ptr<UIColor>& colour, const char* hex) {
  return colour && colour->isEqual(*colorWithHex(hex));
}

class SegmentedControl : public WindowTest {
 protected:
  void SetUp() override {
    // The base set-up must run first, because it makes the window that the control is added to
    // below.
    WindowTest::SetUp();
    // Three items over 300 points give tabs 100 wide, the value of w_. The control starts at y 35
    // in the window, but touches and expected frames use its own coordinates, so 35 doesn't appear
    // in them.
    control_ = TLSegmentedControl::initWithFrame(CGRectMake(0, 35, 300, 50),
                                                 items({"上午", "下午", "晚间"}));
    control_->setBackgroundColor(UIColor::whiteColor());
    control_->setDelegate(recorder_);
    window_->addSubview(control_);
  }
  void TearDown() override {
    // Recording is static state shared by all tests. Switching it off here, not at the end of the
    // test that turns it on, also covers a test that stops early on a failed assertion.
    UIViewAnimation::setRecordingForTesting(false);
    WindowTest::TearDown();
  }

  // A touch from `from` to `to`, in the control's coordinates.
  void touch(CGPoint from, CGPoint to) { WindowTest::touch(*control_, from, to); }

  // Which tabs show as selected, by every sign of it.
  void expectSelected(std::size_t selected) {
    // Checks every tab, not just the selected one, so a tab that keeps its old look after the
    // selection moves away is caught as well.
    const auto& tabs = control_->segments();
    for (std::size_t k = 0; k < tabs.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "tab " << k);
      const bool on = k == selected;
      EXPECT_TRUE(
          sameColour(tabs[k]->titleLabel()->textColor(),
                     on ? TLSegmentedControl::kSelectedColor : TLSegmentedControl::kNormalColor));
      // The two backgrounds must be opposites: the selected tab shows selectedBgView and hides
      // bgView, and the other tabs do the reverse.
      EXPECT_EQ(tabs[k]->selectedBgView()->isHidden(), !on);
      EXPECT_EQ(tabs[k]->bgView()->isHidden(), on);
    }
    EXPECT_EQ(control_->selectedIndex(), static_cast<std::int64_t>(selected));
  }

  const CGFloat w_ = 100;
  std::shared_ptr<TLSegmentedControl> control_;
  std::shared_ptr<IndexRecorder> recorder_ = std::make_shared<IndexRecorder>();
};

}  // namespace

TEST_F(SegmentedControl, ANewControlShowsTabZeroWithItsLinesAndReportsNothing) {
  ASSERT_EQ(control_->segments().size(), 3u);
  expectSelected(0);
  EXPECT_TRUE(recorder_->reported.empty());
  EXPECT_EQ(control_->subviews().front(), control_->selectedView());
  // The indicator is inset by 1 point on each side of its tab: 100 - 2 = 98 wide and 50 - 2 = 48
  // high.
  EXPECT_EQ(control_->selectedView()->frame(), CGRectMake(1, 1, w_ - 2, 48));

  std::vector<CGRect> lines;
  for (const auto& v : control_->subviews()) {
    // A subview that is neither the indicator nor a tab is taken for a line, so adding another
    // kind of subview to the control would fail this test.
    if (v != control_->selectedView() && !std::dynamic_pointer_cast<TLSegment>(v)) {
      EXPECT_TRUE(sameColour(v->backgroundColor(), TLSegmentedControl::kLineColor));
      lines.push_back(v->frame());
    }
  }
  // At fixed height whatever the control's, none after the last tab; then
  // the bottom line.
  const std::vector<CGRect> expected{CGRectMake(w_ - 0.5, 14.5, 0.5, 15),
                                     CGRectMake(2 * w_ - 0.5, 14.5, 0.5, 15),
                                     CGRectMake(0, 49.5, 300, 0.5)};
  // The comparison includes subview order. With w_ = 100 the separators start at 99.5 and 199.5,
  // ending exactly on the tab boundaries, and the bottom line fills 49.5 to 50.
  EXPECT_EQ(lines, expected);
}

TEST_F(SegmentedControl, TheUnseenSubtitleMovesTheTitleLeftByHalfItsWidth) {
  auto plain = TLSegmentedControl::initWithFrame(CGRectMake(0, 0, 300, 50),
                                                 {{"上午", "", nullptr, nullptr}});
  const auto& withBadge = control_->segments()[0];
  const auto& without = plain->segments()[0];
  // The width is measured with the label's own font, so the expected shift follows a change of
  // font.
  const CGFloat zero = platform::sizeOfText("0", *withBadge->subTitleLabel()->font()).width;
  // With a zero width, the shifted and unshifted positions would be equal and the checks below
  // would prove nothing.
  ASSERT_GT(zero, 0);
  EXPECT_EQ(width(*withBadge->subTitleLabel()), zero);
  // A lone tab takes the full 300 points, so a title with an empty subtitle is centred at 150.
  EXPECT_EQ(without->titleLabel()->center().x, 150);
  EXPECT_EQ(withBadge->titleLabel()->center().x, w_ / 2 - zero / 2);
  EXPECT_EQ(withBadge->titleLabel()->center().y, 25);
  // The subtitle label is in no view, yet its width still counts in placing the title.
  EXPECT_FALSE(withBadge->subTitleLabel()->superview());
  // The selected background sits 2 points left of the tab's centre.
  EXPECT_EQ(withBadge->selectedBgView()->frame(), CGRectMake(-2, 0, w_, 50));
}

TEST_F(SegmentedControl, ATapSelectsTheTabUnderItSlidesTheIndicatorAndReportsEveryTime) {
  // Must come before the touch, since the slide starts while the touch is handled.
  UIViewAnimation::setRecordingForTesting(true);
  touch({1.5 * w_, 25}, {1.5 * w_, 25});
  expectSelected(1);
  EXPECT_EQ(recorder_->reported, (std::vector<std::int64_t>{1}));
  // No time has passed on the run loop, yet the frame already reads its end value: 100 + 1 = 101.
  EXPECT_EQ(control_->selectedView()->frame(), CGRectMake(w_ + 1, 1, w_ - 2, 48));
  bool slid = false;
  for (const auto& change : UIViewAnimation::recordedForTesting()) {
    // Changes recorded for other views are skipped. The flag is needed because the loop would pass
    // without checking anything if the indicator had no recorded change.
    if (change.view.lock() != control_->selectedView()) continue;
    slid = true;
    EXPECT_EQ(change.duration, TLSegmentedControl::kIndicatorDuration);
  }
  EXPECT_TRUE(slid);

  // A drag from x 120 to x 180 stays within tab 1 (100 to 200), so it counts as a tap. The tab is
  // already selected and is still reported again.
  touch({1.2 * w_, 10}, {1.8 * w_, 40});
  EXPECT_EQ(recorder_->reported, (std::vector<std::int64_t>{1, 1}));
  touch({2.5 * w_, 25}, {2.5 * w_, 25});
  expectSelected(2);
  EXPECT_EQ(recorder_->reported, (std::vector<std::int64_t>{1, 1, 2}));
}

TEST_F(SegmentedControl, ATapEndingOutsideTheControlChangesAndReportsNothing) {
  // One end beyond each edge: right (305 > 300), above (-4), below (60 > 50) and left (-105). The
  // ends above and below lie at x 150, over tab 1, so a control that looked at x alone would
  // wrongly select it.
  const CGPoint ends[] = {{305, 25}, {1.5 * w_, -4}, {1.5 * w_, 60}, {-w_ - 5, 25}};
  for (const CGPoint end : ends) {
    SCOPED_TRACE(testing::Message() << end.x << ", " << end.y);
    touch({0.5 * w_, 25}, end);
    expectSelected(0);
    EXPECT_EQ(control_->selectedView()->frame().origin.x, 1);
  }
  // The touches begin on tab 0, which is already selected, so the look alone couldn't tell a tap
  // on it from no tap. The empty list can.
  EXPECT_TRUE(recorder_->reported.empty());
}

TEST_F(SegmentedControl, SelectionByCodeNeitherSlidesNorReports) {
  control_->updateSegmentByIndex(2);
  expectSelected(2);
  // The tabs change their look, but the indicator stays at tab 0's place.
  EXPECT_EQ(control_->selectedView()->frame().origin.x, 1);
  control_->setSelectedIndex(1);
  EXPECT_EQ(control_->selectedIndex(), 1);
  // Setting the index changes the stored number and leaves the tabs alone: tab 2 still looks
  // selected while the index says 1. That is why expectSelected isn't used here.
  EXPECT_TRUE(control_->segments()[2]->bgView()->isHidden());
  EXPECT_TRUE(recorder_->reported.empty());
}

TEST_F(SegmentedControl, NewNamesGoToTheFirstTabsAndSurplusNamesAreIgnored) {
  touch({2.5 * w_, 25}, {2.5 * w_, 25});
  // One name for three tabs: the first is replaced, the other two keep theirs, and the selection
  // made by the tap stays on tab 2.
  control_->updateItemArrayName({{"早", "", nullptr, nullptr}});
  EXPECT_EQ(control_->segments()[0]->titleLabel()->text(), "早");
  EXPECT_EQ(control_->segments()[1]->titleLabel()->text(), "下午");
  // The new item has an empty subtitle, so the title returns to the tab's centre, 50, from its
  // shifted place.
  EXPECT_EQ(control_->segments()[0]->titleLabel()->center().x, w_ / 2);
  expectSelected(2);

  control_->updateItemArrayName(items({"一", "二", "三", "四", "五"}));
  ASSERT_EQ(control_->segments().size(), 3u);
  EXPECT_EQ(control_->segments()[2]->titleLabel()->text(), "三");
  expectSelected(2);
}

TEST_F(SegmentedControl, AControlWithoutItemsHasNoTabsAndIgnoresTaps) {
  // The fixture's control has the same frame, so it is taken out of the window before the empty
  // one goes in.
  control_->removeFromSuperview();
  control_ = TLSegmentedControl::initWithFrame(CGRectMake(0, 35, 300, 50), {});
  control_->setDelegate(recorder_);
  window_->addSubview(control_);
  EXPECT_TRUE(control_->segments().empty());
  touch({150, 25}, {150, 25});
  // New names don't create tabs, so with none there the call changes nothing and the index stays
  // 0.
  control_->updateItemArrayName(items({"上午"}));
  EXPECT_TRUE(recorder_->reported.empty());
  EXPECT_EQ(control_->selectedIndex(), 0);
}

TEST_F(SegmentedControl, SnapshotsBeforeAndAfterATap) {
  auto before = platform::viewMatchesSnapshot(*control_, "segmented_before_tap");
  EXPECT_TRUE(before.matched) << before.message;
  touch({2.5 * w_, 25}, {2.5 * w_, 25});
  // Moves the main run loop on by the length of the slide, so that the picture shows the indicator
  // at rest under tab 2 and not on its way.
  platform::RunLoop::main().advance(TLSegmentedControl::kIndicatorDuration);
  auto after = platform::viewMatchesSnapshot(*control_, "segmented_after_tap");
  EXPECT_TRUE(after.matched) << after.message;
}
