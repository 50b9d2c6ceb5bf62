// Scroll views: the offset as the bounds origin, dragging, momentum on the
// manual clock, bouncing, paging, animated offsets and observers.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "support/UIScrollViewTestApi.h"

using platform::RunLoop;

namespace {

// Notes what the scroll view tells it; a run of didScroll calls is one entry.
struct RecordingDelegate : UIScrollViewDelegate {
  // Folds an unbroken run of didScroll into one entry, since the number of calls depends on how
  // the clock is stepped. A didScroll after some other entry starts a new one: drag, release and
  // momentum give two didScroll entries, not one.
  void note(const std::string& what) {
    if (what == "didScroll" && !log.empty() && log.back() == what) return;
    log.push_back(what);
  }
  void scrollViewDidScroll(UIScrollView&) override {
    ++scrolls;
    note("didScroll");
  }
  void scrollViewWillBeginDragging(UIScrollView&) override { note("willBeginDragging"); }
  // The target is passed by reference, so writing to it changes where the momentum ends. With
  // retarget empty the scroll view's own choice stands.
  void scrollViewWillEndDragging(UIScrollView&, CGPoint velocity, CGPoint& target) override {
    note("willEndDragging");
    releaseVelocity = velocity;
    if (retarget) target = *retarget;
  }
  void scrollViewDidEndDragging(UIScrollView& s, bool decelerate) override {
    note(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    // Reads the state from inside the callback, to show that the drag is already over when the
    // delegate hears of it.
    draggingAtEnd = s.isDragging();
  }
  void scrollViewWillBeginDecelerating(UIScrollView& s) override {
    note("willBeginDecelerating");
    // Checked inside the call, because a flag cleared just after it would look right to a test
    // that reads it later.
    EXPECT_FALSE(s.isDragging());
  }
  void scrollViewDidEndDecelerating(UIScrollView& s) override {
    note("didEndDecelerating");
    EXPECT_FALSE(s.isDecelerating());
  }
  void scrollViewDidEndScrollingAnimation(UIScrollView&) override {
    note("didEndScrollingAnimation");
  }

  std::vector<std::string> log;
  int scrolls = 0;
  CGPoint releaseVelocity;
  // Starts as true, so a test expecting false also fails when the callback never comes.
  bool draggingAtEnd = true;
  std::optional<CGPoint> retarget;
};

class ScrollViewTest : public testing::Test {
 protected:
  // A view 480 high over content 2000 high gives offsets from 0 to 2000 - 480 = 1520. The tests
  // take their edges from these numbers.
  void SetUp() override {
    scroll = UIView::make<UIScrollView>(CGRectMake(0, 0, 320, 480));
    scroll->setContentSize({320, 2000});
    delegate = std::make_shared<RecordingDelegate>();
    scroll->setDelegate(delegate);
    finger = std::make_unique<UIScrollViewTestApi>(*scroll);
  }

  // Declared before finger, which is built on it, so that it is destroyed after finger.
  std::shared_ptr<UIScrollView> scroll;
  // A finger on `scroll`, without touches.
  std::unique_ptr<UIScrollViewTestApi> finger;
  std::shared_ptr<RecordingDelegate> delegate;
};

}  // namespace

TEST_F(ScrollViewTest, OffsetIsTheBoundsOriginSoSubviewsMove) {
  auto root = UIView::make<UIView>(CGRectMake(0, 0, 320, 480));
  root->addSubview(scroll);
  auto child = UIView::make<UIView>(CGRectMake(0, 600, 320, 50));
  scroll->addSubview(child);
  scroll->setContentOffset({0, 550});
  EXPECT_EQ(scroll->bounds().origin, CGPointMake(0, 550));
  EXPECT_EQ(child->frame().origin.y, 600);  // frames stay in content coordinates
  // The child's top is at 600 in the content, and with the offset at 550 it shows at 600 - 550 =
  // 50 in the root.
  EXPECT_EQ(child->convertPointToView({10, 0}, root), CGPointMake(10, 50));
  // Hit testing takes the offset into account too: 70 in the root is 620 in the content, inside
  // the child's 600 to 650.
  EXPECT_EQ(root->hitTest({10, 70}, nullptr), child);
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"didScroll"}));
}

