/*
 * Tests the views that show pictures from the network: plain image views, PostImageView with its
 * loader, TLImageView and TLImageButton. They go through the shared manager, cache and decoder, so
 * the fixture empties the cache before each test, and pictures are told apart by their side in
 * pixels. A stalled reply or a suspended decoding queue holds a load open while the view is
 * reused, removed or destroyed; after the release, settle() gives a stale picture time to land
 * before the view is checked. The last tests cover when the loop is busy and where a picture is
 * drawn.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HTTPClient.h"
#include "platform/ui/AnimationTimeline.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIViewAnimation.h"
#include "platform/ui/UIWindow.h"
#include "support/ExchangeWait.h"
#include "support/FakeServer.h"
#include "support/RequestFixture.h"
#include "support/Watchdog.h"
#include "ui/PostImageLoader.h"
#include "ui/PostImageView.h"
#include "ui/TLImageButton.h"
#include "ui/TLImageCache.h"
#include "ui/TLImageView.h"
#include "ui/TLWebImageDecoder.h"
#include "ui/TLWebImageManager.h"
#include "ui/UIImageViewTLWebCache.h"

namespace {

using platform::RunLoop;

// All bytes are 255, so the pictures differ in size alone. Tests give competing loads different
// sides, and the side tells which picture arrived.
std::shared_ptr<UIImage> solid(int side) {
  return std::make_shared<UIImage>(
      side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4, 255));
}

FakeServer::Reply picture(int side, bool stall = false) {
  FakeServer::Reply r;
  r.body = platform::fastPNGBytes(*solid(side));
  r.contentType = "image/png";
  r.stall = stall;
  return r;
}

int side(const std::shared_ptr<UIImage>& image) {
  return image ? image->pixelWidth() : 0;
}

struct ViewRecorder : NSObject, PostImageViewDelegate {
  // The destination's picture when each reveal was announced.
  std::vector<std::shared_ptr<UIImage>> shownBeforeRender;
  std::vector<std::shared_ptr<UIImage>> rendered;
  int touches = 0;

  void willRenderLoadedImg(PostImageView& view, const std::shared_ptr<UIImage>& image) override {
    // Taken during the call: null here means the delegate is told before the picture is put on the
    // view.
    shownBeforeRender.push_back(view.destImgV()->image());
    rendered.push_back(image);
  }
  void touchImageView(PostImageView&) override { ++touches; }
};

struct ButtonRecorder : NSObject, TLImageButtonDelegate {
  int taps = 0;
  void didTLImageBtnTapped() override { ++taps; }
};

class ImageViewsTest : public RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    auto cache = TLImageCache::sharedImageCache();
    // The cache is shared by the whole process; a picture left by another test would be shown
    // without the request that a test counts on.
    cache->clearMemory();
    cache->clearDisk();
    placeholder = solid(3);
  }
  void TearDown() override {
    UIViewAnimation::setRecordingForTesting(false);
    RequestTest::TearDown();
  }

  std::string serve(const std::string& name, int pictureSide, bool stall = false) {
    server.reply(name, picture(pictureSide, stall));
    return server.url("/" + name);
  }
  void waitForRequests(std::size_t n) {
    // Counts all requests the server has seen, and each settle() adds one for its probe. After one
    // load and one settle(), the second load is request 3.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() >= n; }, kWatchdog));
  }
  // Lets every earlier transfer end and be decoded: a later picture, asked
  // for now, has arrived only after them.
  void settle() {
    auto probe = UIView::make<UIImageView>(CGRect{{0, 0}, {10, 10}});
    // A new name each time keeps the cache from answering, and the option gets the probe through
    // even while automatic downloading is off.
    setImageWithURL(*probe, serve("probe" + std::to_string(++probes) + ".png", 5), nullptr,
                    TLWebImageDownloadAlways);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return probe->image() != nullptr; }, kWatchdog));
  }
  std::shared_ptr<UIWindow> window() {
    auto w = UIView::make<UIWindow>(CGRect{{0, 0}, {320, 480}});
    w->makeKeyAndVisible();
    return w;
  }
  static void tap(UIWindow& window, CGPoint point) {
    window.sendTouch(UITouchPhase::Began, point);
    window.sendTouch(UITouchPhase::Ended, point);
  }

  std::shared_ptr<UIImage> placeholder;
  int probes = 0;
};

// --- image views ---

TEST_F(ImageViewsTest, AReusedViewNeverShowsThePictureItLeftOnTheWorker) {
  auto decoder = TLWebImageDecoder::sharedImageDecoder();
  // With the queue suspended, the first picture stops between its download and the view, the
  // moment this test is about.
  decoder->decodingQueueForTesting().setSuspendedForTesting(true);
  auto view = UIView::make<UIImageView>(CGRect{{0, 0}, {40, 40}});
  const std::string first = serve("first.png", 12);
  setImageWithURL(*view, first, placeholder, TLWebImageDownloadAlways);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return decoder->pendingJobCountForTesting() == 1; },
                                       kWatchdog));

  // The view (a reused cell) asks for another row's picture while the first
  // one is being decoded: that decode is dropped at once.
  setImageWithURL(*view, serve("second.png", 14), placeholder, TLWebImageDownloadAlways);
  // Checked before the loop runs again: the second request itself must drop the waiting decode.
  EXPECT_EQ(decoder->pendingJobCountForTesting(), 0u);
  EXPECT_EQ(view->image(), placeholder);
  // Has to be resumed here, or neither the second picture nor the probe of settle() would ever be
  // decoded.
  decoder->decodingQueueForTesting().setSuspendedForTesting(false);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return side(view->image()) == 14; }, kWatchdog));
  settle();
  EXPECT_EQ(side(view->image()), 14);
  auto manager = TLWebImageManager::sharedManager();
  // A dropped decode must not reach the shared cache either, or the first URL would be found here.
  EXPECT_FALSE(TLImageCache::sharedImageCache()->imageFromKey(manager->cacheKeyForURL(first)));
}

// --- PostImageView ---

TEST_F(ImageViewsTest, PostViewLayersPlaceholderPictureAndAHiddenMarkAndReportsTaps) {
  auto w = window();
  auto view = PostImageView::initWithFrame({{10, 10}, {60, 40}});
  w->addSubview(view);
  // Subviews are drawn in list order: the placeholder lies at the back, the loaded picture covers
  // it, and the mark lies over both.
  ASSERT_EQ(view->subviews().size(), 3u);
  EXPECT_EQ(view->subviews()[0], view->placeHolderImgV());
  EXPECT_EQ(view->subviews()[1], view->destImgV());
  EXPECT_EQ(view->subviews()[2], view->circularMarkImgV());
  EXPECT_EQ(view->destImgV()->alpha(), 0);
  EXPECT_TRUE(view->circularMarkImgV()->isHidden());
  EXPECT_EQ(view->circularMarkImgV()->image(),
            UIImage::imageNamed(PostImageView::kCircularMarkImage));
  ASSERT_TRUE(view->circularMarkImgV()->image()) << "the mark picture is drawn by the artwork tool";
  EXPECT_TRUE(view->clipsToBounds());

  EXPECT_FALSE(view->circularCorer());
  view->setCircularCorer(true);
  EXPECT_TRUE(view->circularCorer());
  EXPECT_FALSE(view->circularMarkImgV()->isHidden());
  // A mask picture replaces the image of the same mark view; there is no separate layer for it.
  auto mask = solid(2);
  view->setCircularCorerMaskImg(mask);
  EXPECT_EQ(view->circularCorerMaskImg(), mask);
  EXPECT_EQ(view->circularMarkImgV()->image(), mask);
  ASSERT_TRUE(view->imgLoader());
  EXPECT_EQ(view->imgLoader()->delegate(), view);
  // The layers follow a later change of the frame, as they are compared with the new bounds of 90
  // by 90.
  view->setFrame({{10, 10}, {90, 90}});
  for (const auto& layer : view->subviews()) EXPECT_EQ(layer->frame(), view->bounds());

  tap(*w, {50, 50});  // no delegate: nothing
  auto recorder = std::make_shared<ViewRecorder>();
  view->setDelegate(recorder);
  tap(*w, {50, 50});
  // Lets a second pass, so the next touch counts as a tap of its own. The total is two because the
  // tap made before the delegate was set is not kept for it.
  RunLoop::main().advance(1);
  tap(*w, {20, 20});
  EXPECT_EQ(recorder->touches, 2);
}

TEST_F(ImageViewsTest, PostViewRevealsByTypeButCacheHitsShowAtOnce) {
  enum class Reveal { None, Grow, CrossFade };
  struct Case {
    std::int32_t type;
    bool cached;
    double animation;  // seconds the reveal keeps running; 0 for none
    Reveal reveal;
  };
  // Type 1 grows the view for one second and type 2 fades for two. An unknown type such as 7
  // behaves like 0, and a cache hit skips the animation of types 1 and 2.
  const Case cases[] = {
      {0, false, 0, Reveal::None},        {1, false, 1.0, Reveal::Grow},
      {2, false, 2.0, Reveal::CrossFade}, {7, false, 0, Reveal::None},
      {1, true, 0, Reveal::None},         {2, true, 0, Reveal::None},
  };
  // What the reveal animates: (view, property, from, to, duration).
  using Row = std::tuple<const UIView*, std::string, UIViewAnimation::Value, UIViewAnimation::Value,
                         double>;
  auto animated = [] {
    std::vector<Row> rows;
    for (const auto& c : UIViewAnimation::recordedForTesting()) {
      // The record holds its view weakly; the bare pointer serves only for comparing and is null
      // once the view is gone.
      rows.emplace_back(c.view.lock().get(), c.property, c.from, c.to, c.duration);
    }
    return rows;
  };
  UIViewAnimation::setRecordingForTesting(true);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.cached ? " cached" : ""));
    UIViewAnimation::clearRecordedForTesting();
    const std::string url = serve("p" + std::to_string(++n) + ".png", 8);
    if (c.cached) {
      // Stored under the key the manager makes from the URL, since the view's load looks there and
      // not under the URL itself.
      TLImageCache::sharedImageCache()->storeImage(
          solid(8), TLWebImageManager::sharedManager()->cacheKeyForURL(url), false);
    }
    auto view = PostImageView::initWithFrame({{0, 0}, {50, 50}});
    auto recorder = std::make_shared<ViewRecorder>();
    view->setDelegate(recorder);
    view->setAnimationType(c.type);
    std::vector<std::shared_ptr<UIImage>> announced, carried;
    auto observer = std::make_shared<NSObject>();
    NSNotificationCenter::defaultCenter().addObserver(
        observer, PostImageView::kLoadImgSuccessNotification,
        [&](const NSNotification& note) {
          // Read once by the constant and once by its literal text, so a change of the text makes
          // the lists differ.
          announced.push_back(note.object<UIImage>(PostImageView::kLoadImgSuccessImageKey));
          carried.push_back(note.object<UIImage>("PostImageView_Ntf_UserInfo_Img_Key"));
        },
        view);

    view->loadImgWithURLStr(url, placeholder);
    if (c.cached) {
      EXPECT_TRUE(view->loadedImgSuccess()) << "a cache hit shows before the call returns";
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->loadedImgSuccess(); }, kWatchdog));

    ASSERT_EQ(recorder->rendered.size(), 1u);
    // The destination was still empty at the call, so the delegate may act before the picture is
    // visible.
    EXPECT_EQ(recorder->shownBeforeRender[0], nullptr);
    EXPECT_EQ(side(recorder->rendered[0]), 8);
    EXPECT_EQ(view->destImgV()->image(), recorder->rendered[0]);
    EXPECT_EQ(announced, recorder->rendered);
    EXPECT_EQ(carried, recorder->rendered);
    std::vector<Row> expected;
    if (c.reveal == Reveal::Grow) {
      // The whole view, mark included, grows from almost nothing.
      expected = {{view.get(), "transform", CGAffineTransformMakeScale(0.0001, 0.0001),
                   CGAffineTransformIdentity, 1.0}};
    } else if (c.reveal == Reveal::CrossFade) {
      expected = {{view->destImgV().get(), "alpha", 0.0, 1.0, 2.0},
                  {view->placeHolderImgV().get(), "alpha", 1.0, 0.0, 2.0}};
    }
    EXPECT_EQ(animated(), expected);
    // The views already hold their end values although the reveal has only just begun; the
    // animation runs over them.
    EXPECT_EQ(view->destImgV()->alpha(), 1);
    EXPECT_EQ(view->placeHolderImgV()->alpha(), 0);
    EXPECT_TRUE(view->transform().isIdentity());
    EXPECT_EQ(view->getImage(), recorder->rendered[0]);
    if (c.animation > 0) {
      // One animation is pending even for the cross-fade, though it changes two views. For type 1
      // the loop goes to 0.99 seconds, where it still runs, and then to 1.0, where it has ended.
      EXPECT_EQ(platform::AnimationTimeline::pendingCountForTesting(), 1u);
      RunLoop::main().advance(c.animation - 0.01);
      EXPECT_EQ(platform::AnimationTimeline::pendingCountForTesting(), 1u);
      RunLoop::main().advance(0.01);
    }
    EXPECT_EQ(platform::AnimationTimeline::pendingCountForTesting(), 0u);
  }
}

TEST_F(ImageViewsTest, PostViewURLTextsLoadFailOrDoNothing) {
  auto view = PostImageView::initWithFrame({{0, 0}, {50, 50}});
  view->loadImgWithURLStr(serve("ok.png", 6), placeholder);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->loadedImgSuccess(); }, kWatchdog));

  server.reply("missing.png", FakeServer::Reply::withStatus(404));
  struct Case {
    std::optional<std::string> text;
    // For the cases without any answer this stays true from the picture loaded before.
    bool success;  // loadedImgSuccess afterwards
    std::size_t requests;
  };
  const Case cases[] = {
      {"ftp://x", true, 0},  // another scheme: no request, no answer
      {"/tmp/p.png", true, 0},
      {std::nullopt, true, 0},
      {"  ", false, 0},  // blank: the failure path at once
      {"", false, 0},
      {server.url("/missing.png"), false, 1},
      // The scheme in capitals is still a web address.
      {"HTTP" + server.url("/missing.png").substr(4), false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("(none)"));
    // Start from a shown picture each time, so "nothing happens" shows.
    view->loadImgWithURLStr(serve("ok.png", 6), placeholder);
    // loadedImgSuccess() keeps its value until the next answer, so after a case without an answer
    // it is still true. The alpha shows that this load has ended.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return view->loadedImgSuccess() && view->destImgV()->alpha() == 1; }, kWatchdog));
    const std::size_t before = server.requestCount();

    view->loadImgWithURLStr(c.text, placeholder);
    EXPECT_EQ(view->placeHolderImgV()->image(), placeholder);
    EXPECT_EQ(view->placeHolderImgV()->alpha(), 1);
    EXPECT_EQ(view->destImgV()->alpha(), 0);
    // A request's failure is waited for. The other cases have none, and for them settle() is the
    // time in which a wrong answer could come.
    if (c.requests > 0) {
      ASSERT_TRUE(RunLoop::main().runUntil([&] { return !view->loadedImgSuccess(); }, kWatchdog));
    }
    settle();
    EXPECT_EQ(view->loadedImgSuccess(), c.success);
    EXPECT_EQ(server.requestCount() - before, c.requests + 1);  // the settling probe
    EXPECT_EQ(view->placeHolderImgV()->alpha(), 1);
    EXPECT_EQ(view->destImgV()->alpha(), 0);
  }
}

TEST_F(ImageViewsTest, PostViewLoadsHttpsAddresses) {
  FakeServer secure(FakeServer::Scheme::HTTPS);
  // The setting has to be made before the shared client is ended, as the client that follows is
  // the one to read it.
  platform::Settings::setForTesting(
      {{platform::HTTPClient::kTrustedCAFileSetting, secure.certificateFile()}});
  platform::endSharedObjectForTesting<platform::HTTPClient>();  // the next one reads the trusted
                                                                // certificate
  secure.reply("s.png", picture(7));
  const std::string url = secure.url("/s.png");
  // Without this check a server that gave a plain address would let the test pass and prove
  // nothing about HTTPS.
  ASSERT_EQ(url.rfind("https://", 0), 0u);

  auto view = PostImageView::initWithFrame({{0, 0}, {50, 50}});
  view->loadImgWithURLStr(url, placeholder);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->loadedImgSuccess(); }, kWatchdog));
  EXPECT_EQ(side(view->getImage()), 7);
}

TEST_F(ImageViewsTest, PostViewWithoutAURLDropsTheRunningLoadAndANewLoadReplacesIt) {
  auto view = PostImageView::initWithFrame({{0, 0}, {50, 50}});
  auto recorder = std::make_shared<ViewRecorder>();
  view->setDelegate(recorder);

  // A reused row: the previous record's picture must not appear.
  view->loadImgWithURLStr(serve("old.png", 9, /*stall=*/true), placeholder);
  waitForRequests(1);
  // No URL means no new load, but the running one is dropped and the placeholder shown.
  view->loadImgWithURLStr(std::nullopt, placeholder);
  server.releaseStalled();
  settle();
  EXPECT_TRUE(recorder->rendered.empty());
  EXPECT_EQ(view->getImage(), placeholder);

  // Two loads in a row: only the second answers.
  view->loadImgWithURLStr(serve("first.png", 10, /*stall=*/true), placeholder);
  // The third request: the old picture and the probe of settle() came before it.
  waitForRequests(3);
  view->loadImgWithURLStr(serve("second.png", 11), placeholder);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->loadedImgSuccess(); }, kWatchdog));
  // The second picture is already shown when the first is let go, the order in which a stale
  // answer could overwrite it.
  server.releaseStalled();
  settle();
  ASSERT_EQ(recorder->rendered.size(), 1u);
  EXPECT_EQ(side(recorder->rendered[0]), 11);
}

