// A picture that arrives in chunks: the downloader shows it in part while
// the bytes come (decoded on the decoder's workers, at most once per
// interval of the run loop's clock), and the final picture is the whole one.
// The server here writes each chunk only when the test says so, so the
// chunks are real separate arrivals, not a timing accident.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/CookieJar.h"
#include "platform/net/HTTPClient.h"
#include "support/ExchangeWait.h"
#include "support/PacedReplyServer.h"
#include "support/Watchdog.h"
#include "ui/TLWebImageDecoder.h"
#include "ui/TLWebImageDownloader.h"

namespace {

using platform::RunLoop;

struct ChunksRecorder : TLWebImageDownloaderDelegate {
  std::vector<std::shared_ptr<UIImage>> partials;
  std::shared_ptr<UIImage> image;
  std::optional<platform::HTTPError> error;
  bool ended = false;

  bool answersPartialImages() const override { return true; }
  void didUpdatePartialImage(TLWebImageDownloader&, const std::shared_ptr<UIImage>& i) override {
    EXPECT_FALSE(ended) << "a partial picture after the end";
    partials.push_back(i);
  }
  void didFinishWithImage(TLWebImageDownloader&, const std::shared_ptr<UIImage>& i) override {
    image = i;
    ended = true;
  }
  void didFailWithError(TLWebImageDownloader&,
                        const std::optional<platform::HTTPError>& e) override {
    error = e;
    ended = true;
  }
};

// Every row a different colour, opaque, so the compressed bytes spread over
// the rows and a prefix of them decodes to a band at the top.
std::string stripedPNG(int side) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < px.size(); i += 4) {
    seed = seed * 1103515245u + 12345u;
    px[i] = static_cast<std::uint8_t>(seed >> 24);
    px[i + 1] = static_cast<std::uint8_t>(seed >> 16);
    px[i + 2] = static_cast<std::uint8_t>(seed >> 8);
    px[i + 3] = 255;
  }
  return platform::fastPNGBytes(UIImage(side, side, std::move(px)));
}

std::uint8_t alphaAt(const UIImage& image, int x, int y) {
  return image.pixels()[(static_cast<std::size_t>(y) * image.pixelWidth() + x) * 4 + 3];
}

std::string head(std::size_t length) {
  return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(length) +
         "\r\nConnection: close\r\n\r\n";
}

class ImageDownloaderChunksTest : public testing::Test {
 protected:
  void SetUp() override {
    client = platform::HTTPClient::create(std::make_shared<platform::CookieJar>(""));
    recorder = std::make_shared<ChunksRecorder>();
    body = stripedPNG(kSide);
  }
  void TearDown() override {
    downloader.reset();
    client->shutdown();
    server.stop();
  }
  void start() {
    downloader = TLWebImageDownloader::downloaderWithURL(server.url(), recorder, nullptr, false,
                                                         client, /*progressive=*/true);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.hasRequest(); }, kWatchdog));
    server.send(head(body.size()));
  }
  // Sends body[from, to) and waits for a partial picture that shows it (the
  // interval between partial decodes has passed).
  void sendPiece(std::size_t from, std::size_t to) {
    const std::size_t before = recorder->partials.size();
    RunLoop::main().advance(TLWebImageDownloader::kPartialInterval);
    server.send(body.substr(from, to - from));
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return recorder->partials.size() > before || recorder->ended; }, kWatchdog));
  }
  // How many rows from the top of a partial picture are already drawn.
  static int drawnRows(const UIImage& image) {
    int rows = 0;
    while (rows < image.pixelHeight() && alphaAt(image, image.pixelWidth() - 1, rows) == 255) {
      ++rows;
    }
    return rows;
  }

  static constexpr int kSide = 96;
  PacedReplyServer server;
  std::shared_ptr<platform::HTTPClient> client;
  std::shared_ptr<ChunksRecorder> recorder;
  std::shared_ptr<TLWebImageDownloader> downloader;
  std::string body;
};

