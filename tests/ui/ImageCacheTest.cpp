#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestPictures.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/SharedObject.h"
#include "platform/graphics/PNGFile.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "support/UIApplicationTestApi.h"
#include "support/Watchdog.h"
#include "ui/TLImageCache.h"

namespace {

namespace fs = std::filesystem;
using platform::RunLoop;

struct CacheRecorder : TLImageCacheDelegate {
  struct Answer {
    std::string key;
    std::shared_ptr<UIImage> image;  // none for a miss
    std::shared_ptr<NSObject> userInfo;
  };
  std::vector<Answer> answers;
  void didFindImage(TLImageCache&, const std::shared_ptr<UIImage>& image, const std::string& key,
                    const std::shared_ptr<NSObject>& userInfo) override {
    answers.push_back({key, image, userInfo});
  }
  void didNotFindImageForKey(TLImageCache&, const std::string& key,
                             const std::shared_ptr<NSObject>& userInfo) override {
    answers.push_back({key, nullptr, userInfo});
  }
};

struct Holder : TLImageCacheQueryHolder {
  std::shared_ptr<TLImageCacheOperation> operation;
  int calls = 0;
  void setQueryOperation(std::shared_ptr<TLImageCacheOperation> op) override {
    operation = std::move(op);
    ++calls;
  }
};

// Collects "TLMsgWebDownloadImage" posts.
struct Listener : NSObject {
  std::vector<nlohmann::json> posts;
};

class ImageCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir = platform::AppFolders::caches() / (std::string("ImageCacheTest-") + info->name());
    fs::remove_all(dir);
    cache = TLImageCache::create(dir);
    listener = std::make_shared<Listener>();
    std::weak_ptr<Listener> weak = listener;
    NSNotificationCenter::defaultCenter().addObserver(listener, kTLMsgWebDownloadImage,
                                                      [weak](const NSNotification& n) {
                                                        if (auto l = weak.lock())
                                                          l->posts.push_back(n.userInfo());
                                                      });
  }
  void TearDown() override { cache.reset(); }

  // Stores `key` with real PNG bytes and waits for the file.
  std::string storeOnDisk(const std::string& key, int w = 4, int h = 2) {
    std::string bytes = platform::fastPNGBytes(*picture(w, h));
    cache->storeImage(picture(w, h), &bytes, key, true);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return fs::exists(cache->cachePathForKey(key)); },
                                         kWatchdog));
    return bytes;
  }

  fs::path dir;
  std::shared_ptr<TLImageCache> cache;
  std::shared_ptr<Listener> listener;
};

TEST_F(ImageCacheTest, MemoryHitsAnswerAtOnceSilentlyAndDiskHitsLaterWithANotification) {
  const std::string key = "http://img.test/pic@2x.png";
  const std::string bytes = storeOnDisk(key);
  // Named by the key's lower-case MD5, holding the bytes as given.
  EXPECT_EQ(cache->cachePathForKey(key), dir / "87b62ac20ffbe35e6e03f88664e23ca5");
  std::string onDisk;
  ASSERT_TRUE(platform::readFile(cache->cachePathForKey(key), onDisk));
  EXPECT_EQ(onDisk, bytes);

  auto recorder = std::make_shared<CacheRecorder>();
  auto userInfo = std::make_shared<NSObject>();
  cache->queryDiskCacheForKey(key, recorder, userInfo);
  ASSERT_EQ(recorder->answers.size(), 1u);
  EXPECT_TRUE(recorder->answers[0].image);
  EXPECT_EQ(recorder->answers[0].userInfo, userInfo);
  EXPECT_TRUE(listener->posts.empty());

  cache->clearMemory();
  auto holder = std::make_shared<Holder>();
  cache->queryDiskCacheForKey(key, recorder, userInfo, holder);
  EXPECT_EQ(recorder->answers.size(), 1u);
  EXPECT_TRUE(holder->operation);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->answers.size() == 2; }, kWatchdog));
  ASSERT_TRUE(recorder->answers[1].image);
  EXPECT_EQ(recorder->answers[1].image->scale(), 2);
  EXPECT_EQ(recorder->answers[1].image->size(), (CGSize{2, 1}));
  EXPECT_FALSE(holder->operation);
  ASSERT_EQ(listener->posts.size(), 1u);
  EXPECT_EQ(listener->posts[0], (nlohmann::json{{"imageUrl", key}}));
  EXPECT_TRUE(cache->imageFromKey(key, false));  // kept in memory after the read

  // Misses: an unknown key later and silently, an empty key at once.
  cache->queryDiskCacheForKey("http://img.test/none.png", recorder, nullptr);
  cache->queryDiskCacheForKey("", recorder, nullptr);
  EXPECT_EQ(recorder->answers.size(), 3u);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return recorder->answers.size() == 4; }, kWatchdog));
  EXPECT_FALSE(recorder->answers[3].image);
  EXPECT_EQ(listener->posts.size(), 1u);
}