TEST_F(ImageViewsTest, PostViewReadyPicturesAndPlaceholdersKeepTheLoadedPictureOnTop) {
  auto view = PostImageView::initWithFrame({{0, 0}, {50, 50}});
  view->setImage(nullptr);
  EXPECT_EQ(view->image(), nullptr);
  EXPECT_EQ(view->getImage(), nullptr);

  auto ready = solid(4);
  // A ready picture goes to the placeholder layer, not to the destination, which stays at alpha 0.
  view->setImage(ready);
  EXPECT_EQ(view->image(), ready);
  EXPECT_EQ(view->placeHolderImg(), ready);
  EXPECT_EQ(view->getImage(), ready);
  EXPECT_EQ(view->destImgV()->alpha(), 0);
  EXPECT_EQ(view->placeHolderImgV()->alpha(), 1);

  view->loadImgWithURLStr(serve("shown.png", 12), placeholder);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return view->loadedImgSuccess(); }, kWatchdog));
  auto other = solid(2);
  // With a loaded picture on top, a new placeholder is taken over but stays hidden.
  view->setPlaceHolderImg(other);
  EXPECT_EQ(view->placeHolderImgV()->image(), other);
  EXPECT_EQ(view->placeHolderImgV()->alpha(), 0);
  EXPECT_EQ(view->destImgV()->alpha(), 1);

  // While the next picture loads, the last one stays, hidden.
  view->loadImgWithURLStr(serve("next.png", 13, /*stall=*/true), placeholder);
  // getImage() still gives the last loaded picture, of side 12, though the placeholder is what
  // shows.
  EXPECT_EQ(side(view->getImage()), 12);
  EXPECT_EQ(view->destImgV()->alpha(), 0);
}

