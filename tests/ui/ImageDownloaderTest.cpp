/*
 * Runs the image downloader and decoder against a fake server and checks what the delegate and the
 * notification centre hear, and in what order. Two sources share one log: notification blocks
 * append start and stop, and the recording delegate appends done, image, no image or fail. A test
 * registers a reply, calls download(), which pumps the main run loop until the delegate reports an
 * end, and then reads the recorder. Tests that need several independent runs call SetUp() again,
 * which replaces the log, recorder and client but keeps the server.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSClassFromString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClient.h"
#include "platform/ui/UIView.h"
#include "support/ExchangeWait.h"
#include "support/FakeServer.h"
#include "support/Watchdog.h"
#include "ui/TLWebImageDecoder.h"
#include "ui/TLWebImageDownloader.h"

namespace {

using platform::RunLoop;

// One log for the delegate's calls and the transfer notifications, so their
// order shows.
struct Log : NSObject {
  std::vector<std::string> events;
};

// Only the two closing calls, a picture (or none) and an error, set `ended`. The done call
// doesn't, so a wait on `ended` can't stop between done and the picture that follows it.
struct DownloadRecorder : TLWebImageDownloaderDelegate {
  std::shared_ptr<Log> log;
  // Answers answersPartialImages() and is also passed on by download() when the downloader is
  // made, so a test has to set it before calling download().
  bool wantsPartials = false;
  std::shared_ptr<UIImage> image;
  int partials = 0;
  std::optional<platform::HTTPError> error;
  bool ended = false;

  bool answersPartialImages() const override { return wantsPartials; }
  void imageDownloaderDidFinish(TLWebImageDownloader&) override { log->events.push_back("done"); }
  void didUpdatePartialImage(TLWebImageDownloader&, const std::shared_ptr<UIImage>&) override {
    ++partials;
  }
  void didFinishWithImage(TLWebImageDownloader&, const std::shared_ptr<UIImage>& i) override {
    log->events.push_back(i ? "image" : "no image");
    image = i;
    ended = true;
  }
  void didFailWithError(TLWebImageDownloader&,
                        const std::optional<platform::HTTPError>& e) override {
    log->events.push_back("fail");
    error = e;
    ended = true;
  }
};

std::string whitePng(int w, int h) {
  return platform::fastPNGBytes(
      UIImage(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 255)));
}

// The CRC that PNG chunks carry, worked out bit by bit. `0u - (c & 1u)` is all ones when the low
// bit is set and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A valid PNG whose header claims `side` × `side` pixels.
std::string pngClaiming(int side) {
  std::string bytes = whitePng(2, 2);
  // After the 8-byte signature come the header chunk's length (bytes 8–11) and type (12–15), so
  // the width sits at 16–19 and the height at 20–23, both big-endian. For 100000, which is
  // 0x000186a0, the bytes written are 00 01 86 a0.
  for (int i = 0; i < 4; ++i) {
    const char v = static_cast<char>((static_cast<std::uint32_t>(side) >> (24 - 8 * i)) & 0xff);
    bytes[static_cast<std::size_t>(16 + i)] = v;
    bytes[static_cast<std::size_t>(20 + i)] = v;
  }
  // The checksum covers the chunk's type and its 13 data bytes, 17 in all from offset 12, and is
  // stored right after them at 29. Left stale, it could get the file rejected before its size is
  // looked at.
  const std::uint32_t crc = crc32(std::string_view(bytes).substr(12, 17));
  for (int i = 0; i < 4; ++i)
    bytes[static_cast<std::size_t>(29 + i)] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
  return bytes;
}

FakeServer::Reply pictureReply(std::string body) {
  FakeServer::Reply r;
  r.body = std::move(body);
  r.contentType = "image/png";
  return r;
}

class ImageDownloaderTest : public testing::Test {
 protected:
  // Tests also call this in mid-run to start afresh. The new recorder matters there: its `ended`
  // is false again, whereas the old one would let the next download() return at once.
  void SetUp() override {
    log = std::make_shared<Log>();
    recorder = std::make_shared<DownloadRecorder>();
    recorder->log = log;
    // The blocks hold the log weakly, so they don't keep alive a log that a later SetUp() has
    // replaced, and do nothing once it is gone.
    std::weak_ptr<Log> weak = log;
    for (const char* name :
         {TLWebImageDownloadStartNotification, TLWebImageDownloadStopNotification}) {
      NSNotificationCenter::defaultCenter().addObserver(
          log, name, [weak, name](const NSNotification&) {
            if (auto l = weak.lock())
              l->events.push_back(name == TLWebImageDownloadStartNotification ? "start" : "stop");
          });
    }
    makeClient();
  }
  void TearDown() override {
    downloader.reset();
    client->shutdown();
    server.stop();
  }
  void makeClient() {
    if (client) client->shutdown();
    client = platform::HTTPClient::create(std::make_shared<platform::CookieJar>(""));
  }
  // Pumps the main run loop until the recorder has an end or the watchdog's time is up. A failed
  // ASSERT leaves only this helper, not the calling test, so callers must still check the
  // recorder's error or image.
  void download(const std::string& url, std::weak_ptr<UIView> view = {}) {
    downloader = TLWebImageDownloader::downloaderWithURL(url, recorder, nullptr, false, client,
                                                         recorder->wantsPartials);
    downloader->setImageView(std::move(view));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended; }, kWatchdog));
  }

  FakeServer server;
  std::shared_ptr<platform::HTTPClient> client;
  std::shared_ptr<Log> log;
  std::shared_ptr<DownloadRecorder> recorder;
  std::shared_ptr<TLWebImageDownloader> downloader;
};

TEST(ImageScaleTest, OnlyAnAt2xBeforeAShortExtensionDoublesTheScale) {
  // The marker counts only directly before the extension: a query after it, the two-letter js, or
  // a key with nothing before the marker gives 1.
  const std::pair<const char*, double> cases[] = {
      {"http://a/p@2x.png", 2},     {"http://a/p@2x.jpeg", 2}, {"http://a/p.png", 1},
      {"http://a/p@2x.png?v=1", 1}, {"http://a/p@2x.js", 1},   {"@2x.png", 1},
  };
  for (const auto& [key, scale] : cases) EXPECT_EQ(imageScaleForKey(key), scale) << key;
}

struct DecodeRecorder : TLWebImageDecoderDelegate {
  struct Report {
    std::shared_ptr<UIImage> image;
    std::shared_ptr<NSObject> userInfo;
    bool partial;
  };
  std::vector<Report> reports;
  void didFinishDecodingImage(TLWebImageDecoder&, const std::shared_ptr<UIImage>& image,
                              const std::shared_ptr<NSObject>& userInfo, bool partial) override {
    reports.push_back({image, userInfo, partial});
  }
};

TEST(ImageDecoderTest, AReadyPictureIsShrunkForItsViewAndNoPictureStillReports) {
  auto decoder = TLWebImageDecoder::sharedImageDecoder();
  auto recorder = std::make_shared<DecodeRecorder>();
  auto info = std::make_shared<NSObject>();
  auto large = std::make_shared<UIImage>(1000, 800, std::vector<std::uint8_t>(1000 * 800 * 4, 255));
  // The box is twice the view, 200 × 200. For 1000 × 800 the smaller ratio is 200/1000 = 0.2,
  // which gives 200 × 160; the 150 × 150 picture already fits and stays as it is.
  decoder->decodeImage(large, recorder, info, CGSize{100, 100});
  decoder->decodeImage(
      std::make_shared<UIImage>(150, 150, std::vector<std::uint8_t>(150 * 150 * 4)), recorder,
      nullptr, CGSize{100, 100}, /*partial=*/true);
  decoder->decodeImage(nullptr, recorder, nullptr);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->reports.size() == 3; }, kWatchdog));
  int shrunk = 0, kept = 0, none = 0;
  // Reports are told apart by what they carry, not by arrival order: the first by its userInfo
  // pointer, the second by its partial flag, and the one left over is the call without a picture.
  for (const auto& report : recorder->reports) {
    if (report.userInfo == info) {
      ++shrunk;
      ASSERT_TRUE(report.image);
      EXPECT_EQ(report.image->size(), (CGSize{200, 160}));
      EXPECT_FALSE(report.partial);
    } else if (report.partial) {
      ++kept;
      ASSERT_TRUE(report.image);
      EXPECT_EQ(report.image->size(), (CGSize{150, 150}));
    } else {
      ++none;
      EXPECT_FALSE(report.image);
    }
  }
  EXPECT_EQ(shrunk, 1);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(none, 1);
}