TEST_F(ImageCacheTest, TheStatisticsFollowStoresAndRemovals) {
  EXPECT_EQ(cache->diskCachePath(), dir);
  EXPECT_EQ(cache->cachePathForKey("a").parent_path(), cache->diskCachePath());
  const std::string a = storeOnDisk("a", 4, 2);
  const std::string b = storeOnDisk("b", 6, 3);
  EXPECT_EQ(cache->getDiskCount(), 2);
  EXPECT_EQ(cache->getSize(), static_cast<std::int64_t>(a.size() + b.size()));
  EXPECT_EQ(cache->getMemoryCount(), 2);
  EXPECT_EQ(cache->getMemorySize(),
            static_cast<std::int64_t>(UIImageJPEGRepresentation(*picture(4, 2), 0).size() +
                                      UIImageJPEGRepresentation(*picture(6, 3), 0).size()));

  cache->removeImageForKey("a", false);  // memory only: the file stays
  EXPECT_EQ(cache->getMemoryCount(), 1);
  EXPECT_TRUE(fs::exists(cache->cachePathForKey("a")));
  cache->removeImageForKey("b");
  EXPECT_FALSE(cache->imageFromKey("b"));
  EXPECT_EQ(cache->getDiskCount(), 1);
  cache->removeImageForKey("");  // nothing for no key

  cache->clearDisk();
  EXPECT_EQ(cache->getDiskCount(), 0);
  EXPECT_EQ(cache->getSize(), 0);
  EXPECT_TRUE(fs::is_directory(cache->diskCachePath()));
  EXPECT_EQ(cache->getMemoryCount(), 0);
  EXPECT_EQ(cache->getMemorySize(), 0);
}

TEST_F(ImageCacheTest, LowFreeMemoryEmptiesTheStoreBeforeEachInsertion) {
  std::uint64_t freeBytes = TLImageCache::kLowMemoryBytes;
  cache->setFreeMemorySourceForTesting([&] { return freeBytes; });
  cache->storeImage(picture(1, 1), "a", false);
  cache->storeImage(picture(1, 1), "b", false);
  EXPECT_EQ(cache->getMemoryCount(), 2);

  freeBytes = TLImageCache::kLowMemoryBytes - 1;
  cache->storeImage(picture(1, 1), "c", false);
  cache->storeImage(picture(1, 1), "d", false);
  EXPECT_EQ(cache->getMemoryCount(), 1);
  EXPECT_TRUE(cache->imageFromKey("d", false));
  EXPECT_FALSE(cache->imageFromKey("c", false));
}

TEST_F(ImageCacheTest, TerminationDeletesFilesAWeekOldAndKeepsYoungerOnes) {
  const double now = NSDate::now().timeIntervalSince1970();
  auto stamp = [&](const fs::path& path, double secondsAgo) {
    ASSERT_TRUE(platform::writeFileAtomically(path, "x"));
    const auto when = std::chrono::sys_time<std::chrono::duration<double>>(
        std::chrono::duration<double>(now - secondsAgo));
    fs::last_write_time(path, std::chrono::file_clock::from_sys(
                                  std::chrono::time_point_cast<std::chrono::nanoseconds>(when)));
  };
  fs::create_directories(dir / "sub");
  stamp(dir / "old", TLImageCache::kMaxFileAge);
  stamp(dir / "sub" / "old", TLImageCache::kMaxFileAge + 100);
  stamp(dir / "young", TLImageCache::kMaxFileAge - 1);

  NSNotificationCenter::defaultCenter().postNotificationName(
      UIApplicationWillTerminateNotification);
  EXPECT_FALSE(fs::exists(dir / "old"));
  EXPECT_FALSE(fs::exists(dir / "sub" / "old"));
  EXPECT_TRUE(fs::exists(dir / "young"));
}