TEST_F(ImageViewsTest, PostLoaderReportsIndexAndOriginAndNothingOnceGone) {
  struct LoaderRecorder : NSObject, PostImageLoaderDelegate {
    std::vector<std::pair<std::int64_t, bool>> finished;
    std::vector<std::int64_t> failed;
    void didFinishLoadImg(PostImageLoader&, const std::shared_ptr<UIImage>&, std::int64_t index,
                          bool fromCache) override {
      finished.emplace_back(index, fromCache);
    }
    void didFailError(PostImageLoader&, const std::optional<platform::HTTPError>&,
                      std::int64_t index) override {
      failed.push_back(index);
    }
  };
  auto recorder = std::make_shared<LoaderRecorder>();
  auto loader = std::make_shared<PostImageLoader>();
  loader->setDelegate(recorder);

  const std::string url = serve("idx.png", 6);
  loader->loadImgWithURLString(url, 4);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->finished.empty(); }, kWatchdog));
  loader->loadImgWithURLString(url, 5);  // now from memory, before the call returns
  // A blank address fails with its own index. The direct call of didFinishFetchRemoteURL() carries
  // no index, and the loader reports it as index 0 from the cache.
  loader->loadImgWithURLString(" ", 6);
  loader->didFailFetchRemoteURLWithImgIndex(8);
  loader->didFinishFetchRemoteURL(url, "key");
  using P = std::pair<std::int64_t, bool>;
  EXPECT_EQ(recorder->finished, (std::vector<P>{{4, false}, {5, true}, {0, true}}));
  EXPECT_EQ(recorder->failed, (std::vector<std::int64_t>{6, 8}));

  // A loader that goes away mid-load, and a view that goes away mid-load,
  // are never called back.
  loader->loadImgWithURLString(serve("gone.png", 9, /*stall=*/true), 1);
  auto view = PostImageView::initWithFrame({{0, 0}, {50, 50}});
  auto viewRecorder = std::make_shared<ViewRecorder>();
  view->setDelegate(viewRecorder);
  view->loadImgWithURLStr(serve("gone2.png", 9, /*stall=*/true), placeholder);
  // Three requests and not four, since index 5 came from memory and the blank address sent none.
  waitForRequests(3);
  // Only the loader and the view go; the recorders live on, so a late call would be seen in them.
  loader.reset();
  view.reset();
  server.releaseStalled();
  settle();
  EXPECT_EQ(recorder->finished.size(), 3u);
  EXPECT_TRUE(viewRecorder->rendered.empty());
}