TEST_F(ImageDownloaderChunksTest, PiecesShowAGrowingPictureThenTheWholeOne) {
  start();
  const std::size_t third = body.size() / 3;
  sendPiece(0, third);
  sendPiece(third, 2 * third);
  ASSERT_FALSE(recorder->ended);
  ASSERT_GE(recorder->partials.size(), 2u);

  // Each partial picture has the full size, drawn from the top down, and
  // later ones show more than earlier ones, never all of it.
  int previous = 0;
  for (const auto& partial : recorder->partials) {
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->pixelWidth(), kSide);
    EXPECT_EQ(partial->pixelHeight(), kSide);
    const int rows = drawnRows(*partial);
    EXPECT_GE(rows, previous);
    EXPECT_LT(rows, kSide);
    EXPECT_EQ(alphaAt(*partial, 0, kSide - 1), 0);
    previous = rows;
  }
  EXPECT_GT(previous, 0);

  server.send(body.substr(2 * third));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended; }, kWatchdog));
  ASSERT_TRUE(recorder->image);
  EXPECT_FALSE(recorder->error);
  EXPECT_EQ(drawnRows(*recorder->image), kSide);
  EXPECT_EQ(recorder->image->pixels(), UIImage::imageWithData(body)->pixels());

  // Partial pictures still being decoded when the transfer ended are dropped.
  const std::size_t partials = recorder->partials.size();
  awaitQuiescence();
  EXPECT_EQ(recorder->partials.size(), partials);
}

TEST_F(ImageDownloaderChunksTest, PiecesWithinTheIntervalShareOnePartialDecode) {
  start();
  const std::size_t quarter = body.size() / 4;
  sendPiece(0, quarter);
  ASSERT_EQ(recorder->partials.size(), 1u);
  const int first = drawnRows(*recorder->partials[0]);

  // Two more chunks before the interval is over: no decode yet.
  for (std::size_t chunk = 1; chunk <= 2; ++chunk) {
    server.send(body.substr(chunk * quarter, quarter));
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return downloader->imageData().size() == (chunk + 1) * quarter; }, kWatchdog));
  }
  // A decode started by them would hold the decoder until it reported.
  auto decoder = TLWebImageDecoder::sharedImageDecoder();
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] { return RunLoop::main().isIdle() && decoder->pendingJobCountForTesting() == 0; },
      kWatchdog));
  EXPECT_EQ(recorder->partials.size(), 1u);

  // Once it is over, one decode shows both.
  RunLoop::main().advance(TLWebImageDownloader::kPartialInterval);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->partials.size() == 2; }, kWatchdog));
  EXPECT_GT(drawnRows(*recorder->partials[1]), first);

  server.send(body.substr(3 * quarter));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended; }, kWatchdog));
  ASSERT_TRUE(recorder->image);
  EXPECT_EQ(recorder->partials.size(), 2u);
}

TEST_F(ImageDownloaderChunksTest, APartialPictureStillOnTheWorkerNeverFollowsTheWholeOne) {
  auto decoder = TLWebImageDecoder::sharedImageDecoder();
  decoder->decodingQueueForTesting().setSuspendedForTesting(true);
  start();
  // The first chunk's partial decode is queued and held on the worker.
  server.send(body.substr(0, body.size() / 2));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return decoder->pendingJobCountForTesting() == 1; },
                                       kWatchdog));
  // The rest arrives: the partial job is dropped and the whole picture queued.
  server.send(body.substr(body.size() / 2));
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] { return downloader->imageData().size() == body.size() && !downloader->isRunning(); },
      kWatchdog));
  EXPECT_EQ(decoder->pendingJobCountForTesting(), 1u);
  EXPECT_FALSE(recorder->ended);
  decoder->decodingQueueForTesting().setSuspendedForTesting(false);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended; }, kWatchdog));
  ASSERT_TRUE(recorder->image);
  EXPECT_EQ(drawnRows(*recorder->image), kSide);
  awaitQuiescence();
  EXPECT_TRUE(recorder->partials.empty());
  EXPECT_EQ(decoder->pendingJobCountForTesting(), 0u);
}

TEST_F(ImageDownloaderChunksTest, APeerThatStopsAfterAPartialPictureFailsShort) {
  start();
  sendPiece(0, body.size() / 2);
  ASSERT_FALSE(recorder->partials.empty());
  server.close();
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->ended; }, kWatchdog));
  EXPECT_FALSE(recorder->image);
  ASSERT_TRUE(recorder->error);
  EXPECT_EQ(recorder->error->code, TLWebImageDownloader::kShortBodyErrorCode);
}

TEST_F(ImageDownloaderChunksTest, ADownloaderDestroyedBetweenPiecesReportsNothingMore) {
  start();
  sendPiece(0, body.size() / 2);
  const std::size_t partials = recorder->partials.size();
  downloader.reset();
  server.send(body.substr(body.size() / 2));
  awaitQuiescence();
  EXPECT_FALSE(recorder->ended);
  EXPECT_EQ(recorder->partials.size(), partials);
}

}  // namespace
