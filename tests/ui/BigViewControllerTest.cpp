// The full-screen viewer: pages and their loads, the status bar, closing by
// tap, the opening page, zoom by pinch and its undoing after a swipe.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "TestPictures.h"
#include "platform/driver/UIDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/PinchSteps.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"
#include "support/Snapshot.h"
#include "support/UIScrollViewTestApi.h"
#include "support/Watchdog.h"
#include "ui/BigViewController.h"
#include "ui/ImageItemModel.h"
#include "ui/TLImageCache.h"
#include "ui/TLImageItemsSource.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

using platform::RunLoop;
using Items = TLImageItemsSource::Items;

// Counts how often the viewer starts to leave.
class CountingViewer : public BigViewController {
 public:
  int disappearances = 0;
  void viewWillDisappear(bool animated) override {
    // The viewer's own handling still runs, so this subclass adds a count and changes nothing in
    // how the viewer leaves.
    BigViewController::viewWillDisappear(animated);
    ++disappearances;
  }
};

// Holds a plain root controller in a full-screen window and presents the viewers from it. A viewer
// has closed once the root's `presentedViewController()` is null again, which is also what lets
// the next one be opened in the same test.
class BigViewControllerTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    // Tests here expect the placeholder first or wait for requests, and a picture left in the
    // shared cache could upset both.
    TLImageCache::sharedImageCache()->clearMemory();
    TLImageCache::sharedImageCache()->clearDisk();
    const CGRect screen = UIScreen::mainScreen()->bounds();
    W = screen.width();
    H = screen.height();
    window = UIView::make<UIWindow>(screen);
    root = std::make_shared<UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    // The switch is static and would outlast the test. Turning it off here also covers a test that
    // stops early at a failed ASSERT.
    UIViewAnimation::setRecordingForTesting(false);
    RequestTest::TearDown();
  }

  // The picture is 8 by 6 pixels, and its width of 8 later tells a downloaded picture from the
  // placeholder.
  std::string serve(const std::string& name, bool stall = false) {
    server.reply(name, png(8, 6, stall));
    return server.url("/" + name);
  }
  // List, type and index are set before presenting, so they are in place when the view loads. The
  // half second lets the animated presentation finish, so that later touches meet a viewer at
  // rest.
  std::shared_ptr<CountingViewer> open(Items items, std::int64_t enterType, std::int64_t index) {
    auto viewer = std::make_shared<CountingViewer>();
    viewer->setModel(TLImageItemsSource::withItems(std::move(items)));
    viewer->setEnterType(enterType);
    viewer->setIndex(index);
    root->presentViewController(viewer, true);
    RunLoop::main().advance(0.5);
    return viewer;
  }
  // Pages are found by tag, counted up from `kFirstPageTag`. The result is null when the viewer
  // has no such page, so check it before use where that can happen.
  std::shared_ptr<UIImageView> page(BigViewController& viewer, int i) {
    return std::dynamic_pointer_cast<UIImageView>(
        viewer.view()->viewWithTag(BigViewController::kFirstPageTag + i));
  }
  void tap(CGPoint p) {
    window->sendTouch(UITouchPhase::Began, p);
    window->sendTouch(UITouchPhase::Ended, p);
  }
  CGPoint middle() const { return {W / 2, H / 2}; }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UIViewController> root;
  CGFloat W = 0, H = 0;
};

TEST_F(BigViewControllerTest, PagesSitSideBySideOnTheirPlaceholdersUntilThePicturesArrive) {
  // The replies are held back, so the placeholders can be checked with no race against the
  // downloads.
  const Items urls{serve("a.png", true), serve("b.png", true), serve("c.png", true)};
  auto viewer = open(urls, BigViewController::kEnterTypeURLText, 1);
  const auto loading = UIImage::imageNamed(BigViewController::kPlaceholderImage);
  ASSERT_TRUE(loading) << "the placeholder is drawn by the artwork tool";

  EXPECT_TRUE(viewer->view()->backgroundColor()->isEqual(*UIColor::blackColor()));
  // Opened at index 1, the scroller starts one page width in.
  EXPECT_EQ(viewer->bigScrollVew()->contentOffset(), (CGPoint{W, 0}));
  EXPECT_EQ(viewer->bigScrollVew()->contentSize(), (CGSize{3 * W, H}));
  for (int i = 0; i < 3; ++i) {
    auto p = page(*viewer, i);
    ASSERT_TRUE(p) << i;
    EXPECT_EQ(p->superview(), viewer->bigScrollVew());
    EXPECT_EQ(p->frame(), (CGRect{{i * W, 0}, {W, H}})) << i;
    EXPECT_EQ(p->contentMode(), UIViewContentMode::ScaleAspectFit);
    // Compares pointers, not pixels, and so relies on `imageNamed` giving the same object for the
    // same name. The waits below for a changed picture rest on this too.
    EXPECT_EQ(p->image(), loading) << i;
  }
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() >= 3; }, kWatchdog))
      << "every page loads at once";
  server.releaseStalled();
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] {
        for (int i = 0; i < 3; ++i) {
          if (page(*viewer, i)->image() == loading) return false;
        }
        return true;
      },
      kWatchdog));
  EXPECT_EQ(page(*viewer, 2)->image()->pixelWidth(), 8);
}