// --- TLImageView ---

TEST_F(ImageViewsTest, ImageViewANewURLWhileLoadingMeansTheOldPictureNeverArrives) {
  auto view = TLImageView::initWithFrame({{0, 0}, {100, 100}});
  view->setImageWithURL(serve("a.png", 10, /*stall=*/true), placeholder);
  waitForRequests(1);
  // The second picture is not stalled and overtakes the first, which is released only after the
  // second is on the view.
  view->setImageWithURL(serve("b.png", 12), placeholder);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return side(view->image()) == 12; }, kWatchdog));
  server.releaseStalled();
  settle();
  EXPECT_EQ(side(view->image()), 12);
}

TEST_F(ImageViewsTest, ImageViewLeavingItsSuperviewCancelsAndComingBackKeepsThePlaceholder) {
  auto parent = UIView::make<UIView>(CGRect{{0, 0}, {200, 200}});
  auto view = TLImageView::initWithFrame({{0, 0}, {100, 100}});
  parent->addSubview(view);
  view->setImageWithURL(serve("c.png", 10, /*stall=*/true), placeholder);
  waitForRequests(1);
  // Leaving the parent is the cancelling step: the released picture comes too late, and adding the
  // view again does not bring it back.
  view->removeFromSuperview();
  server.releaseStalled();
  settle();
  parent->addSubview(view);
  EXPECT_EQ(view->image(), placeholder);

  // Destroyed while loading, spinner turning: the answer reaches nobody.
  auto doomed = TLImageView::initWithFrame({{0, 0}, {100, 100}});
  doomed->setImageWithURL(serve("d.png", 10, /*stall=*/true), placeholder, 0, true);
  waitForRequests(3);
  // No view is left to ask, so the test passes if settle() ends without a call into the destroyed
  // one.
  doomed.reset();
  server.releaseStalled();
  settle();
}