TEST_F(ImageCacheTest, AMemoryWarningBeforeTheWriteLeavesNoFile) {
  cache->writeQueueForTesting().setSuspendedForTesting(true);
  std::string bytes = platform::fastPNGBytes(*picture(2, 2));
  cache->storeImage(picture(2, 2), &bytes, "lost", true);

  // While the write is queued, a read of the key misses.
  cache->removeImageForKey("lost", false);
  auto recorder = std::make_shared<CacheRecorder>();
  cache->queryDiskCacheForKey("lost", recorder, nullptr);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->answers.empty(); }, kWatchdog));
  EXPECT_FALSE(recorder->answers[0].image);

  cache->storeImage(picture(2, 2), &bytes, "lost", true);
  UIApplicationTestApi(*UIApplication::sharedApplication()).receiveMemoryWarning();
  cache->writeQueueForTesting().setSuspendedForTesting(false);
  storeOnDisk("kept");  // a later write goes through
  EXPECT_FALSE(fs::exists(cache->cachePathForKey("lost")));
  EXPECT_FALSE(cache->imageFromKey("lost"));
  EXPECT_EQ(cache->getDiskCount(), 1);
}

TEST_F(ImageCacheTest, TheFolderAndItsFilesAreOwnerOnlyWhateverTheUmask) {
  auto modeOf = [](const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0u;
  };
  // Under an open umask, anything made with the default modes would be 0777 or 0666.
  const mode_t previous = ::umask(0);
  const fs::path fresh = dir.parent_path() / (dir.filename().string() + "-fresh") / "ImageCache";
  fs::remove_all(fresh.parent_path());
  cache = TLImageCache::create(fresh);
  EXPECT_EQ(modeOf(fresh), 0700u);
  storeOnDisk("first");
  EXPECT_EQ(modeOf(cache->cachePathForKey("first")), 0600u);

  // The folder can be deleted while the app runs: the next write makes it again, private.
  fs::remove_all(fresh);
  storeOnDisk("second");
  EXPECT_EQ(modeOf(fresh), 0700u);
  EXPECT_EQ(modeOf(cache->cachePathForKey("second")), 0600u);

  cache->clearDisk();
  EXPECT_EQ(modeOf(fresh), 0700u);

  // A folder left open by an earlier version is narrowed.
  fs::permissions(fresh, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  cache = TLImageCache::create(fresh);
  EXPECT_EQ(modeOf(fresh), 0700u);
  ::umask(previous);
  fs::remove_all(fresh.parent_path());
}

TEST_F(ImageCacheTest, AStoreWithoutBytesWritesItsOwnEncoding) {
  cache->storeImage(picture(6, 3), "encoded");
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] { return fs::exists(cache->cachePathForKey("encoded")); }, kWatchdog));
  cache->clearMemory();
  auto image = cache->imageFromKey("encoded");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (CGSize{6, 3}));
  EXPECT_GT(cache->getSize(), 0);
}