// A pull-down band holds the offset above the content with an inset; when
// the load is done the inset goes and the offset at rest follows it back.
TEST_F(ScrollViewTest, ASmallerInsetBringsAnOffsetAtRestBackIntoRange) {
  // A top inset of 70 lowers the smallest offset to -70, so the next line rests exactly on the
  // edge. Without the inset the edge is 0 again.
  scroll->setContentInset({70, 0, 0, 0});
  scroll->setContentOffset({0, -70});
  scroll->setContentInset({});
  EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 0));

  scroll->setContentOffset({0, 100});
  scroll->setContentInset({0, 0, 40, 0});
  EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 100)) << "an offset in range stays";
  // The largest offset is 2000 - 480 + 40 = 1560. Taking the inset away leaves 1520, and the
  // offset must come back by those 40 points.
  scroll->setContentOffset({0, 1560});  // the bottom of the content and its inset
  scroll->setContentInset({});
  EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 1520));

  // Held by the user, the offset stays where the finger put it.
  scroll->setContentInset({70, 0, 0, 0});
  scroll->setContentOffset({0, -70});
  // drag() leaves the finger down, so the offset is not at rest when the inset goes and must not
  // be pulled to 0.
  finger->drag({0, 10});
  scroll->setContentInset({});
  EXPECT_LT(scroll->contentOffset().y, 0);
}

// A list reloaded shorter (a second page dropped) must not leave the offset
// past its new end, where nothing shows.
TEST_F(ScrollViewTest, AShorterContentBringsAnOffsetAtRestBackIntoRange) {
  struct Case {
    CGFloat offset;
    CGSize size;
    UIEdgeInsets inset;
    CGFloat expected;
  };
  // The largest offset is the content height plus the bottom inset less 480: 1390 - 480 = 910, or
  // 960 with an inset of 50. For a height of 100 that would be negative, so the offset goes to the
  // top edge instead.
  const Case cases[] = {
      {1462, {320, 1390}, {}, 910},             // the new end
      {1462, {320, 1390}, {0, 0, 50, 0}, 960},  // the end of its bottom inset
      {1462, {320, 100}, {}, 0},                // shorter than the view: the top
      {-64, {320, 100}, {64, 0, 0, 0}, -64},    // a top inset is in range
      {400, {320, 1390}, {}, 400},              // in range: stays
  };
  for (const auto& c : cases) {
    // Goes back to the long content first, so that the start offset is in range and the later size
    // change is the one step that can move it.
    scroll->setContentSize({320, 2000});
    scroll->setContentInset(c.inset);
    scroll->setContentOffset({0, c.offset});
    scroll->setContentSize(c.size);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, c.expected))
        << c.offset << " " << c.size.height;
  }

  // A finger on the content keeps it; letting go springs back to the end.
  scroll->setContentInset({});
  scroll->setContentSize({320, 2000});
  scroll->setContentOffset({0, 1462});
  // A drag by nothing puts the finger down without moving the content, which is enough to hold the
  // offset.
  finger->drag({0, 0});
  scroll->setContentSize({320, 1390});
  EXPECT_EQ(scroll->contentOffset().y, 1462);
  // Lets go without velocity. The offset of 1462 lies past the new end at 910, so settling has to
  // carry it back there.
  finger->release();
  finger->settle();
  EXPECT_EQ(scroll->contentOffset().y, 910);
}