TEST_F(ImageViewsTest, ImageViewSpinnerSitsInTheViewsMiddleAndStopsOnAnAnswerOnly) {
  auto manager = TLWebImageManager::sharedManager();
  server.reply("gone.png", FakeServer::Reply::withStatus(404));
  struct Case {
    const char* name;
    bool autoDownload;
    bool spinsAfter;
  };
  const Case cases[] = {
      {"fine.png", true, false},
      {"gone.png", true, false},
      {"off.png", false, true},  // refused silently: the spinner keeps turning
  };
  auto parent = UIView::make<UIView>(CGRect{{0, 0}, {320, 480}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // off.png gets no reply, since its request must not be sent, and gone.png got its 404 above.
    if (std::string(c.name) == "fine.png") serve(c.name, 6);
    manager->setAutoDownloading(c.autoDownload);
    auto view = TLImageView::initWithFrame({{100, 200}, {80, 60}});
    parent->addSubview(view);
    view->setImageWithURL(server.url(std::string("/") + c.name), placeholder, 0, true);
    auto spinner = view->indicatorView();
    ASSERT_TRUE(spinner);
    // The centre is in the view's own coordinates: half of 80 by 60, without the origin at 100,
    // 200.
    EXPECT_EQ(spinner->center(), (CGPoint{40, 30}));
    EXPECT_EQ(spinner->activityIndicatorViewStyle(), UIActivityIndicatorViewStyle::Gray);
    EXPECT_EQ(view->subviews().back(), spinner);
    EXPECT_TRUE(spinner->isAnimating());
    // A refused request gives no sign to wait for, so the probe of settle() marks the time; it is
    // downloaded even with the switch off.
    if (c.spinsAfter) {
      settle();
    } else {
      ASSERT_TRUE(RunLoop::main().runUntil([&] { return !spinner->isAnimating(); }, kWatchdog));
    }
    // The switch belongs to the shared manager, so it goes back on before the checks and before
    // the next view.
    manager->setAutoDownloading(true);
    EXPECT_EQ(spinner->isAnimating(), c.spinsAfter);
    EXPECT_EQ(spinner->isHidden(), !c.spinsAfter);
    view->removeFromSuperview();
  }
}

TEST_F(ImageViewsTest, ImageViewTitleLabelIsPlacedOnceFromTheFirstFrame) {
  auto view = TLImageView::initWithFrame({{5, 5}, {200, 100}});
  ASSERT_TRUE(view->titleLabel());
  EXPECT_EQ(view->titleLabel()->superview(), view);
  // The label is 14 high with 12 free on either side and 5 below: in 200 by 100 the width is 200 -
  // 24 = 176 and the top 100 - 5 - 14 = 81.
  EXPECT_EQ(view->titleLabel()->frame(), (CGRect{{12, 81}, {176, 14}}));
  view->setFrame({{0, 0}, {300, 300}});
  EXPECT_EQ(view->titleLabel()->frame(), (CGRect{{12, 81}, {176, 14}}));
  EXPECT_FALSE(view->isOpaque());
  EXPECT_TRUE(view->isUserInteractionEnabled());

  // Made from a picture: its size, interactive, the label placed from it.
  auto framed = TLImageView::initWithImage(solid(40));
  EXPECT_EQ(framed->image()->size(), (CGSize{40, 40}));
  EXPECT_EQ(framed->frame().size, (CGSize{40, 40}));
  EXPECT_TRUE(framed->isUserInteractionEnabled());
  ASSERT_TRUE(framed->titleLabel());
  EXPECT_EQ(framed->titleLabel()->frame(), (CGRect{{12, 21}, {16, 14}}));
}

// --- TLImageButton ---

TEST_F(ImageViewsTest, ImageButtonLoadsAnyNonEmptyTextElseShowsThePlaceholder) {
  auto button = TLImageButton::initWithFrame({{0, 0}, {60, 60}});
  EXPECT_EQ(button->iconView()->frame(), button->bounds());
  // The picture view takes no touches, so they go to the button around it.
  EXPECT_FALSE(button->iconView()->isUserInteractionEnabled());

  const std::optional<std::string> empties[] = {std::nullopt, std::string()};
  int n = 0;
  for (const auto& text : empties) {
    // A load still running when the text goes empty must not land later.
    const std::size_t before = server.requestCount();
    button->setImageURL(serve("late" + std::to_string(++n) + ".png", 9, /*stall=*/true), nullptr);
    waitForRequests(before + 1);
    // Both a missing and an empty text drop the running load and show the placeholder inside the
    // call; the stalled picture is released only afterwards.
    button->setImageURL(text, placeholder);
    EXPECT_EQ(button->iconView()->image(), placeholder);
    server.releaseStalled();
    settle();
    EXPECT_EQ(button->iconView()->image(), placeholder);
  }

  button->setImageURL(serve("avatar.png", 8), placeholder);
  EXPECT_EQ(button->iconView()->image(), placeholder);
  ASSERT_TRUE(
      RunLoop::main().runUntil([&] { return side(button->iconView()->image()) == 8; }, kWatchdog));
}

TEST_F(ImageViewsTest, ImageButtonTellsItsDelegateOncePerTap) {
  auto w = window();
  auto button = TLImageButton::initWithFrame({{20, 20}, {60, 60}});
  w->addSubview(button);
  tap(*w, {50, 50});  // no delegate: nothing
  auto recorder = std::make_shared<ButtonRecorder>();
  button->setDelegate(recorder);
  tap(*w, {50, 50});
  RunLoop::main().advance(1);
  tap(*w, {30, 70});
  EXPECT_EQ(recorder->taps, 2);
}

}  // namespace

