// The first-launch guide: its pages and pictures by screen height, the
// drag releases that end it or only move the page control, a page-control
// change and a tap that end it, and how a page lays its picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frame/GuideScrollView.h"
#include "app/frame/GuideView.h"
#include "app/frame/LaunchFixture.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UITouch.h"
#include "support/GuideScrollViewTestApi.h"
#include "support/Snapshot.h"
#include "support/UIScrollViewTestApi.h"
#include "ui/UIColorQorvCategory.h"

namespace launch_test {

// Drives a GuideScrollView on a window with synthetic drags, taps and page-control events, and
// counts how often it reports its end. showGuide() is the common start for tests that need a
// settled guide: it lets the entrance run out and empties the animation record, so what changes()
// finds afterwards belongs to the ending. Time moves when a test advances the main run loop, which
// lets the delay and the fade be checked just before their limits. A test that uses several guides
// must set the count back to 0, because they share the fixture's listener.
struct GuideListener : GuideScrollViewDelegate {
  void didGuideScrollViewFinished() override { ++finished; }
  int finished = 0;
};

class GuideTest : public LaunchTest {
 protected:
  std::shared_ptr<GuideScrollView> showGuide() {
    auto guide = UIView::make<GuideScrollView>(window->bounds());
    guide->setDelegate(listener);
    window->addSubview(guide);
    // The entrance animates the transform too; left running or on record, it would mix with the
    // zoom that the tap test counts.
    RunLoop::main().advance(GuideScrollView::kEntranceDuration);
    UIViewAnimation::clearRecordedForTesting();
    return guide;
  }
  std::shared_ptr<GuideListener> listener = std::make_shared<GuideListener>();
};

TEST_F(GuideTest, ThreeColouredPagesOverAnEmptyFourthThatEnterShrinking) {
  auto guide = UIView::make<GuideScrollView>(window->bounds());
  // The guide is not on the window and no time has passed, so making the view is enough to start
  // the entrance.
  const auto entrance = changes(guide, "transform");
  ASSERT_EQ(entrance.size(), 1u);
  EXPECT_EQ(std::get<CGAffineTransform>(entrance[0].from), zoomed());
  EXPECT_EQ(std::get<CGAffineTransform>(entrance[0].to), CGAffineTransformIdentity);
  EXPECT_EQ(entrance[0].duration, GuideScrollView::kEntranceDuration);

  const CGFloat w = window->bounds().width(), h = window->bounds().height();
  // The content is one page longer than the pages that exist: with h = 667 it is 2668 high, and
  // the pages start at 0, 667 and 1334, leaving 2001 to 2668 empty.
  EXPECT_EQ(guide->scrollView()->contentSize(), CGSizeMake(w, 4 * h));
  EXPECT_TRUE(guide->scrollView()->isPagingEnabled());
  const char* colours[] = {"#e95565", "#ffca54", "#e883bc"};
  for (int index = 0; index < GuideScrollView::kPageCount; ++index) {
    SCOPED_TRACE(index);
    auto page = GuideScrollViewTestApi(*guide).page(index);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->frame(), CGRectMake(0, index * h, w, h));
    EXPECT_TRUE(page->backgroundColor()->isEqual(*colorWithHex(colours[index])));
    EXPECT_EQ(page->titleLabel()->text(), "");
    EXPECT_EQ(page->contentLabel()->text(), "");
    EXPECT_TRUE(page->iconImage());
  }
  EXPECT_EQ(GuideScrollViewTestApi(*guide).page(2)->tag(), GuideScrollView::kLastPageTag);
  const auto dots = guide->pageControl();
  // The formula puts the dots 220 below the page's middle: h = 667 gives 573.5 - 20 = 553.5.
  EXPECT_EQ(dots->frame(), CGRectMake(0, (h + 480) / 2 - 20, w, 10));
  EXPECT_EQ(dots->numberOfPages(), 3);
  EXPECT_EQ(dots->pageIndicatorTintColor()->alpha(), 0) << "invisible dots";
  EXPECT_EQ(dots->currentPageIndicatorTintColor()->alpha(), 0);

  // Only a screen exactly 568 high has pictures of its own.
  struct Case {
    int width, height;
    const char* first;
  };
  const Case screens[] = {
      {320, 568, "qidong2-001.png"}, {320, 480, "qidong-001.png"}, {375, 667, "qidong-001.png"}};
  for (const auto& c : screens) {
    SCOPED_TRACE(c.height);
    useSettings({{platform::Settings::kScreenWidth, c.width},
                 {platform::Settings::kScreenHeight, c.height}});
    EXPECT_EQ(std::string(GuideScrollView::pageImageName(0)), c.first);
    std::string third = c.first;
    // The page digit is the fifth character from the end, just before .png, so qidong2-001.png
    // becomes qidong2-003.png.
    third.replace(third.size() - 5, 1, "3");
    EXPECT_EQ(GuideScrollView::pageImageName(2), third);
  }
}

