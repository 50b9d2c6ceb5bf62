/*
 * Exercises the banner view's layout, timed turns, touches and picture loading under a run loop
 * that the tests move by hand. The fixture shows a window, makes a view that starts outside it and
 * sets an owner that records callbacks. A test hands over a list with setData, adds the view to
 * the window when it needs turns or taps, advances time, then reads the front item, the dots and
 * the owner's records. The picture test uses a local server instead and runs the loop until the
 * image arrives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/home/TLAdView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HTTPClient.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"
#include "support/CarouselViewTestApi.h"
#include "support/FakeServer.h"
#include "ui/TLImageView.h"
#include "ui/TLPageControl.h"
#include "ui/TLWebImageManager.h"

namespace {

constexpr CGFloat kWidth = 375, kHeight = 170;

// The title doubles as the id. An empty vector gives an empty list, not a null one, and the
// identity test treats those two as separate steps.
std::shared_ptr<TLAdList> bannersNamed(const std::vector<std::string>& titles) {
  auto list = std::make_shared<TLAdList>();
  for (const auto& title : titles) {
    list->push_back(TLAdModel::modelWithDic({{"id", title}, {"title", title}}));
  }
  return list;
}

// Keeps the tapped models as shared pointers, so a test can compare them by identity with the
// entries of the list it handed over.
struct Owner : TLAdViewDelegate {
  void didSelectActivity(TLAdView&, const std::shared_ptr<TLAdModel>& banner) override {
    selected.push_back(banner);
  }
  // Rises once for a setData call with an empty or null list; the step table further down pins the
  // running total.
  void delSubview(TLAdView&) override { ++emptied; }
  std::vector<std::shared_ptr<TLAdModel>> selected;
  int emptied = 0;
};

class AdViewTest : public testing::Test {
 protected:
  void SetUp() override {
    window->makeKeyAndVisible();
    view->setAdviewDelegate(owner);
  }
  void advance(double s) { platform::RunLoop::main().advance(s); }
  // Sends a whole tap at one window point. The view sits at the window's origin, so view
  // coordinates serve as window coordinates.
  void tap(CGPoint p) {
    window->sendTouch(UITouchPhase::Began, p);
    window->sendTouch(UITouchPhase::Ended, p);
  }
  std::size_t front() const { return view->scrollView()->currentItemIndex(); }

  std::shared_ptr<UIWindow> window = UIView::make<UIWindow>(CGRectMake(0, 0, 375, 667));
  std::shared_ptr<TLAdView> view = TLAdView::create(CGRectMake(0, 0, kWidth, kHeight));
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

}  // namespace

TEST_F(AdViewTest, BuildsAFullWidthWrappingRowWithPictureDotsAtTheBottomRight) {
  const auto& row = view->scrollView();
  EXPECT_EQ(row->frame(), CGRectMake(0, 0, kWidth, kHeight));
  EXPECT_EQ(row->bounceDistance(), 0.5);
  EXPECT_EQ(row->decelerationRate(), 0.5);
  EXPECT_TRUE(view->clipsToBounds());
  // x = 375 - 82 = 293 and the width is 70, so the dots end at 363, 12 points short of the right
  // edge; y = 170 - 15 = 155 puts them flush with the bottom.
  EXPECT_EQ(view->pageControl()->frame(), CGRectMake(kWidth - 82, kHeight - 15, 70, 15));
  EXPECT_TRUE(view->pageControl()->imagePageStateNormal());
  EXPECT_TRUE(view->pageControl()->imagePageStateHighlighted());
  ASSERT_EQ(view->subviews().size(), 2u);
  EXPECT_EQ(view->subviews()[1], view->pageControl());

  view->setData(bannersNamed({"a", "b", "c"}));
  EXPECT_TRUE(row->wraps());
  EXPECT_EQ(row->itemWidth(), kWidth);
  // The row wraps, so with banner 0 in front, 1 is its right neighbour and 2 its left: three views
  // for three banners.
  EXPECT_EQ(CarouselViewTestApi::indexesForVisibleItems(*row).size(), 3u);
  // Every banner starts on the placeholder picture; past the list there is no view.
  auto first =
      std::dynamic_pointer_cast<UIImageView>(CarouselViewTestApi::itemViewAtIndex(*row, 0));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->image());
  // Index 3 is the first past the end; 7 lies further out and comes with an existing view offered
  // for reuse, which must not be handed back either.
  EXPECT_EQ(view->viewForItemAtIndex(*row, 3, nullptr), nullptr);
  EXPECT_EQ(view->viewForItemAtIndex(*row, 7, first), nullptr);
}

// A long list has views for the banner in front and its neighbours only,
// through turns too (a view that left is reused), however long the list.
TEST_F(AdViewTest, ALongListHasViewsOnlyForTheFrontBannerAndItsNeighbours) {
  std::vector<std::string> titles;
  for (int i = 0; i < 1000; ++i) titles.push_back(std::to_string(i));
  view->setData(bannersNamed(titles));
  const auto& row = view->scrollView();
  // Gathers the distinct view addresses over the turns. Five turns bring banner 999 and banners 0
  // to 6 into view, eight in all, yet the set must end with three.
  std::set<UIView*> made;
  const auto note = [&] {
    const auto shown = CarouselViewTestApi::indexesForVisibleItems(*row);
    EXPECT_LE(shown.size(), 3u);
    for (const auto index : shown)
      made.insert(CarouselViewTestApi::itemViewAtIndex(*row, index).get());
  };
  note();
  // Wrapping makes the last banner, 1000 - 1 = 999, the left neighbour of banner 0.
  EXPECT_EQ(CarouselViewTestApi::indexesForVisibleItems(*row),
            (std::vector<std::size_t>{0, 1, 999}));
  window->addSubview(view);
  for (int turn = 0; turn < 5; ++turn) {
    // Views are noted as the turn starts and again once the scroll time has passed. The added
    // scroll times pile up over the loop, so five of them must stay below one interval, or a sixth
    // turn would begin before front() is read.
    advance(TLAdView::kSwapInterval);
    note();
    advance(CarouselView::kScrollDuration);
    note();
  }
  EXPECT_EQ(front(), 5u);
  EXPECT_EQ(made.size(), 3u);
}

// The list is held by identity: a new empty list keeps the row, the held
// list emptied in place clears it, and the dots show for two or more.
TEST_F(AdViewTest, HandingOverListsFollowsTheirIdentity) {
  // The last three fields are the state expected after the step. The emptied field is a running
  // total, so a step without a callback repeats the number before it.
  struct Step {
    const char* what;
    std::function<std::shared_ptr<TLAdList>()> list;
    std::size_t items;
    bool dotsShown;
    int emptied;
  };
  std::shared_ptr<TLAdList> held;
  // Binds held to a new list object when the step runs. The titles are captured by value because
  // the returned function outlives this call.
  auto fresh = [&](std::vector<std::string> titles) {
    return [&held, titles] { return held = bannersNamed(titles); };
  };
  // Assigns through the pointer, so the view is handed the same object with new contents. That is
  // why the last step drops to 0 items while a new empty list leaves 3.
  auto refill = [&](std::vector<std::string> titles) {
    return [&held, titles] {
      *held = *bannersNamed(titles);
      return held;
    };
  };
  const std::vector<Step> steps = {
      {"three banners", fresh({"a", "b", "c"}), 3, true, 0},
      {"one banner hides the dots", fresh({"a"}), 1, false, 0},
      {"two banners bring them back", fresh({"a", "b"}), 2, true, 0},
      {"the held list refilled", refill({"a", "b", "c"}), 3, true, 0},
      {"a new empty list keeps the row", fresh({}), 3, true, 1},
      {"no list at all keeps it too", [] { return nullptr; }, 3, true, 2},
      {"a list again", fresh({"x", "y"}), 2, true, 2},
      {"the held list emptied in place", refill({}), 0, false, 3},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    auto list = step.list();
    view->setData(list);
    // The list held and the row shown can differ: after the new empty list, data() is that empty
    // list while the row still has three items.
    EXPECT_EQ(view->data(), list);
    EXPECT_EQ(view->scrollView()->numberOfItems(), step.items);
    EXPECT_EQ(!view->pageControl()->isHidden(), step.dotsShown);
    EXPECT_EQ(owner->emptied, step.emptied);
  }
  EXPECT_EQ(view->pageControl()->numberOfPages(), 0);
}

TEST_F(AdViewTest, TurnsEveryFourSecondsOnlyWhileInASuperview) {
  view->setData(bannersNamed({"a", "b", "c"}));
  EXPECT_FALSE(view->isAnimating());
  advance(10);
  EXPECT_EQ(front(), 0u);

  window->addSubview(view);
  EXPECT_TRUE(view->isAnimating());
  advance(CarouselView::kScrollDuration + 0.1);  // look once each turn has finished moving
  std::vector<std::size_t> fronts;
  for (int i = 0; i < 4; ++i) {
    advance(TLAdView::kSwapInterval);
    fronts.push_back(front());
  }
  // The first banner follows the third; the dots follow the row.
  EXPECT_EQ(fronts, (std::vector<std::size_t>{1, 2, 0, 1}));
  EXPECT_EQ(view->pageControl()->currentPage(), 1);
  EXPECT_EQ(view->currentPageIndex(), 1);

  view->removeFromSuperview();
  EXPECT_FALSE(view->isAnimating());
  advance(3 * TLAdView::kSwapInterval);
  EXPECT_EQ(front(), 1u);

  // One banner: the turn still runs and brings the same banner back.
  view->setData(bannersNamed({"only"}));
  window->addSubview(view);
  advance(TLAdView::kSwapInterval + 1);
  EXPECT_EQ(front(), 0u);
  EXPECT_TRUE(view->isAnimating());
}

TEST_F(AdViewTest, ATapHandsTheTappedModelToTheOwnerAndTheDotsMoveTheRow) {
  auto list = bannersNamed({"a", "b", "c"});
  view->setData(list);
  window->addSubview(view);
  // The point (100, 60) is clear of the dots, which begin at x = 293 and y = 155, so the tap lands
  // on the front banner. Touches travel through the window, hence addSubview first.
  tap({100, 60});
  ASSERT_EQ(owner->selected.size(), 1u);
  EXPECT_EQ(owner->selected[0], (*list)[0]);

  // The right half of the dots turns one page on; the row follows.
  const CGRect dots = view->pageControl()->frame();
  // x = 363 - 5 = 358, right of the strip's middle at 328.
  tap({dots.maxX() - 5, dots.midY()});
  EXPECT_EQ(view->pageControl()->currentPage(), 1);
  // The page number changes with the tap, but the row needs time to scroll. One second is also
  // short of the four-second interval, so no timed turn mixes in.
  advance(1);
  EXPECT_EQ(front(), 1u);
  tap({100, 60});
  ASSERT_EQ(owner->selected.size(), 2u);
  EXPECT_EQ(owner->selected[1], (*list)[1]);
}

TEST_F(AdViewTest, RestartsRoundFromTheLastBannerAtOnceOrAfterADelay) {
  view->setData(bannersNamed({"a", "b", "c"}));
  // Starting from banner 1 makes the result telling: a plain step forward would end on 2, not 0.
  view->scrollView()->scrollToItemAtIndex(1, false);
  // The view has no superview in this test, so here the explicit call sets the turns going, not
  // the move into a window.
  view->resetStartAnimation();
  advance(1);
  EXPECT_EQ(front(), 0u) << "from the last banner round to the first";
  EXPECT_TRUE(view->isAnimating());

  // Stops the turns at once, then resumes after the delay. The checks sit on both sides of 2
  // seconds: banner 0 at 1.9, banner 1 at 1.9 + 0.6 = 2.5.
  view->postStartAnimation(2);
  EXPECT_FALSE(view->isAnimating());
  advance(1.9f);
  EXPECT_EQ(front(), 0u);
  advance(0.6);
  EXPECT_EQ(front(), 1u);
  EXPECT_TRUE(view->isAnimating());
}

TEST_F(AdViewTest, BannerPicturesLoadWithASpinnerEvenWithAutomaticDownloadOff) {
  FakeServer server;
  server.setDispatcher([](const FakeServer::Request&) {
    FakeServer::Reply r;
    r.body = platform::fastPNGBytes(UIImage(4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 90)));
    r.contentType = "image/png";
    // Holds the reply back, so the placeholder and the running spinner can be checked before
    // releaseStalled lets the picture through.
    r.stall = true;
    return r;
  });
  // Must come before setData, which builds the item view, so that the load begins with the setting
  // off.
  TLWebImageManager::sharedManager()->setAutoDownloading(false);
  auto list = std::make_shared<TLAdList>();
  list->push_back(TLAdModel::modelWithDic({{"imgUrl", server.url("/banner.png")}}));
  view->setData(list);
  auto banner = std::dynamic_pointer_cast<TLImageView>(
      CarouselViewTestApi::itemViewAtIndex(*view->scrollView(), 0));
  ASSERT_TRUE(banner);
  // Kept for comparison: the banner has an image from the start, so waiting for a non-null image
  // alone would end at once.
  const auto placeholder = banner->image();
  ASSERT_TRUE(placeholder);
  ASSERT_TRUE(banner->indicatorView());
  EXPECT_TRUE(banner->indicatorView()->isAnimating());

  server.releaseStalled();
  EXPECT_TRUE(platform::RunLoop::main().runUntil(
      [&] { return banner->image() && banner->image() != placeholder; }, 10));
  EXPECT_EQ(banner->image()->size(), CGSizeMake(4, 2));
  EXPECT_FALSE(banner->indicatorView()->isAnimating());
  // Its kept-alive connection closes before the server goes.
  platform::endSharedObjectForTesting<platform::HTTPClient>();
}