// A driver takes a shot once the loop is quiescent: by then a picture that
// was downloaded, or found on disk, must be on its view, not on a worker.
TEST_F(ImageViewsTest, TheLoopStaysBusyUntilADecodedOrCachedPictureIsOnItsView) {
  auto decoder = TLWebImageDecoder::sharedImageDecoder();
  // Holds the picture in the decoder, so that the loop can be seen busy with nothing but that job.
  decoder->decodingQueueForTesting().setSuspendedForTesting(true);
  auto view = UIView::make<UIImageView>(CGRect{{0, 0}, {40, 40}});
  const std::string url = serve("busy.png", 12);
  setImageWithURL(*view, url, placeholder, TLWebImageDownloadAlways);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return decoder->pendingJobCountForTesting() == 1; },
                                       kWatchdog));
  // The exchange has ended and reported: only the decode holds the loop.
  awaitExchanges();
  EXPECT_FALSE(RunLoop::main().isQuiescent());
  decoder->decodingQueueForTesting().setSuspendedForTesting(false);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return RunLoop::main().isQuiescent(); }, kWatchdog));
  EXPECT_EQ(side(view->image()), 12);

  // From the disk: the memory store is emptied once the file is written.
  auto cache = TLImageCache::sharedImageCache();
  const std::string key = TLWebImageManager::sharedManager()->cacheKeyForURL(url);
  // The memory store may be emptied only when the file exists, or the second load would go to the
  // network and prove nothing about the disk.
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] { return std::filesystem::exists(cache->cachePathForKey(key)); }, kWatchdog));
  cache->clearMemory();
  auto again = UIView::make<UIImageView>(CGRect{{0, 0}, {40, 40}});
  setImageWithURL(*again, url, placeholder, TLWebImageDownloadAlways);
  // Asked right after the call: the lookup on disk has to hold the loop from the start, or a shot
  // could be taken in between.
  EXPECT_FALSE(RunLoop::main().isQuiescent());
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return RunLoop::main().isQuiescent(); }, kWatchdog));
  EXPECT_EQ(side(again->image()), 12);
}