// Views waiting for one picture share its disk read: the file is read and
// decoded once for them all, one that cancelled hears nothing, and a view
// of another size gets a read shrunk for it.
TEST_F(ImageCacheTest, AskersOfOneKeyShareOneDiskReadAndDecode) {
  storeOnDisk("banner", 40, 20);
  cache->clearMemory();
  const auto readBefore = cache->filesReadForTesting();
  std::vector<std::shared_ptr<CacheRecorder>> askers;
  auto holder = std::make_shared<Holder>();
  for (int i = 0; i < 8; ++i) {
    askers.push_back(std::make_shared<CacheRecorder>());
    cache->queryDiskCacheForKey("banner", askers.back(), nullptr,
                                i == 3 ? std::weak_ptr<TLImageCacheQueryHolder>(holder)
                                       : std::weak_ptr<TLImageCacheQueryHolder>(),
                                CGSize{20, 10});
  }
  holder->operation->cancel();
  auto small = std::make_shared<CacheRecorder>();
  cache->queryDiskCacheForKey("banner", small, nullptr, {}, CGSize{5, 5});

  const auto answered = [&] {
    std::size_t n = small->answers.size();
    for (const auto& asker : askers) n += asker->answers.size();
    return n;
  };
  ASSERT_TRUE(
      RunLoop::main().runUntil([&] { return answered() == 8 && holder->calls == 2; }, kWatchdog));
  EXPECT_EQ(cache->filesReadForTesting() - readBefore, 2u) << "one read per view size";
  EXPECT_TRUE(askers[3]->answers.empty());
  const auto shared = askers[0]->answers.at(0).image;
  ASSERT_TRUE(shared);
  for (std::size_t i = 0; i < askers.size(); ++i) {
    if (i == 3) continue;
    ASSERT_EQ(askers[i]->answers.size(), 1u) << i;
    EXPECT_EQ(askers[i]->answers[0].image, shared) << i;
  }
  ASSERT_EQ(small->answers.size(), 1u);
  ASSERT_TRUE(small->answers[0].image);
  EXPECT_LT(small->answers[0].image->size().width, shared->size().width);
}

TEST_F(ImageCacheTest, GoneAskersCancelledReadsAndAGoneCacheHearNothing) {
  storeOnDisk("k");
  cache->clearMemory();

  auto gone = std::make_shared<CacheRecorder>();
  auto cancelled = std::make_shared<CacheRecorder>();
  auto holder = std::make_shared<Holder>();
  cache->queryDiskCacheForKey("k", gone, nullptr);
  cache->queryDiskCacheForKey("k", cancelled, nullptr, holder);
  gone.reset();
  holder->operation->cancel();
  // The gone asker's read still fills the store and posts; the cancelled one
  // only clears its hook. Neither asker is told.
  ASSERT_TRUE(RunLoop::main().runUntil(
      [&] { return listener->posts.size() == 1 && holder->calls == 2; }, kWatchdog));
  EXPECT_TRUE(cancelled->answers.empty());
  EXPECT_TRUE(cache->imageFromKey("k", false));

  cache->clearMemory();
  auto late = std::make_shared<CacheRecorder>();
  cache->queryDiskCacheForKey("k", late, nullptr);
  cache.reset();  // joins its workers; a read already posted finds no cache
  for (int i = 0; i < 5; ++i) RunLoop::main().runOnce();
  EXPECT_TRUE(late->answers.empty());
}

TEST_F(ImageCacheTest, AReadAskedAfterAWorkerGaveUpOnCancelledAskersLeavesTheCacheIdle) {
  storeOnDisk("avatar");
  cache->clearMemory();
  auto cancelled = std::make_shared<CacheRecorder>();
  auto holder = std::make_shared<Holder>();
  cache->queryDiskCacheForKey("avatar", cancelled, nullptr, holder);
  holder->operation->cancel();
  // The worker sees only a cancelled asker and gives up; its report waits
  // on the main loop while the same picture is asked again.
  cache->waitForDiskWorkersForTesting();
  auto again = std::make_shared<CacheRecorder>();
  auto secondHolder = std::make_shared<Holder>();
  cache->queryDiskCacheForKey("avatar", again, nullptr, secondHolder);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !again->answers.empty(); }, kWatchdog));
  ASSERT_TRUE(again->answers[0].image);
  EXPECT_TRUE(cancelled->answers.empty());
  EXPECT_TRUE(
      RunLoop::main().runUntil([] { return RunLoop::main().busyReasons().empty(); }, kWatchdog))
      << "no record of the cancelled read is left to keep the loop busy";
  EXPECT_EQ(secondHolder->calls, 2) << "the second asker's hook is set and then cleared";
}

// A holder that, when handed its operation, lets the disk workers run their
// queue out before the cache goes on: a worker deciding in that moment.
struct DrainingHolder : TLImageCacheQueryHolder {
  std::function<void()> onSet;
  int calls = 0;
  void setQueryOperation(std::shared_ptr<TLImageCacheOperation> op) override {
    ++calls;
    if (op && onSet) std::exchange(onSet, nullptr)();
  }
};

