// TLImageCache: the picture store of the image component — decoded pictures
// in memory, downloaded bytes on disk under Library/Caches/ImageCache, one
// file per key named by the key's lower-case MD5 hex. The folder is 0700 and
// its files 0600 from the moment they are made, whatever the umask. A key
// that is an address of the app's own server on this machine (a loopback
// host at the settings' server or web address: the in-process demo server)
// is filed without its port, which changes at every start.
//
// The memory store is least recently used first out, by byte cost (a
// picture's pixels and their drawing copy), under the budget of the
// "imageMemoryCacheMaxBytes" setting; a picture larger than the whole
// budget is not kept. A memory warning or going to the background empties it.
//
// Ownership: one shared instance (sharedImageCache, a platform::SharedObject), or a
// private one from create() in tests; held by shared_ptr. Delegates and the
// pending-read holder are held weakly. When the shared one ends, the disk
// writes handed over finish first, so none outlives it. Thread: main; disk
// reads (with decoding, shrinking and force-decoding), encoding and writes
// run on the cache's own workers and report back through the main run loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/WorkQueue.h"
#include "platform/graphics/Geometry.h"

class TLImageCache;
class UIImage;

// Posted (no object, user info {"imageUrl": key}) when a picture comes from
// disk; the image manager posts it too when a picture goes to the network.
inline constexpr const char* kTLMsgWebDownloadImage = "TLMsgWebDownloadImage";

// The answer to queryDiskCacheForKey. `userInfo` is whatever the asker passed.
class TLImageCacheDelegate {
 public:
  virtual ~TLImageCacheDelegate() = default;
  virtual void didFindImage(TLImageCache& /*cache*/, const std::shared_ptr<UIImage>& /*image*/,
                            const std::string& /*key*/,
                            const std::shared_ptr<NSObject>& /*userInfo*/) {}
  virtual void didNotFindImageForKey(TLImageCache& /*cache*/, const std::string& /*key*/,
                                     const std::shared_ptr<NSObject>& /*userInfo*/) {}
};

// One queued disk read or write; cancelling a read that has not been
// delivered means its asker hears nothing.
using TLImageCacheOperation = platform::WorkOperation;

// Something (an image view) that keeps the disk read running for it.
class TLImageCacheQueryHolder {
 public:
  virtual ~TLImageCacheQueryHolder() = default;
  virtual void setQueryOperation(std::shared_ptr<TLImageCacheOperation> operation) = 0;
};

class TLImageCache : public NSObject {
 public:
  // Below this many free bytes every insertion first empties the memory store.
  static constexpr std::uint64_t kLowMemoryBytes = 524288;
  // cleanDisk deletes files at least this old (seconds).
  static constexpr double kMaxFileAge = 604800;
  // The memory budget without the setting: about four screens of pictures
  // at scale 2.
  static constexpr std::uint64_t kDefaultMemoryBytes = 16777216;

  static std::shared_ptr<TLImageCache> sharedImageCache();
  // A cache over `directory` (created when missing), following the
  // application's memory-warning, background and termination notifications.
  static std::shared_ptr<TLImageCache> create(std::filesystem::path directory);
  ~TLImageCache() override;

  const std::filesystem::path& diskCachePath() const;
  std::filesystem::path cachePathForKey(const std::string& key) const;

  // Without bytes the picture is written as JPEG (quality 1.0), encoded on a worker.
  void storeImage(const std::shared_ptr<UIImage>& image, const std::string* imageData,
                  const std::string& key, bool toDisk);
  void storeImage(const std::shared_ptr<UIImage>& image, const std::string& key,
                  bool toDisk = true);

  std::shared_ptr<UIImage> imageFromKey(const std::string& key, bool fromDisk = true);
  // A memory hit is answered before this returns; a disk read later, on the
  // main thread, with kTLMsgWebDownloadImage. An empty key misses at once.
  // Askers of a key and view box whose disk read is under way share it: the
  // file is read and decoded once, and each hears the one picture.
  // The worker shrinks what it reads into twice `viewBox` (points; empty:
  // no shrink) and makes it ready to draw.
  void queryDiskCacheForKey(const std::string& key,
                            const std::weak_ptr<TLImageCacheDelegate>& delegate,
                            const std::shared_ptr<NSObject>& userInfo,
                            const std::weak_ptr<TLImageCacheQueryHolder>& imageView = {},
                            CGSize viewBox = {});

  void removeImageForKey(const std::string& key, bool fromDisk = true);
  // Cancels waiting writes too, so a picture stored just before may never
  // reach the disk.
  void clearMemory();
  void clearDisk();
  // Deletes files modified no later than now − kMaxFileAge (the run loop's clock).
  void cleanDisk();

  std::int64_t getSize() const;
  std::int64_t getDiskCount() const;
  // Each memory picture encoded as JPEG at quality 0, summed; one encoding
  // per picture, so it is slow for a full store.
  std::int64_t getMemorySize() const;
  std::int64_t getMemoryCount() const;
  // The memory store's byte cost and its budget.
  std::uint64_t memoryCostForTesting() const;
  std::uint64_t maxMemoryCostForTesting() const;

  // Lets the disk writes handed over finish, drops pending reads (their
  // askers hear nothing) and writes nothing more; the memory store stays.
  // The shared cache does this as it ends.
  void close();

  // The free-memory figure the purge rule reads; the host's by default.
  void setFreeMemorySourceForTesting(std::function<std::uint64_t()> source);
  // The writes' queue: suspended, it holds queued writes back (as a
  // suspended operation queue does).
  platform::WorkQueue& writeQueueForTesting();
  // Files the disk reads have read so far (each decoded once).
  std::uint64_t filesReadForTesting() const;
  // Returns once the disk-read workers are idle, without running the main
  // loop: their reports are posted and not yet delivered.
  void waitForDiskWorkersForTesting();

  struct Impl;
  explicit TLImageCache(std::unique_ptr<Impl> impl);

 private:
  void purgeIfLow();
  void remember(const std::string& key, const std::shared_ptr<UIImage>& image);
  void notifyDelegate(std::uint64_t readId, std::shared_ptr<UIImage> image);
  // A shared disk read's picture (or none) to every asker it gathered.
  void deliverDiskRead(const std::tuple<std::string, CGFloat, CGFloat>& readKey,
                       std::uint64_t jobId, std::shared_ptr<UIImage> image);

  std::unique_ptr<Impl> impl_;
};