namespace {

FakeServer::Reply pictureOf(int width, int height) {
  FakeServer::Reply r;
  r.body = platform::fastPNGBytes(*std::make_shared<UIImage>(
      width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 255)));
  r.contentType = "image/png";
  return r;
}

}  // namespace

// A person's picture in a box of its own, whichever view holds it: a 4:3
// photo is cut to the box (drawn wider than the box, never squeezed into
// it), and a picture of one pixel keeps its own size in the middle, also
// when the box only gets its size after the picture came.
TEST_F(ImageViewsTest, APersonsPictureIsCutToItsBoxAndATinyOneKeepsItsOwnSize) {
  // Answered as often as asked: a view whose cache lookup was still out when
  // another view's download stored the picture asks the network again.
  server.setDispatcher([](const FakeServer::Request& request) {
    return request.path.ends_with("pixel.png") ? pictureOf(1, 1) : pictureOf(200, 150);
  });
  const CGRect box{{0, 0}, {50, 50}};
  // The holder is the view that gets the frame, `shown` the one that draws the picture. For the
  // plain image view both are the same.
  struct Held {
    const char* name;
    std::shared_ptr<UIView> holder;
    std::shared_ptr<UIImageView> shown;
  };
  const auto views = [&](const std::string& url) {
    auto button = TLImageButton::initWithFrame(box);
    button->setImageURL(url, placeholder);
    auto post = PostImageView::initWithFrame(box);
    post->setContentMode(UIViewContentMode::ScaleAspectFill);
    post->loadImgWithURLStr(url, placeholder);
    // Laid out only after the picture has come.
    auto late = PostImageView::initWithFrame(CGRectZero);
    late->setContentMode(UIViewContentMode::ScaleAspectFill);
    late->loadImgWithURLStr(url, placeholder);
    auto plain = UIView::make<UIImageView>(box);
    setPictureWithURL(*plain, url, placeholder);
    return std::vector<Held>{{"image button", button, button->iconView()},
                             {"post view", post, post->destImgV()},
                             {"post view laid out late", late, late->destImgV()},
                             {"image view", plain, plain}};
  };
  for (const char* name : {"photo.png", "pixel.png"}) {
    SCOPED_TRACE(name);
    const bool pixel = std::string(name) == "pixel.png";
    const auto held = views(server.url(std::string("/") + name));
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
          for (const auto& h : held) {
            // The placeholder is a picture too, so a view showing it does not count as having its
            // answer.
            if (!h.shown->image() || h.shown->image() == placeholder) return false;
          }
          return true;
        },
        kWatchdog));
    for (const auto& h : held) {
      SCOPED_TRACE(h.name);
      // Changes the size only for the view made with a zero frame. The layout is forced, since the
      // drawing rectangle is read right after it.
      h.holder->setFrame(box);
      h.holder->layoutIfNeeded();
      const CGRect drawn = h.shown->imageRect();
      EXPECT_TRUE(h.shown->clipsToBounds());
      if (pixel) {
        EXPECT_EQ(h.shown->contentMode(), UIViewContentMode::Center);
        EXPECT_EQ(drawn.size, h.shown->image()->size());
        // One pixel centred in 50 runs from 24.5 to 25.5, with its middle at 25. The views asked
        // to fill have been switched to centring for it.
        EXPECT_EQ(drawn.midX(), 25);
        EXPECT_EQ(drawn.midY(), 25);
      } else {
        EXPECT_EQ(h.shown->contentMode(), UIViewContentMode::ScaleAspectFill);
        // Filling scales 200 by 150 by the larger of 50/200 and 50/150, a third, which gives 66.7
        // by 50. The tolerance leaves room for rounding the width to whole pixels: 67/50 is 1.34.
        EXPECT_DOUBLE_EQ(drawn.height(), 50);
        EXPECT_NEAR(drawn.width() / drawn.height(), 4.0 / 3.0, 0.05);
      }
    }
  }
}