TEST_F(ImageCacheTest, AWorkerGivingUpWhileTheSamePictureIsAskedAgainLeavesTheCacheIdle) {
  storeOnDisk("avatar");
  cache->clearMemory();
  // Both disk workers wait on pipes, so the read asked next stays queued.
  std::vector<fs::path> pipes;
  std::vector<std::shared_ptr<CacheRecorder>> blockers;
  for (const char* key : {"pipe-a", "pipe-b"}) {
    pipes.push_back(cache->cachePathForKey(key));
    ASSERT_EQ(::mkfifo(pipes.back().c_str(), 0600), 0);
    blockers.push_back(std::make_shared<CacheRecorder>());
    cache->queryDiskCacheForKey(key, blockers.back(), nullptr);
  }
  auto cancelled = std::make_shared<CacheRecorder>();
  auto holder = std::make_shared<Holder>();
  cache->queryDiskCacheForKey("avatar", cancelled, nullptr, holder);
  holder->operation->cancel();
  // Asked again while that read is still queued; the worker takes it up
  // (and gives up on its one cancelled asker) just as the cache hands the
  // new asker its operation.
  auto again = std::make_shared<CacheRecorder>();
  auto secondHolder = std::make_shared<DrainingHolder>();
  secondHolder->onSet = [&] {
    for (const auto& pipe : pipes) {
      const int fd = ::open(pipe.c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      ::close(fd);
    }
    cache->waitForDiskWorkersForTesting();
  };
  cache->queryDiskCacheForKey("avatar", again, nullptr, secondHolder);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !again->answers.empty(); }, kWatchdog));
  EXPECT_TRUE(again->answers[0].image);
  EXPECT_TRUE(cancelled->answers.empty());
  EXPECT_TRUE(
      RunLoop::main().runUntil([] { return RunLoop::main().busyReasons().empty(); }, kWatchdog))
      << "no record of the cancelled read is left to keep the loop busy";
  EXPECT_EQ(holder->calls, 2) << "the cancelled asker's hook is cleared";
  EXPECT_EQ(secondHolder->calls, 2);
}

TEST_F(ImageCacheTest, TheMemoryStoreDropsTheLeastRecentlyUsedPastItsByteBudget) {
  // 10 × 10 pictures cost 400 bytes, 800 once their drawing copy is made.
  platform::Settings::setForTesting({{platform::Settings::kImageMemoryCacheMaxBytes, 1000}});
  cache = TLImageCache::create(dir);
  platform::Settings::setForTesting(nlohmann::json::object());
  EXPECT_EQ(cache->maxMemoryCostForTesting(), 1000u);

  cache->storeImage(picture(10, 10), "a", false);
  cache->storeImage(picture(10, 10), "b", false);
  EXPECT_TRUE(cache->imageFromKey("a", false));  // a is now the more recent
  cache->storeImage(picture(10, 10), "c", false);
  EXPECT_TRUE(cache->imageFromKey("a", false));
  EXPECT_FALSE(cache->imageFromKey("b", false));
  EXPECT_TRUE(cache->imageFromKey("c", false));
  EXPECT_EQ(cache->memoryCostForTesting(), 800u);

  // A picture ready to draw costs its drawing copy too: it pushes out both.
  auto ready = picture(10, 10);
  ready->prepareForDrawing();
  cache->storeImage(ready, "d", false);
  EXPECT_EQ(cache->getMemoryCount(), 1);
  EXPECT_EQ(cache->memoryCostForTesting(), 800u);
  // Storing a key again replaces its cost; one larger than the budget is not kept.
  cache->storeImage(picture(10, 10), "d", false);
  EXPECT_EQ(cache->memoryCostForTesting(), 400u);
  cache->storeImage(picture(20, 20), "big", false);
  EXPECT_FALSE(cache->imageFromKey("big", false));
  EXPECT_TRUE(cache->imageFromKey("d", false));

  UIApplicationTestApi(*UIApplication::sharedApplication()).receiveMemoryWarning();
  EXPECT_EQ(cache->getMemoryCount(), 0);
  EXPECT_EQ(cache->memoryCostForTesting(), 0u);

  // Without the setting: the default budget.
  EXPECT_EQ(TLImageCache::create(dir)->maxMemoryCostForTesting(),
            TLImageCache::kDefaultMemoryBytes);
}

