#include "ui/TLImageCache.h"

#include "ui/TLWebImageDecoder.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/PrivateFiles.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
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

bool isLoopbackHost(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

bool sameOrigin(const NSURL& a, const std::string& b) {
  auto other = NSURL::URLWithString(b);
  return other && other->scheme() == a.scheme() && other->host() == a.host() &&
         other->port() == a.port();
}

// What the stores file a key under. A picture of the app's own server on
// this machine goes without the port: the in-process demo server takes a new
// port at every start, and its pictures would otherwise miss (and add files)
// at every start. Askers and notifications keep the key as given.
std::string storedKey(const std::string& key) {
  if (key.find("127.0.0.1") == std::string::npos && key.find("localhost") == std::string::npos &&
      key.find("[::1]") == std::string::npos)
    return key;
  auto parsed = NSURL::URLWithString(key);
  if (!parsed || !parsed->port() || !isLoopbackHost(parsed->host())) return key;
  const auto& settings = platform::Settings::shared();
  if (!sameOrigin(*parsed, settings.serverBaseURL()) &&
      !sameOrigin(*parsed, settings.webServerURL()))
    return key;
  const std::string host =
      parsed->host().find(':') == std::string::npos ? parsed->host() : "[" + parsed->host() + "]";
  std::string stored = parsed->scheme() + "://" + host + parsed->path();
  if (parsed->query()) stored += "?" + *parsed->query();
  return stored;
}

std::uint64_t memoryBudget() {
  const auto value =
      platform::Settings::shared().number(platform::Settings::kImageMemoryCacheMaxBytes);
  return value && *value >= 0 ? static_cast<std::uint64_t>(*value)
                              : TLImageCache::kDefaultMemoryBytes;
}

double secondsSince1970(std::filesystem::file_time_type t) {
  const auto sys = std::chrono::file_clock::to_sys(t);
  return std::chrono::duration<double>(sys.time_since_epoch()).count();
}

}  // namespace

struct TLImageCache::Impl {
  std::filesystem::path directory;
  // The memory store: most recently used first, each picture with the cost
  // it had when stored.
  struct Entry {
    std::string key;
    std::shared_ptr<UIImage> image;
    std::uint64_t cost = 0;
  };
  std::list<Entry> memCache;
  std::unordered_map<std::string, std::list<Entry>::iterator> memIndex;
  std::uint64_t memCost = 0;
  std::uint64_t memBudget = TLImageCache::kDefaultMemoryBytes;
  bool closed = false;
  std::function<std::uint64_t()> freeMemory = hostFreeMemory;

  std::shared_ptr<UIImage> lookUp(const std::string& key) {
    auto it = memIndex.find(storedKey(key));
    if (it == memIndex.end()) return nullptr;
    memCache.splice(memCache.begin(), memCache, it->second);
    return it->second->image;
  }
  void forget(const std::string& key) {
    auto it = memIndex.find(storedKey(key));
    if (it == memIndex.end()) return;
    memCost -= it->second->cost;
    memCache.erase(it->second);
    memIndex.erase(it);
  }
  void forgetAll() {
    memCache.clear();
    memIndex.clear();
    memCost = 0;
  }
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
  // A disk read and decode under way, shared by every asker of the same key
  // and view box that comes before it reports. The worker reads unless
  // every asker has cancelled by the time it starts; an asker that comes
  // after a worker that decided not to read starts a read of its own.
  struct DiskJob {
    std::mutex mutex;
    std::vector<std::shared_ptr<TLImageCacheOperation>> askers;
    bool decided = false;
    bool reading = false;
  };
  struct SharedRead {
    std::uint64_t jobId = 0;
    std::shared_ptr<DiskJob> job;
    std::vector<std::uint64_t> readIds;
  };
  std::map<std::tuple<std::string, CGFloat, CGFloat>, SharedRead> diskReads;
  std::uint64_t nextJobId = 1;
  std::atomic<std::uint64_t> filesRead{0};
  // Keeps the run loop from quiescence while a disk read will still report,
  // so a driver waiting for the app to settle sees the picture shown.
  int busyProbe = 0;
  // Declared last: destroyed (and joined) first, while the rest still exists.
  std::unique_ptr<platform::WorkQueue> cacheInQueue = std::make_unique<platform::WorkQueue>(2);
  std::unique_ptr<platform::WorkQueue> cacheOutQueue = std::make_unique<platform::WorkQueue>(2);
};

TLImageCache::TLImageCache(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TLImageCache::~TLImageCache() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
  if (impl_->busyProbe) platform::RunLoop::main().removeBusyProbe(impl_->busyProbe);
}

