// The list-row views: the cover view holding fetched pictures back during a
// scroll, its crop, frame and announcement; the content item's highlight and
// taps; both going away with their timers and loads still pending.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestPictures.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"
#include "support/Snapshot.h"
#include "support/Watchdog.h"
#include "ui/TLContentItem.h"
#include "ui/TLImageCache.h"
#include "ui/TLImageCoverView.h"
#include "ui/TLImageView.h"
#include "ui/TLTableView.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

using platform::RunLoop;

// Plays the table view's part: the tests announce the start and end of a scroll themselves, so no
// table has to exist or move. The post carries only the name.
void post(const char* name) {
  NSNotificationCenter::defaultCenter().postNotificationName(name);
}

// Left half red, right half blue: a crop shows which part is left.
std::shared_ptr<UIImage> halves(int w, int h) {
  // Four bytes a pixel. The width is widened first, so the whole product is computed as size_t and
  // not as int.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      // w / 2 rounds down: a width of 100 gives red columns 0 to 49 and blue 50 to 99, while an
      // odd width gives its middle column to blue.
      p[0] = x < w / 2 ? 220 : 30;
      p[1] = 60;
      p[2] = x < w / 2 ? 30 : 220;
      p[3] = 255;
    }
  }
  return std::make_shared<UIImage>(w, h, std::move(px), 1);
}

// Fixture for the cover view. The image cache is shared by the whole process, so each test starts
// by emptying it; a picture left by an earlier test would turn an expected fetch into a cache hit.
// Tests recognise the placeholder by pointer, not by its pixels.
class CoverViewTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    cache = TLImageCache::sharedImageCache();
    cache->clearMemory();
    cache->clearDisk();
    placeholder = picture(2, 2, 200);
  }
  // With stall set, the reply is held until releaseStalled(), which lets a test look at a view
  // while its load is still under way.
  std::string serve(const std::string& name, bool stall = false) {
    server.reply(name, png(10, 10, stall));
    return server.url("/" + name);
  }
  // A picture waiting in the disk cache only.
  std::string onDisk(const std::string& name) {
    const std::string url = server.url("/" + name);
    cache->storeImage(picture(10, 10), url, true);
    // The file has to exist before memory is cleared. After that the disk copy is the one left, so
    // the next load of this address cannot be a memory hit.
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return std::filesystem::exists(cache->cachePathForKey(url)); }, kWatchdog));
    cache->clearMemory();
    return url;
  }
  // The 100 by 50 size is what the frame figures in the tests below are worked out from.
  std::shared_ptr<TLImageCoverView> cover() {
    return UIView::make<TLImageCoverView>(CGRect{{0, 0}, {100, 50}});
  }
  // True only for a picture other than the placeholder; an image view with no picture at all
  // counts as showing nothing.
  bool showsPicture(const TLImageCoverView& view) {
    return view.imageView()->image() && view.imageView()->image() != placeholder;
  }

  std::shared_ptr<TLImageCache> cache;
  std::shared_ptr<UIImage> placeholder;
};

TEST_F(CoverViewTest, AFetchedPictureArrivingDuringAScrollWaitsForItsEnd) {
  auto view = cover();
  // Posted after the view is made, because a notification reaches only observers registered at
  // that moment.
  post(TLMsgTableViewBeginScroll);
  view->loadImageFromURL(serve("net.png", true), placeholder, true);
  EXPECT_EQ(view->imageView()->image(), placeholder);
  ASSERT_TRUE(view->indicatorView());
  // A 25-point square centred in 100 by 50: (100 - 25) / 2 = 37.5 and (50 - 25) / 2 = 12.5.
  EXPECT_EQ(view->indicatorView()->frame(), (CGRect{{37.5, 12.5}, {25, 25}}));
  EXPECT_TRUE(view->indicatorView()->isAnimating());
  // The request must have reached the server before the release, so that the reply really arrives
  // in the middle of the scroll.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() >= 1; }, kWatchdog));
  server.releaseStalled();
  // view->image() is the picture the view has received, imageView()->image() the one on screen.
  // During a scroll the two differ, and that difference is what is checked here.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->image() != nullptr; }, kWatchdog));
  EXPECT_EQ(view->imageView()->image(), placeholder) << "held back";
  EXPECT_FALSE(view->indicatorView()->isAnimating());
  post(TLMsgTableViewStopScroll);
  EXPECT_EQ(view->imageView()->image(), view->image());

  // Without a scroll a fetched picture shows at once.
  auto still = cover();
  still->loadImageFromURL(serve("still.png"), placeholder, false);
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return showsPicture(*still); }, kWatchdog));
  EXPECT_FALSE(still->indicatorView());
}

