/*
 * Runs TLWebImageManager against a local server and checks who is told what, in which order, and
 * how often the network is asked. The fixture builds a cache folder, an HTTP client and a manager
 * per test; ManagerRecorder delegates write the answers into one ManagerLog, which also collects
 * the notification posted when a request attaches to a download. A typical test asks, waits for
 * that notification, lets a held reply go, waits for a number of log entries, then settles so that
 * surplus entries can show before the log is compared. Downloads report while the main loop runs.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestPictures.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClient.h"
#include "support/ExchangeWait.h"
#include "support/FakeServer.h"
#include "support/PacedReplyServer.h"
#include "support/Watchdog.h"
#include "ui/TLImageCache.h"
#include "ui/TLWebImageManager.h"

namespace {

namespace fs = std::filesystem;
using platform::RunLoop;
using Events = std::vector<std::string>;

// Rows of noise: the bytes spread evenly, so a prefix decodes to a top band.
std::string noisyPNG(int side) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
  // The fixed seed gives the same picture on each run. The top byte is taken because the low bits
  // of such a generator repeat after a few steps.
  std::uint32_t seed = 7;
  for (std::size_t i = 0; i < px.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    px[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(seed >> 24);
  }
  return platform::fastPNGBytes(UIImage(side, side, std::move(px)));
}

// Every answer of every delegate goes to one shared log, so the order across
// delegates shows.
struct ManagerLog : NSObject {
  Events events;
  std::vector<nlohmann::json> posts;
};

// A delegate that takes both the short and the long form of an answer, so one finished picture
// leaves four entries, one failure two and one partial picture two. The counts given to
// waitForEvents() rest on this.
struct ManagerRecorder : NSObject, TLWebImageManagerDelegate {
  ManagerRecorder(std::string n, std::shared_ptr<ManagerLog> l)
      : name(std::move(n)), log(std::move(l)) {}
  std::string name;
  std::shared_ptr<ManagerLog> log;
  std::shared_ptr<UIImage> image;
  TLWebImageUserInfoPtr userInfo;
  // Runs inside the first of the four finish calls, which lets a test cancel or ask again in the
  // middle of a report.
  std::function<void()> onFinish;

  void add(const std::string& what) { log->events.push_back(name + " " + what); }
  void didFinishWithImage(TLWebImageManager&, const std::shared_ptr<UIImage>& i) override {
    image = i;
    add("image");
    if (onFinish) onFinish();
  }
  void didFinishWithImageForURL(TLWebImageManager&, const std::shared_ptr<UIImage>&,
                                const std::string&) override {
    add("image+url");
  }
  void didFinishWithImageUserInfo(TLWebImageManager&, const std::shared_ptr<UIImage>&,
                                  const std::string&, const TLWebImageUserInfoPtr& info) override {
    // Overwritten by each answer, also with null, so it shows what the latest one carried.
    userInfo = info;
    add("image+info");
  }
  void didFinishWithImageIsCacheImg(TLWebImageManager&, const std::shared_ptr<UIImage>&,
                                    const std::string&, bool cached,
                                    const TLWebImageUserInfoPtr&) override {
    add(cached ? "cached" : "downloaded");
  }
  void didProgressWithPartialImage(TLWebImageManager&, const std::shared_ptr<UIImage>&,
                                   const std::string&) override {
    add("partial");
  }
  void didProgressWithPartialImageUserInfo(TLWebImageManager&, const std::shared_ptr<UIImage>&,
                                           const std::string&,
                                           const TLWebImageUserInfoPtr&) override {
    add("partial+info");
  }
  void didFailWithError(TLWebImageManager&, const std::optional<platform::HTTPError>& e) override {
    // An answer can fail without an HTTP error, as when the body is no picture; that is logged as
    // "fail none".
    add("fail " + (e ? std::to_string(e->code) : std::string("none")));
  }
  void didFailWithErrorUserInfo(TLWebImageManager&, const std::optional<platform::HTTPError>&,
                                const std::string&, const TLWebImageUserInfoPtr&) override {
    add("fail+info");
  }
  void didNotFindCachedImageForURL(TLWebImageManager&, const std::string&) override {
    add("not found");
  }
};

class ImageManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir =
        platform::AppFolders::caches() / (std::string("ImageManagerTest-") + info->name());
    // The folder bears the test's name, so an earlier run may have left pictures in it. One found
    // there would be answered without a download and upset the counts.
    fs::remove_all(dir);
    cache = TLImageCache::create(dir);
    client = platform::HTTPClient::create(std::make_shared<platform::CookieJar>(""));
    manager = TLWebImageManager::create(cache, client);
    log = std::make_shared<ManagerLog>();
    std::weak_ptr<ManagerLog> weak = log;
    NSNotificationCenter::defaultCenter().addObserver(log, kTLMsgWebDownloadImage,
                                                      [weak](const NSNotification& n) {
                                                        if (auto l = weak.lock())
                                                          l->posts.push_back(n.userInfo());
                                                      });
  }
  void TearDown() override {
    manager.reset();
    client->shutdown();
    server.stop();
  }

  // The manager holds delegates weakly: the test keeps them.
  std::shared_ptr<ManagerRecorder> recorder(const std::string& name) {
    return delegates.emplace_back(std::make_shared<ManagerRecorder>(name, log));
  }
  // Waits until `n` requests went to the network (the manager posts as each
  // one attaches to a download).
  void waitForAttached(std::size_t n) {
    // `n` counts all posts since the list was last cleared, not the new ones. On a timeout
    // ASSERT_TRUE leaves this helper only, and the test goes on with its own checks.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return log->posts.size() >= n; }, kWatchdog));
  }
  void waitForEvents(std::size_t n) {
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return log->events.size() >= n; }, kWatchdog))
        << testing::PrintToString(log->events);
  }
  // Lets every report that is on its way arrive: the private client, cache
  // and the decoder all hold the loop busy while they have work.
  static void settle() { awaitQuiescence(); }

  FakeServer server;
  std::shared_ptr<TLImageCache> cache;
  std::shared_ptr<platform::HTTPClient> client;
  std::shared_ptr<TLWebImageManager> manager;
  std::shared_ptr<ManagerLog> log;
  std::vector<std::shared_ptr<ManagerRecorder>> delegates;
};

// The calls for one downloaded picture, in the order the manager makes them. A picture from the
// cache differs only in the last, which is "cached".
const Events kDownloaded = {"image", "image+url", "image+info", "downloaded"};

// Puts the delegate's name before each word: told("B", {"image"}) gives {"B image"}.
Events told(const std::string& name, const Events& what) {
  Events out;
  for (const auto& w : what) out.push_back(name + " " + w);
  return out;
}

Events operator+(Events a, const Events& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(ImageManagerTest, AMemoryHitIsReportedInFullBeforeTheCallReturnsAndPostsNothing) {
  manager->setCacheKeyFilter([](const std::string& url) { return "key:" + url; });
  const std::string url = server.url("/m.png");
  // Stored under the filtered key alone, so the hit below proves that the manager looks up the
  // filter's result and not the bare URL.
  cache->storeImage(picture(3, 2), "key:" + url, false);
  auto a = recorder("A");
  auto info = TLWebImageUserInfo::make({{"tag", 7}});
  bool succeeded = false;
  manager->downloadWithURL(
      url, a, 0, info, [&](const std::shared_ptr<UIImage>& i) { succeeded = i != nullptr; },
      nullptr);

  // The loop has not run since the request: whatever the log holds was told inside the call.
  EXPECT_EQ(log->events, told("A", {"image", "image+url", "image+info", "cached"}));
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(a->userInfo, info);
  EXPECT_TRUE(log->posts.empty());

  // Without user info the answers carry none.
  manager->downloadWithURL(url, a);
  EXPECT_EQ(a->userInfo, nullptr);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ImageManagerTest, NoDelegateOrNoURLIsIgnored) {
  auto a = recorder("A");
  // Nothing, blanks, and texts that are no address (no scheme, a character an
  // address must escape) are ignored without a request.
  for (const std::string url : {"", "  ", "http://x/a b.png", "/tmp/a.png", "http://x/{a}.png"}) {
    manager->downloadWithURL(url, a);
  }
  manager->downloadWithURL(server.url("/p.png"), nullptr);
  // Nothing is expected, so there is no count to wait for; a request sent by mistake gets its
  // chance to show here.
  settle();
  EXPECT_TRUE(log->events.empty());
  EXPECT_TRUE(log->posts.empty());
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ImageManagerTest, DelegatesOfOneURLShareOneDownloadAndTheLaterIsToldFirst) {
  server.reply("s.png", png(6, 4, true));
  const std::string url = server.url("/s.png");
  auto a = recorder("A"), b = recorder("B"), c = recorder("C");
  manager->downloadWithURL(url, a);
  // A has to be attached before B asks, as the order of attaching decides the order of the
  // reports.
  waitForAttached(1);
  manager->downloadWithURL(url, b);
  manager->downloadWithURL(url, c);
  waitForAttached(3);  // joining a running download goes to the network too
  manager->cancelForDelegate(c);
  server.releaseStalled();
  // Eight entries are two delegates with four calls each. The settling after it would bring up a
  // call to the cancelled C.
  waitForEvents(8);
  settle();

  EXPECT_EQ(log->events, told("B", kDownloaded) + told("A", kDownloaded));
  EXPECT_EQ(server.requestCount(), 1u);
  // Three posts for one request: each joiner posts, and C did so before it was cancelled.
  EXPECT_EQ(log->posts, std::vector<nlohmann::json>(3, {{"imageUrl", url}}));
  ASSERT_TRUE(a->image);
  EXPECT_EQ(a->image->size(), (CGSize{6, 4}));
  // Stored afterwards: the next asker is answered from memory.
  manager->downloadWithURL(url, c);
  EXPECT_EQ(log->events.back(), "C cached");
}

TEST_F(ImageManagerTest, ReportsSkipRequestsThatAnEarlierReportCancelled) {
  server.reply("r.png", png(2, 2, true));
  const std::string url = server.url("/r.png"), cached = server.url("/cached.png");
  cache->storeImage(picture(1, 1), cached, false);
  auto a = recorder("A"), b = recorder("B"), c = recorder("C");
  manager->downloadWithURL(url, a);
  waitForAttached(1);
  manager->downloadWithURL(url, b);
  waitForAttached(2);
  // The hook may be set after the release, since reports come from the main loop and that runs
  // again only in waitForEvents().
  server.releaseStalled();
  // B hears first: it cancels A, and asks for a picture that is in memory,
  // which it is told at once, in the middle of its own report.
  b->onFinish = [&] {
    manager->cancelForDelegate(a);
    manager->downloadWithURL(cached, c);
    b->onFinish = nullptr;
  };
  // Eight again, but made up of one call to B, four to C and the three left to B. A, cancelled in
  // the first of them, gets none.
  waitForEvents(8);
  settle();
  const Events expected = Events{"B image"} +
                          told("C", {"image", "image+url", "image+info", "cached"}) +
                          Events{"B image+url", "B image+info", "B downloaded"};
  EXPECT_EQ(log->events, expected);
}

TEST_F(ImageManagerTest, AProgressiveJoinerMakesTheDownloadShowPartialPicturesToAll) {
  PacedReplyServer paced;
  const std::string body = noisyPNG(96);
  auto a = recorder("A"), b = recorder("B");
  // A asks without the progressive option. It is told of partial pictures only because B joins the
  // same download with it.
  manager->downloadWithURL(paced.url(), a);
  waitForAttached(1);
  manager->downloadWithURL(paced.url(), b, TLWebImageProgressiveDownload);
  waitForAttached(2);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return paced.hasRequest(); }, kWatchdog));
  // The length announced is that of the whole body, so after the first half the transfer is still
  // open and the picture partial.
  paced.send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n");
  paced.send(body.substr(0, body.size() / 2));
  waitForEvents(4);
  // The half may come in more than one chunk: each is shown to all, last asker first.
  EXPECT_EQ(Events(log->events.begin(), log->events.begin() + 4),
            (Events{"B partial", "B partial+info", "A partial", "A partial+info"}));

  log->events.clear();
  paced.send(body.substr(body.size() / 2));
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] { return !log->events.empty() && log->events.back() == "A downloaded"; }, kWatchdog));
  // Guards the step back of eight below, which would leave the vector if it held fewer. The rest
  // of the body may have brought more partial pictures first.
  ASSERT_GE(log->events.size(), 8u);
  EXPECT_EQ(Events(log->events.end() - 8, log->events.end()),
            told("B", kDownloaded) + told("A", kDownloaded));
}

TEST_F(ImageManagerTest, AFinalFailureIsReportedOnceAndTheURLIsThenRefusedSilently) {
  struct Case {
    const char* what;
    FakeServer::Reply reply;
    TLWebImageOptions options;
    std::string failure;
  };
  // Keeps the headers of a good picture reply and changes only the body, so the failure comes from
  // decoding and carries no HTTP error.
  FakeServer::Reply noPicture = png(1, 1);
  noPicture.body = "<html>no</html>";
  const Case cases[] = {
      {"status", FakeServer::Reply::withStatus(404), 0, "fail 404"},
      {"garbage", noPicture, 0, "fail none"},
      // Downloaded with the retry switch, but the request says 16: no retry.
      {"insisting", FakeServer::Reply::withStatus(500), TLWebImageDownloadAlways, "fail 500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log->events.clear();
    const std::string url = server.url(std::string("/") + c.what);
    server.reply(c.what, c.reply);
    // A good picture waits as the second reply: a repeated request would succeed and add entries.
    server.reply(c.what, png(2, 2));
    // Starts out holding an error. In the garbage case it must be empty afterwards, which only a
    // call of the block can bring about.
    std::optional<platform::HTTPError> callbackError{platform::HTTPError{}};
    manager->downloadWithURL(
        url, recorder("A"), c.options, nullptr, nullptr,
        [&](const std::optional<platform::HTTPError>& e) { callbackError = e; });
    waitForEvents(2);
    EXPECT_EQ(log->events, told("A", {c.failure, "fail+info"}));
    EXPECT_EQ(callbackError.has_value(), c.failure != "fail none");
    EXPECT_TRUE(manager->hasFailedForTesting(url));

    manager->downloadWithURL(url, recorder("B"), TLWebImageDownloadAlways);
    // One second is well past the retry delay of a fifth of a second, so a retry planned by
    // mistake would have run.
    RunLoop::main().advance(1);
    settle();
    EXPECT_EQ(log->events.size(), 2u);
    // The distance from the start of the array is the index, so the third case expects three
    // requests in all. `c` has to stay a reference for this.
    EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(&c - cases + 1));
  }
}

TEST_F(ImageManagerTest, WithRetryTheLastWaiterIsAskedAgainAfterAFifthOfASecond) {
  struct Case {
    const char* what;
    FakeServer::Reply second;
    Events afterRetry;
    bool failed;
  };
  const Case cases[] = {
      {"recovers", png(4, 4), told("C", kDownloaded) + told("B", kDownloaded), false},
      {"fails-again", FakeServer::Reply::withStatus(503),
       told("C", {"fail 503", "fail+info"}) + told("B", {"fail 503", "fail+info"}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log->events.clear();
    log->posts.clear();
    FakeServer own;  // its stall holds only this case's first reply
    const std::string url = own.url("/p.png");
    FakeServer::Reply first = FakeServer::Reply::withStatus(500);
    first.stall = true;
    own.reply("p.png", first);
    own.reply("p.png", c.second);
    // A made the download with the retry option; B joined it and is last.
    auto a = recorder("A"), b = recorder("B"), c2 = recorder("C");
    manager->downloadWithURL(url, a, TLWebImageRetryFailed);
    waitForAttached(1);
    manager->downloadWithURL(url, b);
    waitForAttached(2);
    own.releaseStalled();
    waitForEvents(2);
    // Of two waiters only A hears of the failure. B, the last to join, is kept for the retry and
    // told nothing yet.
    EXPECT_EQ(log->events, told("A", {"fail 500", "fail+info"}));
    EXPECT_FALSE(manager->hasFailedForTesting(url));

    // A request while the retry waits joins it.
    manager->downloadWithURL(url, c2);
    waitForAttached(3);
    // The two steps lie on either side of 0.2 seconds: 0.199 sends nothing, 0.201 has sent the
    // second request.
    RunLoop::main().advance(0.199);
    EXPECT_EQ(own.requestCount(), 1u);
    RunLoop::main().advance(0.002);
    waitForEvents(2 + c.afterRetry.size());
    settle();
    EXPECT_EQ(Events(log->events.begin() + 2, log->events.end()), c.afterRetry);
    EXPECT_EQ(own.requestCount(), 2u);
    EXPECT_EQ(manager->hasFailedForTesting(url), c.failed);
    client->shutdown();  // lets `own` close at once
    client = platform::HTTPClient::create(std::make_shared<platform::CookieJar>(""));
    // The old manager was built on the client just shut down, so the next case needs a new pair.
    manager = TLWebImageManager::create(cache, client);
  }
}

TEST_F(ImageManagerTest, CancellingDropsAPendingRetry) {
  server.reply("x.png", FakeServer::Reply::withStatus(500));
  const std::string url = server.url("/x.png");
  auto a = recorder("A");
  manager->downloadWithURL(url, a, TLWebImageRetryFailed);
  // Once the request is out, settling lets the failure come in. A is the only and so the last
  // waiter: the retry is pending and it has heard nothing.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() == 1; }, kWatchdog));
  settle();
  manager->cancelForDelegate(a);
  RunLoop::main().advance(1);
  settle();
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_TRUE(log->events.empty());
  EXPECT_FALSE(manager->hasFailedForTesting(url));
}

TEST_F(ImageManagerTest, WithTheSwitchOffOnlyTheInsistingValueDownloads) {
  manager->setAutoDownloading(false);
  EXPECT_FALSE(TLWebImageManager::create(cache, client)->autoDownloading());  // remembered
  const std::string held = server.url("/held.png");
  cache->storeImage(picture(2, 2), held, false);
  server.setDispatcher([](const FakeServer::Request&) { return png(5, 5); });
  struct Case {
    TLWebImageOptions options;
    Events told;
  };
  // 17 is 16 with one more bit and is refused all the same: the value is compared as a whole, not
  // tested for a bit.
  const Case cases[] = {
      {0, {"not found"}},
      {16, kDownloaded},
      {17, {"not found"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    log->events.clear();
    const std::string url = server.url("/off" + std::to_string(c.options) + ".png");
    manager->downloadWithURL(url, recorder("A"), c.options);
    waitForEvents(c.told.size());
    settle();
    EXPECT_EQ(log->events, told("A", c.told));
  }
  EXPECT_EQ(server.requestCount(), 1u);
  log->events.clear();
  manager->downloadWithURL(held, recorder("A"));  // cached pictures ignore the switch
  EXPECT_EQ(log->events.back(), "A cached");
}

TEST_F(ImageManagerTest, MemoryOnlyKeepsTheDownloadOffTheDisk) {
  server.setDispatcher([](const FakeServer::Request&) { return png(3, 3); });
  const std::string memoryOnly = server.url("/mem.png"), both = server.url("/disk.png");
  manager->downloadWithURL(memoryOnly, recorder("A"), TLWebImageCacheMemoryOnly);
  waitForEvents(4);
  manager->downloadWithURL(both, recorder("B"));
  waitForEvents(8);
  // Waiting for the later picture's file gives a file wrongly written for the first one time to
  // appear.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return fs::exists(cache->cachePathForKey(both)); },
                                       kWatchdog));
  EXPECT_FALSE(fs::exists(cache->cachePathForKey(memoryOnly)));
  EXPECT_TRUE(cache->imageFromKey(memoryOnly, false));
}

TEST_F(ImageManagerTest, ADelegateThatGoesAwayMidLoadIsNeverCalled) {
  server.reply("g.png", png(2, 2, true));
  server.reply("h.png", FakeServer::Reply::withStatus(500));
  // Made here and not with recorder(), which would keep them alive in `delegates` and make the
  // resets below pointless.
  auto a = std::make_shared<ManagerRecorder>("A", log),
       b = std::make_shared<ManagerRecorder>("B", log);
  manager->downloadWithURL(server.url("/g.png"), a);
  manager->downloadWithURL(server.url("/h.png"), b, TLWebImageRetryFailed);
  waitForAttached(2);
  a.reset();
  b.reset();
  server.releaseStalled();
  settle();
  RunLoop::main().advance(1);
  settle();
  EXPECT_TRUE(log->events.empty());
  // Nobody was left to retry for.
  EXPECT_EQ(server.requestCount(), 2u);
}

}  // namespace