std::shared_ptr<TLImageCache> TLImageCache::sharedImageCache() {
  static platform::SharedObject<TLImageCache> slot({
      .stage = platform::SharedObjectStage::Manager,
      .make = [] { return create(platform::AppFolders::caches() / "ImageCache"); },
      // Whoever still holds it, no write of it lands after it has ended.
      .willEnd = [](TLImageCache& cache) { cache.close(); },
  });
  return slot.get();
}

std::shared_ptr<TLImageCache> TLImageCache::create(std::filesystem::path directory) {
  auto impl = std::make_unique<Impl>();
  impl->directory = std::move(directory);
  impl->memBudget = memoryBudget();
  platform::PrivateFiles::createDirectories(impl->directory);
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
  return impl_->directory / platform::crypto::md5HexLower(storedKey(key));
}

void TLImageCache::purgeIfLow() {
  if (impl_->freeMemory() < kLowMemoryBytes) impl_->forgetAll();
}

void TLImageCache::remember(const std::string& key, const std::shared_ptr<UIImage>& image) {
  purgeIfLow();
  auto& impl = *impl_;
  const std::string stored = storedKey(key);
  impl.forget(stored);
  const std::uint64_t cost = image->byteCost();
  if (cost > impl.memBudget) return;
  impl.memCache.push_front({stored, image, cost});
  impl.memIndex[stored] = impl.memCache.begin();
  impl.memCost += cost;
  while (impl.memCost > impl.memBudget) impl.forget(impl.memCache.back().key);
}

void TLImageCache::storeImage(const std::shared_ptr<UIImage>& image, const std::string* imageData,
                              const std::string& key, bool toDisk) {
  if (!image || key.empty()) return;
  remember(key, image);
  if (!toDisk || impl_->closed) return;
  auto path = cachePathForKey(key);
  // The worker gets the bytes, or the (immutable) picture to encode; never
  // the memory store.
  std::optional<std::string> bytes;
  if (imageData) bytes = *imageData;
  impl_->cacheInQueue->add(std::make_shared<TLImageCacheOperation>(),
                           [path = std::move(path), bytes = std::move(bytes), image] {
                             const std::string data =
                                 bytes ? *bytes : UIImageJPEGRepresentation(*image, 1.0);
                             if (data.empty()) return;
                             // The folder may have been deleted since: made again, private.
                             platform::PrivateFiles::writeAtomically(path, data);
                           });
}

void TLImageCache::storeImage(const std::shared_ptr<UIImage>& image, const std::string& key,
                              bool toDisk) {
  storeImage(image, nullptr, key, toDisk);
}

std::shared_ptr<UIImage> TLImageCache::imageFromKey(const std::string& key, bool fromDisk) {
  if (key.empty()) return nullptr;
  if (auto image = impl_->lookUp(key)) return image;
  if (!fromDisk) return nullptr;
  std::string bytes;
  if (!platform::readFile(cachePathForKey(key), bytes)) return nullptr;
  auto image = imageFromBytes(bytes, key);
  if (image) remember(key, image);
  return image;
}

void TLImageCache::queryDiskCacheForKey(const std::string& key,
                                        const std::weak_ptr<TLImageCacheDelegate>& delegate,
                                        const std::shared_ptr<NSObject>& userInfo,
                                        const std::weak_ptr<TLImageCacheQueryHolder>& imageView,
                                        CGSize viewBox) {
  auto asker = delegate.lock();
  if (!asker) return;
  if (key.empty()) {
    asker->didNotFindImageForKey(*this, key, userInfo);
    return;
  }
  if (auto image = impl_->lookUp(key)) {
    asker->didFindImage(*this, image, key, userInfo);
    return;
  }
  const auto readKey = std::make_tuple(key, viewBox.width, viewBox.height);
  const std::uint64_t id = impl_->nextReadId++;
  auto op = std::make_shared<TLImageCacheOperation>();
  impl_->reads[id] = {key, delegate, userInfo, imageView, op};
  // Joining the key's read or replacing it is settled in one hold of its
  // lock: a worker deciding between a look and a later join would leave a
  // job that read nothing replaced, its report dropped, and its askers'
  // records keeping the cache busy for good. A worker that has decided not
  // to read (every asker it had was cancelled) reports for a job this read
  // replaces below; that report is then dropped, so its askers' records end
  // here, before this asker's holder gets its operation.
  bool joined = false;
  std::vector<std::uint64_t> abandoned;
  if (auto it = impl_->diskReads.find(readKey); it != impl_->diskReads.end()) {
    auto& shared = it->second;
    std::lock_guard lock(shared.job->mutex);
    if (!shared.job->decided || shared.job->reading) {
      shared.job->askers.push_back(op);
      shared.readIds.push_back(id);
      joined = true;
    } else {
      abandoned = std::move(shared.readIds);
      shared.readIds.clear();
    }
  }
  for (const auto readId : abandoned) notifyDelegate(readId, nullptr);
  if (auto view = imageView.lock()) view->setQueryOperation(op);
  std::weak_ptr<TLImageCache> weak = sharedSelf<TLImageCache>();
  if (!impl_->busyProbe) {
    impl_->busyProbe = platform::RunLoop::main().addBusyProbe(
        platform::weakBindOr(false, weak,
                             [](const TLImageCache& c) { return !c.impl_->reads.empty(); }),
        platform::weakBindOr(std::string(), weak, [](const TLImageCache& c) {
          return "reading " + std::to_string(c.impl_->reads.size()) + " cached picture(s)";
        }));
  }
  if (joined) return;
  auto job = std::make_shared<Impl::DiskJob>();
  job->askers.push_back(op);
  const std::uint64_t jobId = impl_->nextJobId++;
  impl_->diskReads[readKey] = {jobId, job, {id}};
  // A cancelled read still reports back (with nothing), so that its
  // records and the holders' hooks are cleared on the main thread.
  impl_->cacheOutQueue->add(
      op,
      [weak, jobId, readKey, job, viewBox, key, impl = impl_.get(), path = cachePathForKey(key)] {
        {
          std::lock_guard lock(job->mutex);
          job->decided = true;
          job->reading = std::any_of(job->askers.begin(), job->askers.end(),
                                     [](const auto& each) { return !each->isCancelled(); });
        }
        std::string bytes;
        std::shared_ptr<UIImage> image;
        if (job->reading && platform::readFile(path, bytes)) {
          ++impl->filesRead;
          image = readyToDrawImage(imageFromBytes(bytes, key), viewBox);
        }
        platform::RunLoop::main().post(
            platform::weakBind(weak, &TLImageCache::deliverDiskRead, readKey, jobId, image));
      },
      true);
}