TEST_F(BigViewControllerTest, SnapshotOfTheFirstPageOnItsPlaceholder) {
  // Both replies stay held back for the whole test, so no picture can slip into the snapshot.
  auto viewer = open({serve("a.png", true), serve("b.png", true)}, 2, 0);
  const auto result = platform::windowMatchesSnapshot(*window, "big_view_placeholder");
  EXPECT_TRUE(result) << result.message;
}

TEST_F(BigViewControllerTest, ElementsOfTheOtherKindStayOnThePlaceholder) {
  const auto loading = UIImage::imageNamed(BigViewController::kPlaceholderImage);
  // Served without a stall, so a page that keeps its placeholder does so because nothing was
  // loaded, not because the answer is late.
  const std::string url = serve("a.png");
  struct Case {
    const char* name;
    Items items;
    std::int64_t enterType;
    bool loads;
  };
  // Type 0 reads models and type 2 reads text. An element of the other kind, or one without a
  // usable address, still gets its page but no picture.
  const Case cases[] = {
      {"models, type 0", {ImageItemModel::itemWithUrl(url)}, 0, true},
      {"text, type 0", {url}, 0, false},
      {"model, type 2", {ImageItemModel::itemWithUrl(url)}, 2, false},
      {"model without address", {ImageItemModel::model()}, 0, false},
      {"text that is no address", {std::string("not an address")}, 2, false},
  };
  for (const auto& c : cases) {
    // Several cases share one address, and the first leaves its picture in memory. Clearing it
    // keeps that picture from reaching the later ones.
    TLImageCache::sharedImageCache()->clearMemory();
    auto viewer = open(c.items, c.enterType, 0);
    auto p = page(*viewer, 0);
    ASSERT_TRUE(p) << c.name;
    if (c.loads) {
      EXPECT_TRUE(RunLoop::main().runUntil([&] { return p->image() != loading; }, kWatchdog))
          << c.name;
    } else {
      // When nothing is meant to load there is no event to wait for, so a fixed span gives a wrong
      // load time to show.
      RunLoop::main().advance(1);
      EXPECT_EQ(p->image(), loading) << c.name;
    }
    // Closes the viewer by its own means, as the root has to be free before the next case presents
    // another.
    tap(middle());
    RunLoop::main().advance(0.5);
    ASSERT_EQ(root->presentedViewController(), nullptr) << c.name;
  }
}

TEST_F(BigViewControllerTest, StatusBarHidesAsTheViewLoadsAndReturnsAsTheViewerLeaves) {
  auto app = UIApplication::sharedApplication();
  auto viewer = std::make_shared<CountingViewer>();
  viewer->setModel(TLImageItemsSource::withItems({serve("a.png")}));
  viewer->setEnterType(2);
  ASSERT_FALSE(app->isStatusBarHidden());
  // Asking for the view is enough to load it, so this hides the bar while the viewer is not yet on
  // screen.
  viewer->view();
  EXPECT_TRUE(app->isStatusBarHidden()) << "before any appearance";
  root->presentViewController(viewer, true);
  RunLoop::main().advance(0.5);
  EXPECT_TRUE(app->isStatusBarHidden());
  viewer->dismissViewControllerAnimated(true);
  // Checked before the clock moves on, so the bar must come back at the start of the animated
  // dismissal and not at its end.
  EXPECT_FALSE(app->isStatusBarHidden()) << "as soon as the viewer starts to leave";
  RunLoop::main().advance(0.5);
}

TEST_F(BigViewControllerTest, OneTapClosesTheViewerOnceOnAPageOrOnAnEmptyList) {
  struct Case {
    const char* name;
    Items items;
  };
  const Case cases[] = {{"one page", {serve("a.png")}}, {"no pages", {}}};
  for (const auto& c : cases) {
    // A new viewer for each case, so its count of disappearances starts at 0.
    auto viewer = open(c.items, 2, 0);
    ASSERT_EQ(root->presentedViewController(), viewer) << c.name;
    if (c.items.empty()) {
      EXPECT_EQ(viewer->bigScrollVew()->subviews().size(), 0u) << c.name;
      EXPECT_TRUE(viewer->bigScrollVew()->backgroundColor()->isEqual(*UIColor::blackColor()));
    }
    // With an empty list there is no page under the finger, so closing must not depend on a page
    // taking the tap.
    tap(middle());
    RunLoop::main().advance(0.5);
    EXPECT_EQ(viewer->disappearances, 1) << c.name;
    EXPECT_EQ(root->presentedViewController(), nullptr) << c.name;
    EXPECT_EQ(root->view()->window(), window) << c.name << ": the opener is back";
  }
}