TEST_F(ScrollViewTest, DragAndReleaseWithMomentumReportInThePhonesOrder) {
  // A finger moving up has a negative y and raises the offset. The two drags of 50 add up to 100,
  // with nothing lost to a pan threshold as with real touches.
  finger->drag({0, -50});
  EXPECT_TRUE(scroll->isTracking());
  EXPECT_TRUE(scroll->isDragging());
  finger->drag({0, -50});
  EXPECT_EQ(scroll->contentOffset().y, 100);

  finger->release({0, -1000});
  EXPECT_FALSE(scroll->isTracking());
  EXPECT_FALSE(scroll->isDragging());
  EXPECT_FALSE(delegate->draggingAtEnd);
  EXPECT_TRUE(scroll->isDecelerating());
  // The finger's velocity changes sign on its way to the delegate: a finger going up at 1000 moves
  // the offset by +1000.
  EXPECT_EQ(delegate->releaseVelocity, CGPointMake(0, 1000));  // the content's velocity
  EXPECT_FALSE(RunLoop::main().isQuiescent());

  // Half a second is short of the end. The later check that settling goes beyond midway proves
  // that momentum was still running.
  RunLoop::main().advance(0.5);
  const CGFloat midway = scroll->contentOffset().y;
  EXPECT_GT(midway, 100);
  finger->settle();
  EXPECT_FALSE(scroll->isDecelerating());
  EXPECT_GT(scroll->contentOffset().y, midway);
  EXPECT_LE(scroll->contentOffset().y, 2000 - 480);
  EXPECT_TRUE(RunLoop::main().isQuiescent());
  // didScroll stands here twice, once for the drag and once for the momentum, each a folded run of
  // calls.
  EXPECT_EQ(delegate->log,
            (std::vector<std::string>{"willBeginDragging", "didScroll", "willEndDragging",
                                      "didEndDragging(decelerate)", "willBeginDecelerating",
                                      "didScroll", "didEndDecelerating"}));
}

TEST_F(ScrollViewTest, ReleaseWithoutMomentumStopsWhereTheFingerLeft) {
  finger->drag({0, -120});
  finger->release();
  EXPECT_FALSE(scroll->isDecelerating());
  EXPECT_EQ(scroll->contentOffset().y, 120);
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"willBeginDragging", "didScroll",
                                                     "willEndDragging", "didEndDragging"}));
  // Gives a late movement time to show itself; the offset must still be 120 afterwards.
  RunLoop::main().advance(5);
  EXPECT_EQ(scroll->contentOffset().y, 120);
}

