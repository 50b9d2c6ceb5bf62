#include "ui/TLImageCache.h"

#include "ui/TLWebImageDecoder.h"

#include <unistd.h>

#include <chrono>
#include <limits>
#include <map>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"

namespace {

std::uint64_t hostFreeMemory() {
  const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages < 0 || pageSize < 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::shared_ptr<UIImage> imageFromBytes(const std::string& bytes, const std::string& key) {
  return scaledImageForKey(key, bytes);
}

// Pictures downloaded for a logged-in user are private, like every other
// store of the app: owner-only folder and files, whatever the umask.
constexpr auto kFileModes =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

double secondsSince1970(std::filesystem::file_time_type t) {
  const auto sys = std::chrono::file_clock::to_sys(t);
  return std::chrono::duration<double>(sys.time_since_epoch()).count();
}

}  // namespace

struct TLImageCache::Impl {
  std::filesystem::path directory;
  std::map<std::string, std::shared_ptr<UIImage>> memCache;
  std::function<std::uint64_t()> freeMemory = hostFreeMemory;
  // A pending read's asker, kept on the main thread only.
  struct PendingRead {
    std::string key;
    std::weak_ptr<TLImageCacheDelegate> delegate;
    std::shared_ptr<NSObject> userInfo;
    std::weak_ptr<TLImageCacheQueryHolder> imageView;
    std::shared_ptr<TLImageCacheOperation> op;
  };
  std::map<std::uint64_t, PendingRead> reads;
  std::uint64_t nextReadId = 1;
  // Declared last: destroyed (and joined) first, while the rest still exists.
  std::unique_ptr<platform::WorkQueue> cacheInQueue = std::make_unique<platform::WorkQueue>(2);
  std::unique_ptr<platform::WorkQueue> cacheOutQueue = std::make_unique<platform::WorkQueue>(2);
};

TLImageCache::TLImageCache(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TLImageCache::~TLImageCache() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<TLImageCache> TLImageCache::sharedImageCache() {
  static platform::SharedObject<TLImageCache> slot({
      .stage = platform::SharedObjectStage::Manager,
      .make = [] { return create(platform::AppFolders::caches() / "ImageCache"); },
  });
  return slot.get();
}

std::shared_ptr<TLImageCache> TLImageCache::create(std::filesystem::path directory) {
  auto impl = std::make_unique<Impl>();
  impl->directory = std::move(directory);
  platform::ensurePrivateFolder(impl->directory);
  auto cache = std::make_shared<TLImageCache>(std::move(impl));
  std::weak_ptr<TLImageCache> weak = cache;
  auto& center = NSNotificationCenter::defaultCenter();
  auto clear = platform::weakBind(weak, &TLImageCache::clearMemory);
  center.addObserver(weak, UIApplicationDidReceiveMemoryWarningNotification, clear);
  center.addObserver(weak, UIApplicationDidEnterBackgroundNotification, clear);
  center.addObserver(weak, UIApplicationWillTerminateNotification,
                     platform::weakBind(weak, &TLImageCache::cleanDisk));
  return cache;
}

const std::filesystem::path& TLImageCache::diskCachePath() const {
  return impl_->directory;
}

std::filesystem::path TLImageCache::cachePathForKey(const std::string& key) const {
  return impl_->directory / platform::crypto::md5HexLower(key);
}

void TLImageCache::purgeIfLow() {
  if (impl_->freeMemory() < kLowMemoryBytes) impl_->memCache.clear();
}

void TLImageCache::storeImage(const std::shared_ptr<UIImage>& image, const std::string* imageData,
                              const std::string& key, bool toDisk) {
  if (!image || key.empty()) return;
  purgeIfLow();
  impl_->memCache[key] = image;
  if (!toDisk) return;
  // Encoded here rather than on the worker, which must not touch the memory store.
  std::string bytes = imageData ? *imageData : UIImageJPEGRepresentation(*image, 1.0);
  if (bytes.empty()) return;
  auto path = cachePathForKey(key);
  impl_->cacheInQueue->add(std::make_shared<TLImageCacheOperation>(),
                           [path = std::move(path), bytes = std::move(bytes)] {
                             // The folder may have been deleted since: made again, private.
                             if (!platform::ensurePrivateFolder(path.parent_path())) return;
                             platform::writeFileAtomically(path, bytes, kFileModes);
                           });
}

void TLImageCache::storeImage(const std::shared_ptr<UIImage>& image, const std::string& key,
                              bool toDisk) {
  storeImage(image, nullptr, key, toDisk);
}

std::shared_ptr<UIImage> TLImageCache::imageFromKey(const std::string& key, bool fromDisk) {
  if (key.empty()) return nullptr;
  if (auto it = impl_->memCache.find(key); it != impl_->memCache.end()) return it->second;
  if (!fromDisk) return nullptr;
  std::string bytes;
  if (!platform::readFile(cachePathForKey(key), bytes)) return nullptr;
  auto image = imageFromBytes(bytes, key);
  if (image) {
    purgeIfLow();
    impl_->memCache[key] = image;
  }
  return image;
}

void TLImageCache::queryDiskCacheForKey(const std::string& key,
                                        const std::weak_ptr<TLImageCacheDelegate>& delegate,
                                        const std::shared_ptr<NSObject>& userInfo,
                                        const std::weak_ptr<TLImageCacheQueryHolder>& imageView) {
  auto asker = delegate.lock();
  if (!asker) return;
  if (key.empty()) {
    asker->didNotFindImageForKey(*this, key, userInfo);
    return;
  }
  if (auto it = impl_->memCache.find(key); it != impl_->memCache.end()) {
    auto image = it->second;
    asker->didFindImage(*this, image, key, userInfo);
    return;
  }
  const std::uint64_t id = impl_->nextReadId++;
  auto op = std::make_shared<TLImageCacheOperation>();
  impl_->reads[id] = {key, delegate, userInfo, imageView, op};
  if (auto view = imageView.lock()) view->setQueryOperation(op);
  std::weak_ptr<TLImageCache> weak = sharedSelf<TLImageCache>();
  // A cancelled read still reports back (with nothing), so that its record
  // and the holder's hook are cleared on the main thread.
  impl_->cacheOutQueue->add(
      op,
      [weak, id, key, op, path = cachePathForKey(key)] {
        std::string bytes;
        std::shared_ptr<UIImage> image;
        if (!op->isCancelled() && platform::readFile(path, bytes))
          image = imageFromBytes(bytes, key);
        platform::RunLoop::main().post([weak, id, image = std::move(image)]() mutable {
          if (auto self = weak.lock()) self->notifyDelegate(id, std::move(image));
        });
      },
      true);
}

void TLImageCache::notifyDelegate(std::uint64_t readId, std::shared_ptr<UIImage> image) {
  auto it = impl_->reads.find(readId);
  if (it == impl_->reads.end()) return;
  Impl::PendingRead read = std::move(it->second);
  impl_->reads.erase(it);
  if (auto view = read.imageView.lock()) view->setQueryOperation(nullptr);
  if (read.op->isCancelled()) return;
  auto asker = read.delegate.lock();
  if (image) {
    purgeIfLow();
    impl_->memCache[read.key] = image;
    if (asker) asker->didFindImage(*this, image, read.key, read.userInfo);
    NSNotificationCenter::defaultCenter().postNotificationName(
        kTLMsgWebDownloadImage, nullptr, nlohmann::json{{"imageUrl", read.key}});
  } else if (asker) {
    asker->didNotFindImageForKey(*this, read.key, read.userInfo);
  }
}

void TLImageCache::removeImageForKey(const std::string& key, bool fromDisk) {
  if (key.empty()) return;
  impl_->memCache.erase(key);
  if (fromDisk) {
    std::error_code ec;
    std::filesystem::remove(cachePathForKey(key), ec);
  }
}

void TLImageCache::clearMemory() {
  impl_->cacheInQueue->cancelAll();
  impl_->memCache.clear();
}

void TLImageCache::clearDisk() {
  impl_->cacheInQueue->cancelAll();
  std::error_code ec;
  std::filesystem::remove_all(impl_->directory, ec);
  platform::ensurePrivateFolder(impl_->directory);
}

void TLImageCache::cleanDisk() {
  const double limit = NSDate::now().timeIntervalSince1970() - kMaxFileAge;
  std::error_code ec;
  std::vector<std::filesystem::path> expired;
  for (auto it = std::filesystem::recursive_directory_iterator(impl_->directory, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    const auto time = it->last_write_time(fileError);
    if (!fileError && secondsSince1970(time) <= limit) expired.push_back(it->path());
  }
  for (const auto& path : expired) std::filesystem::remove(path, ec);
}

std::int64_t TLImageCache::getSize() const {
  std::int64_t total = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(impl_->directory, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fileError;
    if (it->is_regular_file(fileError)) {
      const auto size = it->file_size(fileError);
      if (!fileError) total += static_cast<std::int64_t>(size);
    }
  }
  return total;
}

std::int64_t TLImageCache::getDiskCount() const {
  std::int64_t count = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(impl_->directory, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    ++count;
  }
  return count;
}

std::int64_t TLImageCache::getMemorySize() const {
  std::int64_t total = 0;
  for (const auto& [key, image] : impl_->memCache) {
    total += static_cast<std::int64_t>(UIImageJPEGRepresentation(*image, 0.0).size());
  }
  return total;
}

std::int64_t TLImageCache::getMemoryCount() const {
  return static_cast<std::int64_t>(impl_->memCache.size());
}

void TLImageCache::setFreeMemorySource(std::function<std::uint64_t()> source) {
  impl_->freeMemory = source ? std::move(source) : std::function<std::uint64_t()>(hostFreeMemory);
}

void TLImageCache::setWritesSuspendedForTesting(bool suspended) {
  impl_->cacheInQueue->setSuspended(suspended);
}