TEST_F(ImageDownloaderTest, RefusedRepliesFailWithTheirCodeAfterTheStopNotification) {
  struct Case {
    const char* what;
    FakeServer::Reply reply;
    long code;
  };
  FakeServer::Reply shortBody = pictureReply(whitePng(50, 50));
  shortBody.fault = FakeServer::Fault::DisconnectDuringBody;
  FakeServer::Reply toFile = FakeServer::Reply::withStatus(302);
  toFile.headers = {{"Location", "file:///etc/passwd"}};
  const Case cases[] = {
      {"not found", FakeServer::Reply::withStatus(404), 404},
      {"server error", FakeServer::Reply::withStatus(500, "oops"), 500},
      {"short body", shortBody, TLWebImageDownloader::kShortBodyErrorCode},
      {"redirect to a file", toFile, platform::HTTPError::kUnsupportedURL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    server.reply("p.png", c.reply);
    download(server.url("/p.png"));
    ASSERT_TRUE(recorder->error);
    EXPECT_EQ(recorder->error->code, c.code);
    EXPECT_EQ(recorder->error->domain, platform::HTTPError::kDomain);
    EXPECT_EQ(log->events, (std::vector<std::string>{"start", "stop", "fail"}));
    EXPECT_TRUE(downloader->imageData().empty());
    EXPECT_FALSE(downloader->isRunning());
  }
}

TEST_F(ImageDownloaderTest, UnsafeSchemesAndOversizedRepliesNeverGiveAPicture) {
  download("file:///etc/hostname");
  ASSERT_TRUE(recorder->error);
  EXPECT_EQ(recorder->error->code, platform::HTTPError::kUnsupportedURL);

  SetUp();
  // The cap must be in place while makeClient() runs and is taken back right after, so clients
  // made by later SetUp() calls aren't bound by it. The 5000-byte reply is five times the cap.
  platform::Settings::setForTesting({{"maxReplyBytes", 1000}});
  makeClient();  // reads the cap now
  platform::Settings::setForTesting(nlohmann::json::object());
  server.reply("big.png", pictureReply(std::string(5000, 'x')));
  download(server.url("/big.png"));
  ASSERT_TRUE(recorder->error);
  EXPECT_EQ(recorder->error->code, platform::HTTPError::kDataLengthExceedsMaximum);

  // A header announcing more pixels than the decoder takes, and bytes that
  // are no picture: the body is complete, the picture is none.
  for (const std::string& body : {pngClaiming(100000), std::string("<html>nope</html>")}) {
    SetUp();
    server.reply("odd.png", pictureReply(body));
    download(server.url("/odd.png"));
    // Bytes that can't be decoded still count as a finished transfer: the delegate gets done and a
    // null picture, not an error.
    EXPECT_FALSE(recorder->error);
    EXPECT_EQ(log->events, (std::vector<std::string>{"start", "stop", "done", "no image"}));
  }
}

TEST_F(ImageDownloaderTest, PicturesAreShrunkIntoTwiceTheRequestingView) {
  auto view = UIView::make<UIView>(CGRect{{0, 0}, {100, 100}});
  struct Case {
    int w, h;
    const char* name;
    std::shared_ptr<UIView> view;
    CGSize points;
    double scale;
  };
  // Expected sizes are in points, pixels divided by scale: 40 × 40 pixels under an @2x name are 20
  // × 20 points.
  const Case cases[] = {
      {1000, 800, "big.png", view, {200, 160}, 1},
      {150, 150, "small.png", view, {150, 150}, 1},
      {1000, 800, "free.png", nullptr, {1000, 800}, 1},  // no view, no shrink
      {40, 40, "pic@2x.png", nullptr, {20, 20}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    server.reply(c.name, pictureReply(whitePng(c.w, c.h)));
    download(server.url(std::string("/") + c.name), c.view);
    ASSERT_TRUE(recorder->image) << testing::PrintToString(log->events)
                                 << (recorder->error ? recorder->error->localizedDescription : "");
    EXPECT_EQ(recorder->image->size(), c.points);
    EXPECT_EQ(recorder->image->scale(), c.scale);
    EXPECT_EQ(log->events, (std::vector<std::string>{"start", "stop", "done", "image"}));
  }
}

// The recorder asks for partial pictures, so a count of zero is due to the chunked reply, which
// carries no content length. That the picture arrives shows the body wasn't judged short for lack
// of one.
TEST_F(ImageDownloaderTest, WithoutAnAnnouncedLengthThereAreNoPartialPicturesAndAnyBodyCompletes) {
  recorder->wantsPartials = true;
  FakeServer::Reply reply = pictureReply(whitePng(300, 300));
  reply.chunked = true;
  server.reply("p.png", reply);
  download(server.url("/p.png"));
  ASSERT_TRUE(recorder->image);
  EXPECT_EQ(recorder->partials, 0);
}

TEST_F(ImageDownloaderTest, CancelEndsSilentlyOnceAndDestructionMidLoadIsSafe) {
  FakeServer::Reply stalled = pictureReply(whitePng(10, 10));
  stalled.stall = true;
  server.reply("p.png", stalled);
  downloader = TLWebImageDownloader::downloaderWithURL(server.url("/p.png"), recorder, nullptr,
                                                       false, client);
  // Waits until the server has the request, so cancel() meets a transfer under way; the stalled
  // reply can't complete in between.
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() == 1; }, kWatchdog));
  downloader->cancel();
  downloader->cancel();
  EXPECT_EQ(log->events, (std::vector<std::string>{"start", "stop"}));

  server.reply("q.png", stalled);
  auto doomed = TLWebImageDownloader::downloaderWithURL(server.url("/q.png"), recorder, nullptr,
                                                        false, client);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requestCount() == 2; }, kWatchdog));
  doomed.reset();
  // Letting the stalled replies go after the downloader is destroyed, then waiting for things to
  // settle, gives a late callback its chance to show up. `ended` must still be false.
  server.releaseStalled();
  awaitQuiescence();
  EXPECT_FALSE(recorder->ended);
}