TEST_F(ScrollViewTest, PullingPastAnEdgeRubberBandsAndBouncesBack) {
  struct Case {
    const char* what;
    bool bounces;
    CGFloat start;
    CGFloat drag;      // finger movement, down is positive
    CGFloat velocity;  // finger velocity at release
    CGFloat rest;
    CGFloat topInset = 0;
  };
  const CGFloat bottom = 2000 - 480;
  // The flings start 100 above the bottom and drag by 10, which stays in range at 1430, so there
  // it is the momentum that reaches the edge. The other cases pass the edge during the drag
  // itself.
  const Case cases[] = {
      {"pull down at the top", true, 0, 100, 0, 0},
      {"push up at the bottom", true, bottom, -100, 0, bottom},
      {"fling into the bottom", true, bottom - 100, -10, -3000, bottom},
      {"no bouncing at the top", false, 0, 100, 0, 0},
      {"no bouncing, fling into the bottom", false, bottom - 100, -10, -3000, bottom},
      {"the top of an inset is the edge", true, -64, 100, 0, -64, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scroll->setBounces(c.bounces);
    // Set before the offset, because the start at -64 is an edge only while the inset of 64 is in
    // place.
    scroll->setContentInset({c.topInset, 0, 0, 0});
    scroll->setContentOffset({0, c.start});
    finger->drag({0, c.drag});
    // Where the offset would be if it followed the finger exactly: a pull of 100 down from 0 wants
    // -100.
    const CGFloat wanted = c.start - c.drag;
    const CGFloat pulled = scroll->contentOffset().y;
    if (wanted < -c.topInset || wanted > bottom) {
      if (c.bounces) {
        // Follows the finger past the edge, but less than the finger moved.
        EXPECT_NE(pulled, c.start);
        EXPECT_LT(std::abs(pulled - c.start), std::abs(c.drag));
      } else {
        // Without bouncing the offset stops dead at the edge, and these drags start on it, so
        // nothing may move.
        EXPECT_EQ(pulled, c.start);
      }
    }
    finger->release({0, c.velocity});
    bool overshot = false;
    // Steps frame by frame to look at offsets along the way, which settling in one go would hide.
    // The limit of 600 steps, ten seconds, keeps a scroll that never ends from hanging the test.
    for (int i = 0; i < 600 && scroll->isDecelerating(); ++i) {
      RunLoop::main().advance(1.0 / 60);
      const CGFloat y = scroll->contentOffset().y;
      overshot = overshot || y < -c.topInset || y > bottom;
    }
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(scroll->contentOffset().y, c.rest);
    if (!c.bounces) {
      EXPECT_FALSE(overshot);
    }
  }
}

TEST_F(ScrollViewTest, PagingRestsOnAPage) {
  // Pages are as wide as the view, so 500 points of content make five pages that rest at 0, 100,
  // 200, 300 and 400.
  scroll->setFrame(CGRectMake(0, 0, 100, 100));
  scroll->setContentSize({500, 100});
  scroll->setPagingEnabled(true);
  struct Case {
    const char* what;
    CGFloat start, drag, velocity, rest;
  };
  // Without velocity the nearest page wins: 40 falls back to 0 and 60 goes on to 100. With a flick
  // the direction decides, so 220 goes on to 300, and from 130 even a speed of 5000 gets no
  // further than 200.
  const Case cases[] = {
      {"less than half way falls back", 0, -40, 0, 0},
      {"more than half way turns", 0, -60, 0, 100},
      {"a flick turns a short drag", 200, -20, -300, 300},
      {"a flick back", 200, 20, 300, 100},
      {"a hard flick turns one page only", 100, -30, -5000, 200},
      {"nothing past the last page", 400, -60, -300, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scroll->setContentOffset({c.start, 0});
    // The log lives across the cases, and an entry left from the previous one would satisfy the
    // check on the last entry below.
    delegate->log.clear();
    finger->drag({c.drag, 0});
    finger->release({c.velocity, 0});
    finger->settle();
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(c.rest, 0));
    // Moving to the page counts as deceleration even when the finger was lifted without any
    // velocity.
    EXPECT_EQ(delegate->log.back(), "didEndDecelerating");
  }
}

TEST_F(ScrollViewTest, TheDelegateCanChooseWhereMomentumEnds) {
  // Copied over the proposed target at release, so the scroll has to end at 300 whatever the
  // velocity alone would have given.
  delegate->retarget = CGPointMake(0, 300);
  finger->drag({0, -20});
  finger->release({0, -2000});
  finger->settle();
  EXPECT_EQ(scroll->contentOffset().y, 300);
}

TEST_F(ScrollViewTest, AnimatedOffsetMovesOnTheClockThenReports) {
  scroll->setContentOffset({0, 300}, true);
  // The call merely starts the animation; the offset first moves when the clock does.
  EXPECT_EQ(scroll->contentOffset().y, 0);
  EXPECT_FALSE(RunLoop::main().isQuiescent());
  // Only the range is checked midway, so the test does not depend on the animation's curve.
  RunLoop::main().advance(0.15);
  EXPECT_GT(scroll->contentOffset().y, 0);
  EXPECT_LT(scroll->contentOffset().y, 300);
  // Brings the total to 0.35 seconds, by which time the animation has arrived and left the loop
  // idle.
  RunLoop::main().advance(0.2);
  EXPECT_EQ(scroll->contentOffset().y, 300);
  EXPECT_TRUE(RunLoop::main().isQuiescent());
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"didScroll", "didEndScrollingAnimation"}));

  // To where it already is: nothing to animate, nothing to report.
  delegate->log.clear();
  scroll->setContentOffset({0, 300}, true);
  RunLoop::main().advance(1);
  EXPECT_TRUE(delegate->log.empty());

  // A plain set in the middle of an animation stops it.
  scroll->setContentOffset({0, 0}, true);
  RunLoop::main().advance(0.1);
  scroll->setContentOffset({0, 50});
  RunLoop::main().advance(1);
  EXPECT_EQ(scroll->contentOffset().y, 50);
  // The stopped animation does not report an end: the last entry is the didScroll of the plain
  // set, even a second later.
  EXPECT_EQ(delegate->log.back(), "didScroll");
}

