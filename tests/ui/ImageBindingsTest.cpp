/*
 * Loads pictures from a fake server into image views, buttons and the prefetcher, then checks what
 * is shown and how many requests were made. A picture reply made with a true third argument is
 * held by the server until releaseStalled, which lets a test change or destroy a view in
 * mid-download. Stopped downloads are counted through a notification. Tests with held replies wait
 * for the requests to arrive, act, and then release; settling afterwards gives a late delivery the
 * chance to show itself before the final checks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HTTPClient.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "support/ExchangeWait.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"
#include "support/Watchdog.h"
#include "ui/TLImageCache.h"
#include "ui/TLWebImageDownloader.h"
#include "ui/TLWebImageManager.h"
#include "ui/TLWebImagePrefetcher.h"
#include "ui/UIButtonTLWebCache.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

using platform::RunLoop;

// Counts the downloads that ended, cancelled ones included.
struct Stops : NSObject {
  int count = 0;
};

// The bindings load through the shared manager and cache; each test's server
// has a port of its own, so no URL is seen twice.
class ImageBindingsTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    stops = std::make_shared<Stops>();
    NSNotificationCenter::defaultCenter().addObserver(
        stops, TLWebImageDownloadStopNotification,
        platform::weakBind(stops, [](Stops& heard) { ++heard.count; }));
  }
  static void settle() { awaitQuiescence(); }
  // Runs the loop until nothing but `held` exchanges, stalled at the server,
  // keeps it busy: no cache read, decode or report is left that could start
  // another.
  static void awaitOnlyHeldExchanges(std::size_t held) {
    auto& loop = RunLoop::main();
    const auto client = platform::HTTPClient::shared();
    ASSERT_TRUE(loop.runUntil(
        [&] {
          // An idle loop with one busy reason left means local work is done, and running plus
          // queued exchanges must equal held. Waiting for the request count alone would miss an
          // extra download about to start.
          return loop.isIdle() && loop.busyReasons().size() == 1 &&
                 client->runningCountForTesting() + client->queuedCountForTesting() == held;
        },
        kWatchdog))
        << testing::PrintToString(loop.busyReasons());
  }
  static bool shows(const UIImageView& view, CGSize size) {
    return view.image() && view.image()->size() == size;
  }

  std::shared_ptr<Stops> stops;
  // At 1 × 1 it differs in size from each picture the server sends, so shows cannot mistake it for
  // one.
  std::shared_ptr<UIImage> placeholder = picture(1, 1);
};

TEST_F(ImageBindingsTest, AnImageViewShowsThePlaceholderThenThePictureShrunkToTwiceItsBox) {
  server.reply("big.png", png(400, 200));
  // Twice the 50-point box is 100, so 400 × 200 shrinks by 4 to 100 × 50 with its proportions
  // kept.
  auto view = UIView::make<UIImageView>(CGRect{{0, 0}, {50, 50}});
  setImageWithURL(*view, server.url("/big.png"), placeholder);
  EXPECT_EQ(view->image(), placeholder);
  ASSERT_TRUE(waitFor([&] { return shows(*view, {100, 50}); }));

  // Now in memory: a second view shows it before the call returns.
  auto other = UIView::make<UIImageView>(CGRect{{0, 0}, {50, 50}});
  setImageWithURL(*other, server.url("/big.png"), placeholder);
  // The same object, not merely an equal one: the cached picture is shared between the views.
  EXPECT_EQ(other->image(), view->image());

  // No URL: the placeholder, and nothing asked.
  setImageWithURL(*other, "", placeholder);
  EXPECT_EQ(other->image(), placeholder);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ImageBindingsTest, ANewURLMeansThePreviousPictureNeverArrives) {
  server.reply("old.png", png(30, 30, true));
  server.reply("new.png", png(20, 20));
  auto view = UIView::make<UIImageView>();
  std::vector<std::string> callbacks;
  setImageWithURL(
      *view, server.url("/old.png"), placeholder, 0,
      [&](const std::shared_ptr<UIImage>&) { callbacks.push_back("old"); }, nullptr);
  // The old request must have reached the server before the URL changes; otherwise there might be
  // no running download to stop.
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
  setImageWithURL(
      *view, server.url("/new.png"), placeholder, 0,
      [&](const std::shared_ptr<UIImage>&) { callbacks.push_back("new"); }, nullptr);
  EXPECT_EQ(stops->count, 1);  // the old download had no one else: it stopped
  ASSERT_TRUE(waitFor([&] { return shows(*view, {20, 20}); }));
  // Released after the new picture is up, so an old one wrongly delivered would replace it and be
  // seen.
  server.releaseStalled();
  settle();
  EXPECT_TRUE(shows(*view, {20, 20}));
  EXPECT_EQ(callbacks, std::vector<std::string>{"new"});
}

TEST_F(ImageBindingsTest, WithTheSwitchOffAButtonInsistsWhileAnImageViewKeepsItsPlaceholder) {
  TLWebImageManager::sharedManager()->setAutoDownloading(false);
  server.setDispatcher([](const FakeServer::Request&) { return png(8, 8); });
  auto view = UIView::make<UIImageView>();
  auto button = UIView::make<UIButton>();
  setImageWithURL(*view, server.url("/v.png"), placeholder);
  setImageWithURL(*button, server.url("/b.png"), placeholder);
  ASSERT_TRUE(
      waitFor([&] { return button->imageForState(UIControlState::Normal) != placeholder; }));
  // Gives a request wrongly made for the image view time to reach the server before the count is
  // checked.
  settle();
  EXPECT_EQ(view->image(), placeholder);
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_EQ(server.requests()[0].path, "/b.png");
}

TEST_F(ImageBindingsTest, AButtonFillsNormalSelectedAndHighlightedButNeverDisabled) {
  server.setDispatcher([](const FakeServer::Request&) { return png(8, 6); });
  auto disabledImage = picture(2, 2);
  struct Case {
    const char* what;
    std::function<void(UIButton&, const std::string&)> load;
    bool background;
    CGSize size;
  };
  const Case cases[] = {
      {"image at scale 2",
       [&](UIButton& b, const std::string& url) {
         // The 8 × 6 pixels at scale 2 measure 4 × 3 points.
         setImageWithURL(b, url, placeholder, TLWebImageDownloadAlways, 2.0);
       },
       false,
       {4, 3}},
      {"background",
       [&](UIButton& b, const std::string& url) { setBackgroundImageWithURL(b, url, placeholder); },
       true,
       {8, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto button = UIView::make<UIButton>();
    auto imageFor = [&](UIControlState s) {
      return c.background ? button->backgroundImageForState(s) : button->imageForState(s);
    };
    if (c.background) {
      // Disabled gets a picture of its own, so a load that wrote to it would be noticed.
      button->setBackgroundImage(disabledImage, UIControlState::Disabled);
    } else {
      button->setImage(disabledImage, UIControlState::Disabled);
    }
    // The two cases use different URLs: a picture already in memory appears at once, and the
    // placeholder check below would fail.
    c.load(*button, server.url(std::string("/") + (c.background ? "bg.png" : "img.png")));
    const UIControlState filled[] = {UIControlState::Normal, UIControlState::Selected,
                                     UIControlState::Highlighted};
    for (auto s : filled) EXPECT_EQ(imageFor(s), placeholder);
    ASSERT_TRUE(waitFor([&] { return imageFor(UIControlState::Normal) != placeholder; }));
    for (auto s : filled) {
      ASSERT_TRUE(imageFor(s));
      EXPECT_EQ(imageFor(s)->size(), c.size);
    }
    EXPECT_EQ(imageFor(UIControlState::Disabled), disabledImage);
  }
}

TEST_F(ImageBindingsTest, ViewsAndButtonsDestroyedMidLoadCancelAndAreLeftAlone) {
  server.reply("v.png", png(5, 5, true));
  server.reply("b.png", png(5, 5, true));
  auto view = UIView::make<UIImageView>(CGRect{{0, 0}, {10, 10}});
  auto button = UIView::make<UIButton>();
  setImageWithURL(*view, server.url("/v.png"), placeholder);
  setImageWithURL(*button, server.url("/b.png"), placeholder);
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 2; }));
  std::weak_ptr<UIImageView> weakView = view;
  view.reset();
  button.reset();
  // The load in progress must not own the view, or it would outlive its last outside pointer.
  EXPECT_TRUE(weakView.expired());
  // Both downloads stop inside the two resets, before the loop runs again.
  EXPECT_EQ(stops->count, 2);
  // The held replies go out now, with no view left to show them; a callback that still used a
  // destroyed one would run while settling.
  server.releaseStalled();
  settle();
}

TEST_F(ImageBindingsTest, ThePrefetcherKeepsThreeRunningAndCountsFailuresAsSkipped) {
  const std::string cached = server.url("/cached.png");
  TLImageCache::sharedImageCache()->storeImage(picture(2, 2), cached, false);
  std::vector<std::string> urls{cached};
  for (int i = 0; i < 9; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    // p4 answers 404 and is not held. It comes after p0 to p2, which fill the three places, so it
    // is not asked for before the release.
    server.reply(name, i == 4 ? FakeServer::Reply::withStatus(404) : png(3, 3, true));
    urls.push_back(server.url("/" + name));
  }
  auto prefetcher = TLWebImagePrefetcher::create();
  prefetcher->prefetchURLs(urls);
  EXPECT_EQ(prefetcher->finishedCount(), 1u);  // the cached one, at once
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 3; }));
  awaitOnlyHeldExchanges(3);
  EXPECT_EQ(server.requestCount(), 3u);
  // The cached picture counts as requested too: 1 + 3 running = 4.
  EXPECT_EQ(prefetcher->requestedCount(), 4u);
  server.releaseStalled();
  ASSERT_TRUE(waitFor([&] { return prefetcher->finishedCount() == 10; }));
  EXPECT_EQ(prefetcher->skippedCount(), 1u);
  // Ten addresses less the cached one; the failed one was asked for once.
  EXPECT_EQ(server.requestCount(), 9u);
  EXPECT_EQ(server.peakConcurrency(), 3u);

  // Going away mid-run cancels what it started.
  FakeServer slow;
  slow.setDispatcher([](const FakeServer::Request&) { return png(3, 3, true); });
  std::vector<std::string> more;
  for (int i = 0; i < 5; ++i) more.push_back(slow.url("/q" + std::to_string(i) + ".png"));
  // The count already holds downloads that ended earlier, so the check below uses the difference.
  const int stopsBefore = stops->count;
  prefetcher->prefetchURLs(more);
  ASSERT_TRUE(waitFor([&] { return slow.requestCount() == 3; }));
  prefetcher.reset();
  // Of five addresses three had started; the other two never became downloads and add no stop.
  EXPECT_EQ(stops->count, stopsBefore + 3);
}

TEST_F(ImageBindingsTest, TheSharedPrefetcherRunsThreeAtLowPriorityAndTheWidthCanBeSet) {
  auto shared = TLWebImagePrefetcher::sharedImagePrefetcher();
  ASSERT_TRUE(shared);
  EXPECT_EQ(TLWebImagePrefetcher::sharedImagePrefetcher(), shared);
  EXPECT_EQ(shared->maxConcurrentDownloads(), 3u);
  EXPECT_EQ(shared->options(), TLWebImageLowPriority);

  server.setDispatcher([](const FakeServer::Request&) { return png(3, 3, true); });
  auto prefetcher = TLWebImagePrefetcher::create();
  // Set before the addresses are handed over, so that the first downloads started already keep to
  // it.
  prefetcher->setMaxConcurrentDownloads(1);
  prefetcher->setOptions(TLWebImageRetryFailed);
  EXPECT_EQ(prefetcher->options(), TLWebImageRetryFailed);
  prefetcher->prefetchURLs({server.url("/w0.png"), server.url("/w1.png"), server.url("/w2.png")});
  // With a width of 1, one held exchange must be all there is while the other two addresses wait
  // their turn.
  awaitOnlyHeldExchanges(1);
  EXPECT_EQ(prefetcher->requestedCount(), 1u);
  server.releaseStalled();
  ASSERT_TRUE(waitFor([&] { return prefetcher->finishedCount() == 3; }));
  EXPECT_EQ(server.peakConcurrency(), 1u);
}

}  // namespace
