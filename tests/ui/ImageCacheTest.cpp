#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestPictures.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "ui/TLImageCache.h"

namespace {

namespace fs = std::filesystem;
using platform::RunLoop;

constexpr double kWatchdog = 10;

struct Recorder : TLImageCacheDelegate {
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
    std::string bytes = UIImagePNGRepresentation(*picture(w, h));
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

  auto recorder = std::make_shared<Recorder>();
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

TEST_F(ImageCacheTest, LowFreeMemoryEmptiesTheStoreBeforeEachInsertion) {
  std::uint64_t freeBytes = TLImageCache::kLowMemoryBytes;
  cache->setFreeMemorySource([&] { return freeBytes; });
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
  cache->setWritesSuspendedForTesting(true);
  std::string bytes = UIImagePNGRepresentation(*picture(2, 2));
  cache->storeImage(picture(2, 2), &bytes, "lost", true);

  // While the write is queued, a read of the key misses.
  cache->removeImageForKey("lost", false);
  auto recorder = std::make_shared<Recorder>();
  cache->queryDiskCacheForKey("lost", recorder, nullptr);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder->answers.empty(); }, kWatchdog));
  EXPECT_FALSE(recorder->answers[0].image);

  cache->storeImage(picture(2, 2), &bytes, "lost", true);
  NSNotificationCenter::defaultCenter().postNotificationName(
      UIApplicationDidReceiveMemoryWarningNotification);
  cache->setWritesSuspendedForTesting(false);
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

TEST_F(ImageCacheTest, GoneAskersCancelledReadsAndAGoneCacheHearNothing) {
  storeOnDisk("k");
  cache->clearMemory();

  auto gone = std::make_shared<Recorder>();
  auto cancelled = std::make_shared<Recorder>();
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
  auto late = std::make_shared<Recorder>();
  cache->queryDiskCacheForKey("k", late, nullptr);
  cache.reset();  // joins its workers; a read already posted finds no cache
  for (int i = 0; i < 5; ++i) RunLoop::main().runOnce();
  EXPECT_TRUE(late->answers.empty());
}

}  // namespace