TEST_F(GuideTest, OnlyADragReleasedAtTheThirdPageOrBelowEndsTheGuide) {
  struct Case {
    const char* what;
    int fromPage;
    CGFloat drag;  // in page heights, upward
    bool ends;
    int page;  // the page control's page afterwards
  };
  // The page is the final offset over the page height, rounded down: 1 - 0.4 = 0.6 gives page 0
  // and 2 - 0.3 = 1.7 gives page 1. From 2 upward the guide ends instead, and the page control is
  // expected to stay at 0.
  const Case cases[] = {
      {"page 1 to page 2, released before the boundary", 0, 1.4, false, 1},
      {"page 1, a short pull", 0, 0.3, false, 0},
      {"page 2, back down", 1, -0.4, false, 0},
      {"page 3, upward", 2, 0.3, true, 0},
      {"page 3, back down", 2, -0.3, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    listener->finished = 0;
    auto guide = showGuide();
    const CGFloat h = guide->bounds().height();
    guide->scrollView()->setContentOffset(CGPointMake(0, c.fromPage * h));
    UIScrollViewTestApi finger(*guide->scrollView());
    // Moving the finger up is negative y and raises the offset. The two halves add up to the whole
    // drag, so 1.4 pages is two moves of 0.7.
    finger.drag(CGPointMake(0, -c.drag * h / 2));
    finger.drag(CGPointMake(0, -c.drag * h / 2));
    finger.release();
    RunLoop::main().advance(GuideScrollView::kEndDelay - 0.01);
    EXPECT_EQ(listener->finished, 0);
    RunLoop::main().advance(3);
    EXPECT_EQ(listener->finished, c.ends ? 1 : 0);
    EXPECT_EQ(guide->pageControl()->currentPage(), c.page);
    guide->removeFromSuperview();
  }
}

TEST_F(GuideTest, APageControlChangeOrATapEndsTheGuide) {
  auto guide = showGuide();
  guide->pageControl()->setCurrentPage(1);
  // This stands for the user's change of the control. The guide answers it with an animated scroll
  // to the second page, and settle() brings that scroll to its end.
  guide->pageControl()->sendActionsForControlEvents(UIControlEvents::ValueChanged);
  UIScrollViewTestApi(*guide->scrollView()).settle();
  EXPECT_EQ(guide->scrollView()->contentOffset().y, guide->bounds().height());
  EXPECT_EQ(listener->finished, 1) << "the end of the animated scroll ends it";
  guide->removeFromSuperview();

  listener->finished = 0;
  guide = showGuide();
  const CGPoint at{100, 300};
  window->sendTouch(UITouchPhase::Began, at);
  window->sendTouch(UITouchPhase::Ended, at);
  const auto fade = changes(guide, "alpha");
  ASSERT_EQ(fade.size(), 1u);
  EXPECT_EQ(std::get<double>(fade[0].to), 0);
  EXPECT_EQ(fade[0].duration, GuideScrollView::kFadeDuration);
  ASSERT_EQ(changes(guide, "transform").size(), 1u);
  EXPECT_EQ(std::get<CGAffineTransform>(changes(guide, "transform")[0].to), zoomed());
  RunLoop::main().advance(GuideScrollView::kFadeDuration - 0.01);
  EXPECT_EQ(listener->finished, 0);
  RunLoop::main().advance(0.01);
  EXPECT_EQ(listener->finished, 1);
  // Whoever listens has to take the guide off the window, as LaunchManager does when it hears the
  // end.
  EXPECT_TRUE(guide->superview()) << "the guide does not remove itself";
}

TEST_F(GuideTest, AShorterPictureSideStretchesAndALongerOneIsCentred) {
  const CGSize page{375, 667};
  struct Case {
    CGSize picture;
    CGRect drawn;
  };
  // Width and height are treated apart, so proportions are not kept. For 475 x 300 on 375 x 667
  // the width is longer and keeps 475 from (375 - 475) / 2 = -50, while the height is stretched
  // from 300 to 667 at 0.
  const Case cases[] = {
      {{100, 200}, {{0, 0}, {375, 667}}},      {{375, 667}, {{0, 0}, {375, 667}}},
      {{475, 867}, {{-50, -100}, {475, 867}}}, {{475, 300}, {{-50, 0}, {475, 667}}},
      {{200, 767}, {{0, -50}, {375, 767}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture.width) + "x" + std::to_string(c.picture.height));
    EXPECT_EQ(GuideView::pictureRect(c.picture, page), c.drawn);
  }
}

TEST_F(GuideTest, EachPageShowsItsPicture) {
  auto guide = showGuide();
  for (int index = 0; index < GuideScrollView::kPageCount; ++index) {
    SCOPED_TRACE(index);
    guide->scrollView()->setContentOffset(CGPointMake(0, index * guide->bounds().height()));
    const auto result =
        platform::windowMatchesSnapshot(*window, "guide_page_" + std::to_string(index + 1));
    EXPECT_TRUE(result) << result.message;
  }
}

// Offered, called by nothing: the last page can be taken out again, and the
// panel animation moves nothing.
TEST_F(GuideTest, TheLastPageComesOutAPageUpAndThePanelAnimationChangesNothing) {
  auto guide = showGuide();
  const CGFloat h = window->bounds().height();
  // The argument is taken by reference: it goes in as the bottom of the third page, 3 h, and comes
  // back as the new bottom, 2 h.
  CGFloat y = 3 * h;
  guide->removeCloseViewAtXIndex(y);
  EXPECT_EQ(y, 2 * h);
  EXPECT_FALSE(guide->scrollView()->viewWithTag(GuideScrollView::kLastPageTag));
  EXPECT_FALSE(GuideScrollViewTestApi(*guide).page(2));
  EXPECT_TRUE(GuideScrollViewTestApi(*guide).page(1)) << "the other pages stay";

  const CGRect frame = guide->frame();
  guide->makePanelVisibleAtIndex(1);
  RunLoop::main().advance(GuideScrollView::kPanelDuration);
  EXPECT_EQ(guide->frame(), frame);
  EXPECT_EQ(guide->scrollView()->contentOffset(), CGPointZero);
  EXPECT_EQ(listener->finished, 0);
}

}  // namespace launch_test