TEST_F(CoverViewTest, CachedPicturesShowAtOnceAndADiskHitLeavesTheMarkForTheNextArrival) {
  const std::string memoryURL = server.url("/memory.png");
  const std::string diskURL = onDisk("disk.png");
  // Stored after the onDisk() call, whose clearMemory() would otherwise throw this picture away.
  // The false keeps it out of the disk cache.
  cache->storeImage(picture(10, 10), memoryURL, false);
  auto fromMemory = cover();
  auto fromDisk = cover();
  post(TLMsgTableViewBeginScroll);

  fromMemory->loadImageFromURL(memoryURL, placeholder, false);
  EXPECT_TRUE(showsPicture(*fromMemory)) << "a memory hit, before the call returns";

  fromDisk->loadImageFromURL(diskURL, placeholder, false);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return fromDisk->image() != nullptr; }, kWatchdog));
  EXPECT_TRUE(showsPicture(*fromDisk)) << "handed over before it was announced";

  // The announcement came after the picture: the next arrival, even a
  // memory hit, waits for the end of the scroll.
  fromDisk->loadImageFromURL(diskURL, placeholder, false);
  EXPECT_EQ(fromDisk->imageView()->image(), placeholder);
  post(TLMsgTableViewStopScroll);
  EXPECT_TRUE(showsPicture(*fromDisk));
}

TEST_F(CoverViewTest, ALoadWithoutAddressStartsNothingAndTheSpinnerStopsAfterTwentySeconds) {
  auto view = cover();
  view->loadImageFromURL(serve("slow.png", true), placeholder, true);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() >= 1; }, kWatchdog));
  // Loading without an address still cancels the request in flight, but leaves the spinner turning
  // until its timeout.
  view->loadImageFromURL(std::nullopt, placeholder, true);
  server.releaseStalled();
  // Gives the cancelled transfer time to finish, so that a picture wrongly delivered late would be
  // seen by the next check.
  ASSERT_TRUE(awaitEarlierTransfers(server));
  EXPECT_EQ(view->image(), nullptr) << "the earlier request was cancelled";
  EXPECT_TRUE(view->indicatorView()->isAnimating());
  // Moves the run loop's clock forward, so the test does not wait in real time.
  RunLoop::main().advance(TLImageCoverView::kLoadTimeout);
  EXPECT_FALSE(view->indicatorView()->isAnimating());
}

TEST_F(CoverViewTest, CropShowsTheMiddleAndAnnouncingReplacesShowing) {
  auto view = cover();
  view->setIsNeedCrop(true);
  const auto wide = halves(100, 10);
  view->setImage(wide);
  EXPECT_EQ(view->image(), wide) << "the stored picture stays whole";
  ASSERT_TRUE(view->imageView()->image());
  // Of 100 columns, those from 15 up to 85 remain, which makes 70.
  EXPECT_EQ(view->imageView()->image()->pixelWidth(), 70) << "x from 15 % to 85 %";

  std::vector<std::shared_ptr<UIImage>> announced;
  std::vector<std::string> addresses;
  auto listener = std::make_shared<NSObject>();
  NSNotificationCenter::defaultCenter().addObserver(
      listener, TLMsgImageCoverFinishLoad, [&](const NSNotification& n) {
        announced.push_back(n.object<UIImage>(kTLImageCoverImageKey));
        // A missing key reads as an empty string, which the comparison with the address below
        // would reject.
        addresses.push_back(n.userInfo().value("imageUrl", ""));
      });
  auto quiet = cover();
  quiet->setIsNeedNotifi(true);
  const std::string url = serve("told.png");
  quiet->loadImageFromURL(url, placeholder, false);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !announced.empty(); }, kWatchdog));
  EXPECT_EQ(announced[0], quiet->image());
  // Needed beside the equality above, which two null pointers would also satisfy.
  ASSERT_TRUE(announced[0]);
  EXPECT_EQ(addresses[0], url);
  EXPECT_EQ(quiet->imageView()->image(), placeholder) << "announced, not shown";
  post(TLMsgTableViewStopScroll);
  EXPECT_EQ(quiet->imageView()->image(), quiet->image()) << "the end of a scroll shows it";
}

TEST_F(CoverViewTest, TheFrameInsetsThePictureWhenDrawn) {
  auto view = cover();
  view->setIsNeedCrop(true);
  view->setImage(halves(100, 50));
  view->setHasStroke(true);
  EXPECT_EQ(view->imageView()->frame(), view->bounds()) << "the setter does not redraw";
  const auto result = platform::viewMatchesSnapshot(*view, "image_cover_view");
  EXPECT_TRUE(result) << result.message;
  // Drawing for the snapshot applied the inset, so this check has to follow it. Half a point on
  // each side turns 100 by 50 into 99 by 49.
  EXPECT_EQ(view->imageView()->frame(), (CGRect{{0.5, 0.5}, {99, 49}}));
}