// The app contains no activity indicator; one the app would contain is
// found by name and hears each transfer once, however many downloaders
// have hooked it.
TEST_F(ImageDownloaderTest, AnIndicatorFoundByNameHearsEachTransferOnceAndNoneIsHarmless) {
  server.reply("p.png", pictureReply(whitePng(4, 4)));
  download(server.url("/p.png"));
  ASSERT_TRUE(recorder->image) << "no indicator class: the transfer runs as ever";

  struct Indicator : NSObject {
    std::vector<std::string> heard;
  };
  auto indicator = std::make_shared<Indicator>();
  // The class operation hands out the one shared Indicator, which is what makes the static_cast in
  // the instance operations valid; they note the selector they were called with.
  platform::RuntimeClass indicatorClass(kTLNetworkActivityIndicatorClassName);
  indicatorClass.addClassOperation(kSharedActivityIndicatorSelector, [&] { return indicator; });
  for (const char* selector : {kStartActivitySelector, kStopActivitySelector}) {
    indicatorClass.addOperation(selector, [selector](NSObject& self) {
      static_cast<Indicator&>(self).heard.emplace_back(selector);
    });
  }
  platform::registerClass(std::move(indicatorClass));

  for (const char* name : {"a.png", "b.png"}) {
    // One recorder serves several downloads here, so the flag must be cleared or download() would
    // return before the new transfer ends.
    recorder->ended = false;
    server.reply(name, pictureReply(whitePng(4, 4)));
    download(server.url(std::string("/") + name));
  }
  EXPECT_EQ(indicator->heard, (std::vector<std::string>{"startActivity", "stopActivity",
                                                        "startActivity", "stopActivity"}));

  // A class of that name without the shared object, or without the two
  // operations, is passed over.
  platform::registerClass(platform::RuntimeClass(kTLNetworkActivityIndicatorClassName));
  recorder->ended = false;
  server.reply("c.png", pictureReply(whitePng(4, 4)));
  download(server.url("/c.png"));
  EXPECT_TRUE(recorder->image);
  EXPECT_EQ(indicator->heard.size(), 4u);
}

}  // namespace