TEST_F(BigViewControllerTest, TheOpeningPageIsKeptToThePictures) {
  const Items three{serve("a.png"), serve("b.png"), serve("c.png")};
  // With three pages the last index is 2: 3 and 5 are brought down to 2, and -1 is brought up to
  // 0.
  const struct {
    std::int64_t index;
    CGFloat expectedPage;
  } cases[] = {{0, 0}, {2, 2}, {3, 2}, {5, 2}, {-1, 0}};
  for (const auto& c : cases) {
    auto viewer = open(three, 2, c.index);
    EXPECT_EQ(viewer->bigScrollVew()->contentOffset().x, c.expectedPage * W) << c.index;
    viewer->dismissViewControllerAnimated(false);
    RunLoop::main().advance(0.5);
  }
}

TEST_F(BigViewControllerTest, PinchStepsMultiplyAndEveryPageReturnsAfterASwipe) {
  Items five;
  for (int i = 0; i < 5; ++i) five.push_back(serve("p" + std::to_string(i) + ".png"));
  auto viewer = open(five, 2, 3);
  auto fourth = page(*viewer, 3);

  platform::sendPinchStep(*window, middle(), 2.0);
  platform::sendPinchStep(*window, middle(), 1.5);
  // The second step scales what the first one left, 2.0 * 1.5 = 3.0. If each step started from the
  // natural size, this would be 1.5.
  EXPECT_NEAR(fourth->transform().a, 3.0, 1e-9);
  EXPECT_NEAR(fourth->transform().d, 3.0, 1e-9);
  EXPECT_TRUE(page(*viewer, 0)->transform().isIdentity()) << "only the page in view zooms";
  EXPECT_EQ(root->presentedViewController(), viewer) << "a pinch is no tap";

  // A zoom left on the first page returns too.
  page(*viewer, 0)->setTransform(CGAffineTransformMakeScale(2, 2));
  // Switched on after the pinches, so that what is recorded comes from the swipe.
  UIViewAnimation::setRecordingForTesting(true);
  auto scroller = viewer->bigScrollVew();
  // Half a page of drag with speed in the same direction settles on the next page, from 3 * W to 4
  // * W.
  UIScrollViewTestApi(*scroller).fling({-W / 2, 0}, {-500, 0});
  EXPECT_EQ(scroller->contentOffset().x, 4 * W) << "the swipe moved one page";
  EXPECT_TRUE(fourth->transform().isIdentity());
  std::vector<int> returned;
  for (const auto& change : UIViewAnimation::recordedForTesting()) {
    auto view = change.view.lock();
    // The recording covers more than zooms, and it holds its views weakly, so other properties and
    // views already gone are passed over.
    if (!view || change.property != "transform") continue;
    EXPECT_EQ(change.duration, BigViewController::kZoomResetDuration);
    EXPECT_TRUE(std::get<CGAffineTransform>(change.to).isIdentity());
    returned.push_back(view->tag() - BigViewController::kFirstPageTag);
  }
  // Pages 0 and 3 were the two that had been scaled, to 2 and 3, and they come back in page order.
  // Pages 1, 2 and 4 were at their natural size.
  EXPECT_EQ(returned, (std::vector<int>{0, 3})) << "pages at their natural size record nothing";
}

TEST_F(BigViewControllerTest, SwipesTurnThePagesBothWays) {
  // Opens on the middle page so that there is room to turn either way: one swipe left leads to
  // page 2, two swipes right lead back to page 0.
  auto viewer = open({serve("a.png"), serve("b.png"), serve("c.png")}, 2, 1);
  platform::UIDriver driver(window);
  ASSERT_TRUE(driver.swipe(platform::UIDriver::Direction::Left));
  // Lets the scroller come to rest before the offset is read or the next swipe begins.
  RunLoop::main().advance(2);
  EXPECT_EQ(viewer->bigScrollVew()->contentOffset().x, 2 * W);
  ASSERT_TRUE(driver.swipe(platform::UIDriver::Direction::Right));
  RunLoop::main().advance(2);
  ASSERT_TRUE(driver.swipe(platform::UIDriver::Direction::Right));
  RunLoop::main().advance(2);
  EXPECT_EQ(viewer->bigScrollVew()->contentOffset().x, 0);
  EXPECT_EQ(root->presentedViewController(), viewer) << "a swipe is no tap";
}

TEST_F(BigViewControllerTest, AViewerGoneWhileLoadingHearsNothing) {
  {
    // Declared in an inner block so that the test's own pointer is gone before the replies are let
    // go. Together with the dismissal this leaves neither the test nor the root holding the
    // viewer.
    auto viewer = open({serve("a.png", true), serve("b.png", true)}, 2, 0);
    // Both requests must be under way before the viewer leaves, or there would be no late answers
    // to try.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() >= 2; }, kWatchdog));
    viewer->dismissViewControllerAnimated(false);
    RunLoop::main().advance(0.5);
  }
  server.releaseStalled();
  // There is no value to compare: the test passes if the late replies run their course without
  // reaching for the viewer that has gone.
  ASSERT_TRUE(awaitEarlierTransfers(server));
}

}  // namespace