void TLImageCache::deliverDiskRead(const std::tuple<std::string, CGFloat, CGFloat>& readKey,
                                   std::uint64_t jobId, std::shared_ptr<UIImage> image) {
  auto it = impl_->diskReads.find(readKey);
  if (it == impl_->diskReads.end() || it->second.jobId != jobId) return;
  const auto readIds = std::move(it->second.readIds);
  impl_->diskReads.erase(it);
  for (const auto readId : readIds) notifyDelegate(readId, image);
}

std::uint64_t TLImageCache::filesReadForTesting() const {
  return impl_->filesRead;
}

void TLImageCache::waitForDiskWorkersForTesting() {
  impl_->cacheOutQueue->waitUntilIdle();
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
    remember(read.key, image);
    if (asker) asker->didFindImage(*this, image, read.key, read.userInfo);
    NSNotificationCenter::defaultCenter().postNotificationName(
        kTLMsgWebDownloadImage, nullptr, nlohmann::json{{"imageUrl", read.key}});
  } else if (asker) {
    asker->didNotFindImageForKey(*this, read.key, read.userInfo);
  }
}

void TLImageCache::removeImageForKey(const std::string& key, bool fromDisk) {
  if (key.empty()) return;
  impl_->forget(key);
  if (fromDisk) {
    std::error_code ec;
    std::filesystem::remove(cachePathForKey(key), ec);
  }
}

void TLImageCache::clearMemory() {
  impl_->cacheInQueue->cancelAll();
  impl_->forgetAll();
}

void TLImageCache::clearDisk() {
  impl_->cacheInQueue->cancelAll();
  // A write already under way lands before the folder goes, not into it as it goes.
  impl_->cacheInQueue->waitUntilIdle();
  std::error_code ec;
  std::filesystem::remove_all(impl_->directory, ec);
  platform::PrivateFiles::createDirectories(impl_->directory);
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
  for (const auto& entry : impl_->memCache) {
    total += static_cast<std::int64_t>(UIImageJPEGRepresentation(*entry.image, 0.0).size());
  }
  return total;
}

std::int64_t TLImageCache::getMemoryCount() const {
  return static_cast<std::int64_t>(impl_->memCache.size());
}

std::uint64_t TLImageCache::memoryCostForTesting() const {
  return impl_->memCost;
}

std::uint64_t TLImageCache::maxMemoryCostForTesting() const {
  return impl_->memBudget;
}

void TLImageCache::close() {
  auto& impl = *impl_;
  impl.closed = true;
  impl.cacheOutQueue->cancelAll();
  for (auto& [id, read] : impl.reads) read.op->cancel();
  impl.reads.clear();
  impl.diskReads.clear();
  impl.cacheInQueue->waitUntilIdle();
}

void TLImageCache::setFreeMemorySourceForTesting(std::function<std::uint64_t()> source) {
  impl_->freeMemory = source ? std::move(source) : std::function<std::uint64_t()>(hostFreeMemory);
}

platform::WorkQueue& TLImageCache::writeQueueForTesting() {
  return *impl_->cacheInQueue;
}