TEST_F(ImageCacheTest, ADiskReadComesBackShrunkForItsViewAndReadyToDraw) {
  const std::string bytes = platform::fastPNGBytes(*picture(40, 20));
  cache->storeImage(picture(40, 20), &bytes, "wide", true);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return fs::exists(cache->cachePathForKey("wide")); },
                                       kWatchdog));
  cache->clearMemory();
  auto recorder = std::make_shared<CacheRecorder>();
  cache->queryDiskCacheForKey("wide", recorder, nullptr, {}, CGSize{5, 5});
  EXPECT_TRUE(recorder->answers.empty());
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->answers.empty(); }, kWatchdog));
  auto image = recorder->answers[0].image;
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 10);  // twice the 5-point box
  EXPECT_EQ(image->pixelHeight(), 5);
  // Shrunk in a drawing context, it draws from the bytes it was drawn in:
  // ready to draw with no second copy.
  EXPECT_EQ(image->byteCost(), 1u * 10 * 5 * 4);
}

TEST_F(ImageCacheTest, PicturesOfTheAppsServerOnThisMachineOutliveItsPort) {
  auto startOn = [](int port) {
    const std::string origin = "http://127.0.0.1:" + std::to_string(port);
    platform::Settings::setForTesting({{platform::Settings::kServerBaseURL, origin + "/ugw-web/"}});
    return origin + "/demo/pictures/a.png?v=1";
  };
  const std::string first = startOn(41000);
  cache->storeImage(picture(2, 2), first, false);
  const fs::path path = cache->cachePathForKey(first);
  // The next start: the demo server on another port.
  const std::string second = startOn(42000);
  EXPECT_EQ(cache->cachePathForKey(second), path);
  EXPECT_TRUE(cache->imageFromKey(second, false));
  // Another server, even on this machine, and remote addresses keep their ports.
  for (const std::string other : {"http://127.0.0.1:43000/demo/pictures/a.png?v=1",
                                  "http://img.test:42000/demo/pictures/a.png?v=1"}) {
    EXPECT_NE(cache->cachePathForKey(other), path) << other;
    EXPECT_EQ(cache->cachePathForKey(other), dir / platform::crypto::md5HexLower(other));
  }
  platform::Settings::setForTesting(nlohmann::json::object());
}

// Lines of the platform log while a test runs (workers log too).
std::mutex loggedMutex;
std::vector<std::string>& loggedLines() {
  static std::vector<std::string> lines;
  return lines;
}

TEST(SharedImageCacheTest, ItsWritesLandBeforeItEndsAndNoneAfter) {
  loggedLines().clear();
  platform::setLogSinkForTesting([](std::string_view line) {
    std::lock_guard lock(loggedMutex);
    loggedLines().push_back(std::string(line));
  });
  auto cache = TLImageCache::sharedImageCache();
  cache->clearDisk();
  cache->writeQueueForTesting().setSuspendedForTesting(true);
  const std::string bytes = platform::fastPNGBytes(*picture(3, 3));
  const std::vector<std::string> keys = {"http://img.test/1.png", "http://img.test/2.png"};
  for (const auto& key : keys) cache->storeImage(picture(3, 3), &bytes, key, true);
  cache->storeImage(picture(3, 3), "http://img.test/encoded.png");

  // Ending it lets the writes handed over finish, held back or not.
  platform::endSharedObjectForTesting<TLImageCache>();
  for (const auto& key : keys) EXPECT_TRUE(fs::exists(cache->cachePathForKey(key))) << key;
  EXPECT_TRUE(fs::exists(cache->cachePathForKey("http://img.test/encoded.png")));

  // Someone who still holds the ended cache writes nothing more, so the next
  // cache's clearDisk never races a write of it.
  cache->storeImage(picture(3, 3), &bytes, "http://img.test/late.png", true);
  auto next = TLImageCache::sharedImageCache();
  ASSERT_NE(next, cache);
  next->clearDisk();
  cache.reset();
  EXPECT_EQ(next->getDiskCount(), 0);
  platform::setLogSinkForTesting(nullptr);
  std::lock_guard lock(loggedMutex);
  for (const auto& line : loggedLines()) EXPECT_EQ(line.find("cannot write"), std::string::npos);
}

}  // namespace