TEST_F(ScrollViewTest, ObserversHearOffsetAndSizeWhileTheirReceiverLives) {
  auto receiver = std::make_shared<NSObject>();
  std::vector<std::pair<CGPoint, CGPoint>> offsets;  // old, new
  std::vector<CGSize> oldSizes;
  // The observer gets the old offset as an argument and reads the new one from the view, which has
  // therefore changed before the call.
  const int token = scroll->addContentOffsetObserver(receiver, [&](UIScrollView& s, CGPoint old) {
    offsets.emplace_back(old, s.contentOffset());
  });
  scroll->addContentSizeObserver(receiver,
                                 [&](UIScrollView&, CGSize old) { oldSizes.push_back(old); });

  scroll->setContentOffset({0, 10});
  scroll->setContentOffset({0, 10});  // no change, no call
  scroll->setContentSize({320, 3000});
  EXPECT_EQ(offsets.size(), 1u);
  EXPECT_EQ(offsets[0].first, CGPointMake(0, 0));
  EXPECT_EQ(offsets[0].second, CGPointMake(0, 10));
  EXPECT_EQ(oldSizes, (std::vector<CGSize>{{320, 2000}}));

  // Ends just the offset observer that the token stands for. The size observer of the same
  // receiver goes on.
  scroll->removeObserver(token);
  scroll->setContentOffset({0, 20});
  EXPECT_EQ(offsets.size(), 1u);
  // The size observer is never removed by token; it ends with its receiver. That also shows the
  // scroll view does not keep the receiver alive, or the next size change would make two entries.
  receiver.reset();
  scroll->setContentSize({320, 100});
  EXPECT_EQ(oldSizes.size(), 1u);
}

TEST_F(ScrollViewTest, FingerInTheWindowDragsFlingsAndStopsMomentum) {
  auto window = UIView::make<UIWindow>(CGRectMake(0, 0, 320, 480));
  window->makeKeyAndVisible();
  window->addSubview(scroll);
  auto& loop = RunLoop::main();

  window->sendTouch(UITouchPhase::Began, {100, 400});
  // Tracking begins when the finger lands, before any movement has turned it into a drag.
  EXPECT_TRUE(scroll->isTracking());
  // Ten moves of 20 points, 0.01 seconds apart, make about 2000 points a second. The clock has to
  // advance between them, as the release velocity comes from movement over time.
  for (int y = 380; y >= 200; y -= 20) {
    loop.advance(0.01);
    window->sendTouch(UITouchPhase::Moved, {100, static_cast<CGFloat>(y)});
  }
  EXPECT_TRUE(scroll->isDragging());
  const CGFloat dragged = scroll->contentOffset().y;
  EXPECT_GT(dragged, 150);  // the finger went 200 points, less the pan's start
  EXPECT_LE(dragged, 200);
  window->sendTouch(UITouchPhase::Ended, {100, 200});
  EXPECT_TRUE(scroll->isDecelerating());
  loop.advance(0.2);
  const CGFloat moving = scroll->contentOffset().y;
  EXPECT_GT(moving, dragged);

  // A finger landing on moving content stops it; lifting it reports the rest.
  window->sendTouch(UITouchPhase::Began, {100, 300});
  EXPECT_FALSE(scroll->isDecelerating());
  // A whole second passes with the finger resting, and the offset must not creep on from the
  // stopped momentum.
  loop.advance(1);
  EXPECT_EQ(scroll->contentOffset().y, moving);
  window->sendTouch(UITouchPhase::Ended, {100, 300});
  EXPECT_FALSE(scroll->isTracking());
  EXPECT_EQ(delegate->log.back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, NothingToScrollLeavesTheDragToOthers) {
  // Content exactly as high as the view leaves 0 as the one possible offset, so the drag moves
  // nothing, not even as a rubber band.
  scroll->setContentSize({320, 480});
  finger->drag({0, -100});
  EXPECT_EQ(scroll->contentOffset().y, 0);
  finger->release();
  // Allows the pull although there is still nothing to scroll. The offset goes below 0 under the
  // finger and springs back once it is released.
  scroll->setAlwaysBounceVertical(true);
  finger->drag({0, 100});
  EXPECT_LT(scroll->contentOffset().y, 0);
  finger->release();
  finger->settle();
  EXPECT_EQ(scroll->contentOffset().y, 0);
}