TEST_F(CoverViewTest, ViewsGoneWhileLoadingHearNothing) {
  {
    // The inner scope destroys the view while its reply is stalled. The late reply, both scroll
    // notifications and the timeout then come with no view left, and the test passes if nothing
    // breaks.
    auto view = cover();
    view->loadImageFromURL(serve("gone.png", true), placeholder, true);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() >= 1; }, kWatchdog));
  }
  server.releaseStalled();
  post(TLMsgTableViewBeginScroll);
  post(TLMsgTableViewStopScroll);
  ASSERT_TRUE(awaitEarlierTransfers(server));
  // The spinner stop comes due with nothing to stop.
  RunLoop::main().advance(TLImageCoverView::kLoadTimeout + 1);
}

// --- TLContentItem ---

struct TapRecorder : NSObject, TLContentItemDelegate {
  int taps = 0;
  void didTapAtItemView(TLContentItem&) override { ++taps; }
};

class ContentItemTest : public testing::Test {
 protected:
  void SetUp() override {
    window = UIView::make<UIWindow>(CGRect{{0, 0}, {320, 200}});
    window->makeKeyAndVisible();
    item = UIView::make<TLContentItem>(CGRect{{10, 10}, {300, 60}});
    auto label = UIView::make<UILabel>(CGRect{{12, 10}, {200, 40}});
    label->setText("校园卡挂失");
    item->addSubview(label);
    window->addSubview(item);
    recorder = std::make_shared<TapRecorder>();
    item->setDelegate(recorder);
  }
  // Gives -1 when there is no highlight view, to tell that apart from one that is fully
  // transparent.
  double light() const { return item->highlight() ? item->highlight()->alpha() : -1; }

  std::shared_ptr<UIWindow> window;
  std::shared_ptr<TLContentItem> item;
  std::shared_ptr<TapRecorder> recorder;
};

TEST_F(ContentItemTest, ATouchLightsTheHighlightForAtMostHalfASecond) {
  item->setEnableTouchEffect(true);
  ASSERT_TRUE(item->highlight());
  EXPECT_EQ(item->subviews().front(), item->highlight()) << "below every other subview";
  EXPECT_EQ(item->highlight()->image(), UIImage::imageNamed(TLContentItem::kHighlightImage));
  ASSERT_TRUE(item->highlight()->image()) << "drawn by the artwork tool";
  EXPECT_EQ(light(), 0);

  // In window coordinates this point lies inside the item and also over its label, so the touch
  // has to get past the label to count for the item.
  window->sendTouch(UITouchPhase::Began, {50, 40});
  EXPECT_EQ(light(), 1);
  RunLoop::main().advance(TLContentItem::kTouchTimeout);
  EXPECT_EQ(light(), 0) << "a held finger";
  window->sendTouch(UITouchPhase::Ended, {50, 40});
  EXPECT_EQ(recorder->taps, 1) << "still a tap after the timer";

  window->sendTouch(UITouchPhase::Began, {50, 40});
  window->sendTouch(UITouchPhase::Cancelled, {50, 40});
  EXPECT_EQ(light(), 0);
  EXPECT_EQ(recorder->taps, 1) << "a cancelled touch reports nothing";

  item->setFrame({{10, 10}, {300, 90}});
  item->layoutIfNeeded();
  EXPECT_EQ(item->highlight()->frame(), item->bounds());
  item->setEnableTouchEffect(false);
  EXPECT_FALSE(item->highlight());
  // Only the label is left.
  EXPECT_EQ(item->subviews().size(), 1u);
  window->sendTouch(UITouchPhase::Began, {50, 40});
  window->sendTouch(UITouchPhase::Ended, {50, 40});
  // One tap from the held touch and one from this pair; the cancelled touch added none.
  EXPECT_EQ(recorder->taps, 2) << "reported with the effect off";
}

TEST_F(ContentItemTest, SnapshotOfTheLitItemAndAnItemGoneWithItsTimerRunning) {
  item->setEnableTouchEffect(true);
  item->highlighted(true);
  const auto result = platform::viewMatchesSnapshot(*item, "content_item_lit");
  EXPECT_TRUE(result) << result.message;

  // Called directly to start the highlight's timer without a window touch. No end follows, so no
  // tap may be counted.
  item->touchesBegan({}, nullptr);
  std::weak_ptr<TLContentItem> weak = item;
  // The window's view tree and the fixture each hold the item, so both must let go before the weak
  // pointer can expire.
  item->removeFromSuperview();
  item.reset();
  EXPECT_TRUE(weak.expired()) << "the timer does not keep the item";
  RunLoop::main().advance(1);
  EXPECT_EQ(recorder->taps, 0);
}

}  // namespace
