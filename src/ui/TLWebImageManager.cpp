/*
 * Takes picture requests through the cache, then the network, and reports the outcome to each
 * request's delegate. A request first waits for the cache's answer; on a miss it joins a running
 * download of the same URL, joins a scheduled retry, or starts a download. Lists of waits, kept
 * apart from the downloads, let several requests share one transfer, and a transfer is cancelled
 * once no wait needs it. Reports and notifications may re-enter the manager, so state is updated
 * before delegates are told and waits are found again by id. Apart from the cache key filter, the
 * shared state has no lock.
 */
#include "ui/TLWebImageManager.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/HTTPClient.h"
#include "platform/ui/UIView.h"

namespace {

// The record of one request, handed to the cache and to the downloader as
// their user info and given back with their answers.
struct RequestRecord : NSObject {
  // Weak, so a request does not keep its view's side alive. An expired pointer still identifies
  // its owner, which cancelForDelegate() relies on.
  std::weak_ptr<TLWebImageManagerDelegate> delegate;
  std::string url;
  TLWebImageOptions options = 0;
  TLWebImageUserInfoPtr userInfo;
  TLWebImageSuccessBlock success;
  TLWebImageFailureBlock failure;
};

// Compares ownership, not addresses, so it still works when both pointers have expired and lock()
// would return null for each. That is the case when a delegate cancels from its own destructor.
template <class A, class B>
bool sameOwner(const std::weak_ptr<A>& a, const std::weak_ptr<B>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// What is no address (NSURL's strict reading refuses it) is ignored without
// a request.
bool isURLText(const std::string& text) {
  return NSURL::URLWithString(text).has_value();
}

}  // namespace

std::shared_ptr<const TLWebImageUserInfo> TLWebImageUserInfo::make(
    const nlohmann::json& info, std::weak_ptr<UIView> imageView,
    std::weak_ptr<TLImageCacheQueryHolder> queryHolder) {
  auto record = std::make_shared<TLWebImageUserInfo>();
  record->info = std::make_shared<const nlohmann::json>(info);
  record->imageView = std::move(imageView);
  record->queryHolder = std::move(queryHolder);
  return record;
}

// Gives none when there is no info, the info is not an object, the key is absent or the value is
// not a number. An integer 3 comes back as 3.0, while the string "3" gives none.
std::optional<double> TLWebImageUserInfo::number(const char* key) const {
  if (!info || !info->is_object()) return std::nullopt;
  auto it = info->find(key);
  if (it == info->end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::string TLWebImageUserInfo::text(const char* key) const {
  if (!info || !info->is_object()) return {};
  auto it = info->find(key);
  if (it == info->end() || !it->is_string()) return {};
  return it->get<std::string>();
}

// The state behind the manager. A request's record sits in cacheWaits until the cache answers,
// then moves to downloadWaits if it has to be fetched. Each running download is listed in
// `downloads`, and also in downloaderForURL while new requests may join it.
struct TLWebImageManager::Impl {
  // A request waiting for the cache's answer.
  struct CacheWait {
    std::shared_ptr<RequestRecord> record;
  };
  // A request waiting for a download; no downloader while its URL waits for
  // the retry.
  struct DownloadWait {
    // Names the wait across calls that may re-enter: positions and iterators in the vector go
    // stale when a delegate cancels or asks for more, but an id is not used again.
    std::uint64_t id = 0;
    std::shared_ptr<RequestRecord> record;
    std::shared_ptr<TLWebImageDownloader> downloader;
  };
  // A running download: the record of the request that made it decides how
  // it ends.
  struct Download {
    std::shared_ptr<TLWebImageDownloader> downloader;
    std::shared_ptr<RequestRecord> record;
    // Set on the second attempt, so that its failure does not schedule a third.
    bool isRetry = false;
  };

  std::shared_ptr<TLImageCache> cache;
  std::shared_ptr<platform::HTTPClient> client;
  std::vector<CacheWait> cacheWaits;
  std::vector<DownloadWait> downloadWaits;
  // Keyed by address. The entry also owns the downloader, so the address cannot be taken by
  // another one while the entry exists.
  std::map<const TLWebImageDownloader*, Download> downloads;
  std::map<std::string, std::shared_ptr<TLWebImageDownloader>> downloaderForURL;
  // URL → the scheduled retry.
  std::map<std::string, platform::RunLoop::WorkId> pendingRetries;
  // downloadWithURL() ignores these URLs without any report. An entry goes away when a download of
  // that URL still delivers a picture.
  std::set<std::string> failedURLs;
  bool autoDownloading = true;
  mutable std::mutex filterMutex;
  CacheKeyFilter cacheKeyFilter;
  // Starts at 1 because finish() uses 0 for "no wait to retry".
  std::uint64_t nextId = 1;

  // The waits of `downloader`, last first: a snapshot, since every report may
  // re-enter the manager.
  std::vector<std::uint64_t> waitsOf(const TLWebImageDownloader* downloader) const {
    std::vector<std::uint64_t> ids;
    for (auto it = downloadWaits.rbegin(); it != downloadWaits.rend(); ++it)
      if (it->downloader.get() == downloader) ids.push_back(it->id);
    return ids;
  }
  // Removes the wait when it is still pending; its record, or none.
  std::shared_ptr<RequestRecord> takeWait(std::uint64_t id) {
    auto it = std::find_if(downloadWaits.begin(), downloadWaits.end(),
                           [id](const DownloadWait& w) { return w.id == id; });
    if (it == downloadWaits.end()) return nullptr;
    auto record = std::move(it->record);
    downloadWaits.erase(it);
    return record;
  }
  // Erases the entry only if it still points at this downloader, so a late end of an old transfer
  // does not unlist a newer one for the same URL.
  void unmap(const std::string& url, const TLWebImageDownloader* downloader) {
    auto it = downloaderForURL.find(url);
    if (it != downloaderForURL.end() && it->second.get() == downloader) downloaderForURL.erase(it);
  }

  void attach(TLWebImageManager& self, const std::shared_ptr<RequestRecord>& record,
              TLWebImageOptions options);
  std::shared_ptr<TLWebImageDownloader> startDownload(TLWebImageManager& self,
                                                      const std::shared_ptr<RequestRecord>& record,
                                                      TLWebImageOptions options, bool isRetry);
  void scheduleRetry(TLWebImageManager& self, const std::shared_ptr<RequestRecord>& record);
  void fireRetry(TLWebImageManager& self, const std::string& url);
  void finish(TLWebImageManager& self, TLWebImageDownloader& downloader,
              const std::shared_ptr<UIImage>& image,
              const std::optional<platform::HTTPError>& error);
};

TLWebImageManager::TLWebImageManager(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Nothing to stop by hand: the retry is bound to a weak reference, and a
// download nobody holds any more cancels its transfer as it goes, silently.
// (The shared manager goes at exit, when posting would not be safe.)
TLWebImageManager::~TLWebImageManager() = default;

std::shared_ptr<TLWebImageManager> TLWebImageManager::sharedManager() {
  static platform::SharedObject<TLWebImageManager> slot({
      .stage = platform::SharedObjectStage::Manager,
      .make = [] { return create(TLImageCache::sharedImageCache()); },
  });
  return slot.get();
}

// `client` may be null: it is passed on as it is, and downloaderWithURL() then takes the shared
// client.
std::shared_ptr<TLWebImageManager> TLWebImageManager::create(
    std::shared_ptr<TLImageCache> cache, std::shared_ptr<platform::HTTPClient> client) {
  auto impl = std::make_unique<Impl>();
  impl->cache = std::move(cache);
  impl->client = std::move(client);
  auto& defaults = NSUserDefaults::standardUserDefaults();
  // A setting that was never stored keeps the default of true; it has to be told apart from a
  // stored false.
  if (!defaults.objectForKey(kTLImageDownloadOptionKey).is_null())
    impl->autoDownloading = defaults.boolForKey(kTLImageDownloadOptionKey);
  return std::make_shared<TLWebImageManager>(std::move(impl));
}

bool TLWebImageManager::autoDownloading() const {
  return impl_->autoDownloading;
}

// Takes effect at the next cache miss, since didNotFindImageForKey() reads it there; running
// downloads carry on. The value is stored too, so a manager created later starts with it.
void TLWebImageManager::setAutoDownloading(bool on) {
  impl_->autoDownloading = on;
  NSUserDefaults::standardUserDefaults().setBool(kTLImageDownloadOptionKey, on);
}

TLWebImageManager::CacheKeyFilter TLWebImageManager::cacheKeyFilter() const {
  std::lock_guard lock(impl_->filterMutex);
  return impl_->cacheKeyFilter;
}

void TLWebImageManager::setCacheKeyFilter(CacheKeyFilter filter) {
  std::lock_guard lock(impl_->filterMutex);
  impl_->cacheKeyFilter = std::move(filter);
}

// Calls a copy of the filter with the lock released, so a filter may itself read or replace the
// filter without a deadlock. With no filter the URL is its own key.
std::string TLWebImageManager::cacheKeyForURL(const std::string& url) const {
  auto filter = cacheKeyFilter();
  return filter ? filter(url) : url;
}

std::shared_ptr<UIImage> TLWebImageManager::imageWithURL(const std::string& url) {
  if (!isURLText(url)) return nullptr;
  return impl_->cache->imageFromKey(cacheKeyForURL(url));
}

bool TLWebImageManager::hasFailedForTesting(const std::string& url) const {
  return impl_->failedURLs.count(url) > 0;
}

void TLWebImageManager::downloadWithURL(const std::string& url,
                                        const std::shared_ptr<TLWebImageManagerDelegate>& delegate,
                                        TLWebImageOptions options, TLWebImageUserInfoPtr userInfo) {
  downloadWithURL(url, delegate, options, std::move(userInfo), nullptr, nullptr);
}

void TLWebImageManager::downloadWithURL(const std::string& url,
                                        const std::shared_ptr<TLWebImageManagerDelegate>& delegate,
                                        TLWebImageOptions options, TLWebImageSuccessBlock success,
                                        TLWebImageFailureBlock failure) {
  downloadWithURL(url, delegate, options, nullptr, std::move(success), std::move(failure));
}

void TLWebImageManager::downloadWithURL(const std::string& url,
                                        const std::shared_ptr<TLWebImageManagerDelegate>& delegate,
                                        bool retryFailed, bool lowPriority) {
  TLWebImageOptions options = retryFailed ? TLWebImageRetryFailed : 0;
  if (lowPriority) options |= TLWebImageLowPriority;
  downloadWithURL(url, delegate, options, nullptr, nullptr, nullptr);
}

void TLWebImageManager::downloadWithURL(const std::string& url,
                                        const std::shared_ptr<TLWebImageManagerDelegate>& delegate,
                                        TLWebImageOptions options, TLWebImageUserInfoPtr userInfo,
                                        TLWebImageSuccessBlock success,
                                        TLWebImageFailureBlock failure) {
  // These refusals are silent: neither the delegate nor `success` or `failure` hears of them.
  if (!delegate || !isURLText(url)) return;
  if (impl_->failedURLs.count(url)) return;
  auto record = std::make_shared<RequestRecord>();
  record->delegate = delegate;
  record->url = url;
  record->options = options;
  record->userInfo = std::move(userInfo);
  record->success = std::move(success);
  record->failure = std::move(failure);
  // Must come before the query. A memory hit is answered inside that call, and takeCacheWait()
  // drops an answer whose record is not listed.
  impl_->cacheWaits.push_back({record});
  std::weak_ptr<TLImageCacheQueryHolder> holder;
  CGSize viewBox;
  // Without user info, or once the view is gone, the box keeps its default value and the holder
  // stays empty.
  if (record->userInfo) {
    holder = record->userInfo->queryHolder;
    if (auto view = record->userInfo->imageView.lock()) viewBox = view->frame().size;
  }
  // A memory hit is answered inside this call.
  impl_->cache->queryDiskCacheForKey(cacheKeyForURL(url), sharedSelf<TLImageCacheDelegate>(),
                                     record, holder, viewBox);
}

namespace {

// Claims the request that an answer belongs to, matching the record by identity, not by URL,
// because several requests may wait for the same URL. The wait is removed before anything is
// reported, so one request cannot be answered twice.
std::shared_ptr<RequestRecord> takeCacheWait(std::vector<TLWebImageManager::Impl::CacheWait>& waits,
                                             const std::shared_ptr<NSObject>& userInfo) {
  auto record = std::dynamic_pointer_cast<RequestRecord>(userInfo);
  if (!record) return nullptr;
  auto it =
      std::find_if(waits.begin(), waits.end(), [&](const auto& w) { return w.record == record; });
  if (it == waits.end()) return nullptr;  // cancelled meanwhile
  waits.erase(it);
  return record;
}

// The delegate is held for the whole sequence, so it survives even if one of the calls drops its
// last other owner. A delegate that is already gone also means `success` is not run.
void reportFinish(TLWebImageManager& manager, const RequestRecord& record,
                  const std::shared_ptr<UIImage>& image, bool fromCache) {
  auto delegate = record.delegate.lock();
  if (!delegate) return;
  delegate->didFinishWithImage(manager, image);
  delegate->didFinishWithImageForURL(manager, image, record.url);
  delegate->didFinishWithImageUserInfo(manager, image, record.url, record.userInfo);
  delegate->didFinishWithImageIsCacheImg(manager, image, record.url, fromCache, record.userInfo);
  if (record.success) record.success(image);
}

// Follows the same order as reportFinish(), with the block last. `error` is none when the transfer
// succeeded but its bytes gave no picture.
void reportFailure(TLWebImageManager& manager, const RequestRecord& record,
                   const std::optional<platform::HTTPError>& error) {
  auto delegate = record.delegate.lock();
  if (!delegate) return;
  delegate->didFailWithError(manager, error);
  delegate->didFailWithErrorForURL(manager, error, record.url);
  delegate->didFailWithErrorUserInfo(manager, error, record.url, record.userInfo);
  if (record.failure) record.failure(error);
}

}  // namespace

void TLWebImageManager::didFindImage(TLImageCache&, const std::shared_ptr<UIImage>& image,
                                     const std::string&,
                                     const std::shared_ptr<NSObject>& userInfo) {
  auto record = takeCacheWait(impl_->cacheWaits, userInfo);
  if (record) reportFinish(*this, *record, image, true);
}

void TLWebImageManager::didNotFindImageForKey(TLImageCache&, const std::string&,
                                              const std::shared_ptr<NSObject>& userInfo) {
  auto record = takeCacheWait(impl_->cacheWaits, userInfo);
  if (!record) return;
  auto delegate = record->delegate.lock();
  if (!delegate) return;
  // A request whose options are exactly TLWebImageDownloadAlways is fetched even with automatic
  // downloading off, and goes on as a retrying request. Other requests keep their options and
  // depend on the setting.
  if (record->options == TLWebImageDownloadAlways || impl_->autoDownloading) {
    impl_->attach(
        *this, record,
        record->options == TLWebImageDownloadAlways ? TLWebImageRetryFailed : record->options);
    NSNotificationCenter::defaultCenter().postNotificationName(
        kTLMsgWebDownloadImage, nullptr, nlohmann::json{{kTLWebImageURLKey, record->url}});
  } else {
    // The request ends here: its wait is already taken, and nothing is fetched for it later unless
    // it is made again.
    delegate->didNotFindCachedImageForURL(*this, record->url);
  }
}

std::shared_ptr<TLWebImageDownloader> TLWebImageManager::Impl::startDownload(
    TLWebImageManager& self, const std::shared_ptr<RequestRecord>& record,
    TLWebImageOptions options, bool isRetry) {
  auto downloader = TLWebImageDownloader::downloaderWithURL(
      record->url, self.sharedSelf<TLWebImageDownloaderDelegate>(), record,
      (options & TLWebImageLowPriority) != 0, client,
      (options & TLWebImageProgressiveDownload) != 0);
  // The decoder reads this view's box on the main thread when it queues the job.
  if (record->userInfo) downloader->setImageView(record->userInfo->imageView);
  // Both entries are needed: finish() looks the download up by downloader, attach() by URL. The
  // record kept here supplies the options that later decide on a retry and on how the picture is
  // stored.
  downloads[downloader.get()] = {downloader, record, isRetry};
  downloaderForURL[record->url] = downloader;
  return downloader;
}

// Adds a wait for the record and starts a transfer only if the URL has neither a scheduled retry
// nor a running download. Three views asking for one URL in turn give three waits on one
// downloader, whose priority and retry choice come from the first.
void TLWebImageManager::Impl::attach(TLWebImageManager& self,
                                     const std::shared_ptr<RequestRecord>& record,
                                     TLWebImageOptions options) {
  const std::uint64_t id = nextId++;
  if (pendingRetries.count(record->url)) {
    // Joins the retry and gets its result.
    downloadWaits.push_back({id, record, nullptr});
    return;
  }
  std::shared_ptr<TLWebImageDownloader> downloader;
  if (auto it = downloaderForURL.find(record->url); it != downloaderForURL.end()) {
    downloader = it->second;
    // Joining can switch partial pictures on but not off. The downloader checks the flag at each
    // piece of data, so the change works in the middle of a transfer.
    if ((options & TLWebImageProgressiveDownload) && !downloader->progressive())
      downloader->setProgressive(true);
  } else {
    downloader = startDownload(self, record, options, false);
  }
  downloadWaits.push_back({id, record, downloader});
}

void TLWebImageManager::Impl::scheduleRetry(TLWebImageManager& self,
                                            const std::shared_ptr<RequestRecord>& record) {
  // The old wait was taken by finish(), so this one gets a new id and an empty downloader. That
  // marks it as waiting for the retry, and attach() adds later requests for the URL in the same
  // form.
  downloadWaits.push_back({nextId++, record, nullptr});
  pendingRetries[record->url] = platform::RunLoop::main().schedule(
      kRetryDelay,
      platform::weakBind(self,
                         [url = record->url](TLWebImageManager& manager) {
                           manager.impl_->fireRetry(manager, url);
                         }),
      &self);
}

// An entry that is no longer there means the retry was cancelled, and nothing starts. Otherwise
// the waits without a downloader for this URL are gathered, one transfer is started for them, and
// they are tied to it.
void TLWebImageManager::Impl::fireRetry(TLWebImageManager& self, const std::string& url) {
  if (!pendingRetries.erase(url)) return;
  // Delegates that went away meanwhile are not asked for.
  std::erase_if(downloadWaits, [&](const DownloadWait& w) {
    return !w.downloader && w.record->url == url && w.record->delegate.expired();
  });
  std::set<std::uint64_t> ids;
  std::shared_ptr<RequestRecord> retried;  // it made the first wait
  for (const auto& w : downloadWaits) {
    if (w.downloader || w.record->url != url) continue;
    ids.insert(w.id);
    if (!retried) retried = w.record;
  }
  // With no live waiter there is no second attempt. The URL was not put in failedURLs when the
  // retry was scheduled, so a later request can still fetch it.
  if (!retried) return;
  // Starting posts a notification, so the waits are found again afterwards.
  auto downloader = startDownload(self, retried, TLWebImageRetryFailed, true);
  // Only the waits gathered before the start are tied to this downloader. It was started with
  // TLWebImageRetryFailed alone, so partial pictures are switched on again here if one of the
  // waits asked for them.
  for (auto& w : downloadWaits) {
    if (w.downloader || !ids.count(w.id)) continue;
    w.downloader = downloader;
    if (w.record->options & TLWebImageProgressiveDownload) downloader->setProgressive(true);
  }
}

// Ends a download, with a picture or without one. It is unlisted first, then its waiters are told.
// A picture is stored in the cache after the reports; a failure either schedules one retry or bars
// the URL.
void TLWebImageManager::Impl::finish(TLWebImageManager& self, TLWebImageDownloader& finished,
                                     const std::shared_ptr<UIImage>& image,
                                     const std::optional<platform::HTTPError>& error) {
  auto found = downloads.find(&finished);
  if (found == downloads.end()) return;  // cancelled while its last report was on the way
  // The local copy keeps the downloader and the first request's record alive after the map entry
  // is gone; `finished` is still read below, after the reports.
  const Download download = std::move(found->second);
  downloads.erase(found);
  const std::string url = download.record->url;
  // Requests made while the waiters are told start afresh, not on this download.
  unmap(url, &finished);
  const auto ids = waitsOf(&finished);

  if (image) {
    failedURLs.erase(url);
    // takeWait() gives none for a request that an earlier report in this loop has cancelled, so
    // that one is skipped.
    for (auto id : ids)
      if (auto record = takeWait(id)) reportFinish(self, *record, image, false);
    // The original bytes go along with the decoded picture. Whether they are for memory only is
    // decided by the request that started the download, not by those that joined it.
    cache->storeImage(image, &finished.imageData(), self.cacheKeyForURL(url),
                      !(download.record->options & TLWebImageCacheMemoryOnly));
    return;
  }

  // Only the last live waiter is retried, once; the others fail at once. The
  // URL is refused for good only when no retry is on the way.
  const bool retry = (download.record->options & TLWebImageRetryFailed) && !download.isRetry &&
                     !failedURLs.count(url);
  std::uint64_t retrier = 0;
  if (retry) {
    // The ids run from newest to oldest. With waits 4, 5 and 7, where the delegate of 7 is gone,
    // the loop passes 7 and picks 5; 4 is then told of the failure. No report has run since the
    // snapshot, so each id is still found.
    for (auto id : ids) {
      auto it = std::find_if(downloadWaits.begin(), downloadWaits.end(),
                             [id](const DownloadWait& w) { return w.id == id; });
      if (it->record->delegate.lock()) {
        retrier = id;
        break;
      }
    }
  }
  // Either branch must run before the failure reports. A delegate that asks for the URL again from
  // its report then finds the retry to join, or finds the URL refused, and does not start another
  // transfer.
  if (retrier) {
    scheduleRetry(self, takeWait(retrier));
  } else {
    failedURLs.insert(url);
  }
  // The retried request is not reported: its old id was taken above and its new wait has an id
  // outside this snapshot.
  for (auto id : ids)
    if (auto record = takeWait(id)) reportFailure(self, *record, error);
}

// Waits are only looked up here, not taken, since the final picture is still to come. The
// `success` block is not run for a partial picture.
void TLWebImageManager::didUpdatePartialImage(TLWebImageDownloader& downloader,
                                              const std::shared_ptr<UIImage>& image) {
  for (auto id : impl_->waitsOf(&downloader)) {
    auto it = std::find_if(impl_->downloadWaits.begin(), impl_->downloadWaits.end(),
                           [id](const Impl::DownloadWait& w) { return w.id == id; });
    if (it == impl_->downloadWaits.end()) continue;
    // A copy of the pointer, because the delegate may cancel inside the first call, which erases
    // the wait while its URL and user info are still needed for the second.
    auto record = it->record;
    auto delegate = record->delegate.lock();
    if (!delegate) continue;
    delegate->didProgressWithPartialImage(*this, image, record->url);
    delegate->didProgressWithPartialImageUserInfo(*this, image, record->url, record->userInfo);
  }
}

// The decoder's answer may hold no picture; finish() then treats it as a failure with no error to
// pass on.
void TLWebImageManager::didFinishWithImage(TLWebImageDownloader& downloader,
                                           const std::shared_ptr<UIImage>& image) {
  auto keepAlive = downloader.sharedSelf<TLWebImageDownloader>();
  impl_->finish(*this, downloader, image, std::nullopt);
}

void TLWebImageManager::didFailWithError(TLWebImageDownloader& downloader,
                                         const std::optional<platform::HTTPError>& error) {
  auto keepAlive = downloader.sharedSelf<TLWebImageDownloader>();
  impl_->finish(*this, downloader, nullptr, error);
}

// Removes the delegate's waits first, then stops the retries and transfers that no remaining wait
// needs. The cache query itself is not stopped here: with its wait gone, its answer is ignored.
// `delegate` may already have expired.
void TLWebImageManager::cancelForDelegate(const std::weak_ptr<const void>& delegate) {
  auto& impl = *impl_;
  std::erase_if(impl.cacheWaits,
                [&](const Impl::CacheWait& w) { return sameOwner(w.record->delegate, delegate); });
  std::vector<std::shared_ptr<TLWebImageDownloader>> left;
  std::set<std::string> leftRetries;
  // While removing waits, the predicate notes what each was waiting for. Whether others still need
  // it can be judged only after all of this delegate's waits are gone.
  std::erase_if(impl.downloadWaits, [&](const Impl::DownloadWait& w) {
    if (!sameOwner(w.record->delegate, delegate)) return false;
    if (w.downloader) {
      left.push_back(w.downloader);
    } else {
      leftRetries.insert(w.record->url);
    }
    return true;
  });
  auto stillWanted = [&](auto pred) {
    return std::any_of(impl.downloadWaits.begin(), impl.downloadWaits.end(), pred);
  };
  // A retry shared with another delegate stays scheduled; it is cancelled when no wait for its URL
  // is left.
  for (const auto& url : leftRetries) {
    if (stillWanted(
            [&](const Impl::DownloadWait& w) { return !w.downloader && w.record->url == url; }))
      continue;
    if (auto it = impl.pendingRetries.find(url); it != impl.pendingRetries.end()) {
      platform::RunLoop::main().cancel(it->second);
      impl.pendingRetries.erase(it);
    }
  }
  std::vector<std::shared_ptr<TLWebImageDownloader>> unwanted;
  for (const auto& downloader : left) {
    if (stillWanted([&](const Impl::DownloadWait& w) { return w.downloader == downloader; }))
      continue;
    // `left` holds a downloader twice if the delegate asked twice for the same URL. The first
    // erase returns 1 and the second 0, so it is cancelled once. With the entry gone, finish()
    // ignores a report that still arrives.
    if (impl.downloads.erase(downloader.get())) {
      impl.unmap(downloader->url(), downloader.get());
      unwanted.push_back(downloader);
    }
  }
  // Last: cancelling posts the stop notification, which may re-enter.
  for (const auto& downloader : unwanted) downloader->cancel();
}
