/*
 * Works through a list of URLs by asking the image manager for each, so the pictures end up in its
 * cache. Starting a run cancels the previous one, then opens a limited number of requests; each
 * finish or failure reported by the manager opens the next. Three counts carry the state:
 * requested is also the index of the next URL, and finished includes the skipped ones.
 */
#include "ui/TLWebImagePrefetcher.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedObject.h"

std::shared_ptr<TLWebImagePrefetcher> TLWebImagePrefetcher::sharedImagePrefetcher() {
  static platform::SharedObject<TLWebImagePrefetcher> slot({
      .stage = platform::SharedObjectStage::Manager,
      .make = [] { return create(); },
  });
  return slot.get();
}

std::shared_ptr<TLWebImagePrefetcher> TLWebImagePrefetcher::create(
    std::shared_ptr<TLWebImageManager> manager) {
  return std::make_shared<TLWebImagePrefetcher>(manager ? manager
                                                        : TLWebImageManager::sharedManager());
}

TLWebImagePrefetcher::TLWebImagePrefetcher(std::weak_ptr<TLWebImageManager> manager)
    : manager_(std::move(manager)) {}

TLWebImagePrefetcher::~TLWebImagePrefetcher() {
  // By now weak_from_this() has expired; it still works because the manager matches requests by
  // owner.
  if (auto manager = manager_.lock()) manager->cancelForDelegate(weak_from_this());
}

void TLWebImagePrefetcher::prefetchURLs(std::vector<std::string> urls) {
  prefetchURLs(std::move(urls), options_);
}

void TLWebImagePrefetcher::prefetchURLs(std::vector<std::string> urls, TLWebImageOptions options) {
  // Must come first: it zeroes the counts and keeps late answers of the old run out of the new
  // one.
  cancelPrefetching();
  auto manager = manager_.lock();
  if (!manager) return;
  startTime_ = platform::RunLoop::main().now();
  prefetchURLs_ = std::move(urls);
  // A memory hit reports, and starts the next entry, inside the start: the
  // counts, not `i`, say how far the list has gone.
  for (std::size_t i = 0; i < maxConcurrentDownloads_ && requestedCount_ < prefetchURLs_.size();
       ++i) {
    startPrefetchingAtIndex(requestedCount_, *manager, options);
  }
}

void TLWebImagePrefetcher::cancelPrefetching() {
  prefetchURLs_.clear();
  skippedCount_ = finishedCount_ = requestedCount_ = 0;
  if (auto manager = manager_.lock()) manager->cancelForDelegate(weak_from_this());
}

void TLWebImagePrefetcher::startPrefetchingAtIndex(std::size_t index, TLWebImageManager& manager,
                                                   TLWebImageOptions options) {
  if (index >= prefetchURLs_.size()) return;
  // Counted before the request, since a memory hit re-enters startNext inside downloadWithURL and
  // would otherwise start the same index again.
  ++requestedCount_;
  manager.downloadWithURL(prefetchURLs_[index], sharedSelf<TLWebImageManagerDelegate>(), options);
}

void TLWebImagePrefetcher::startNext(TLWebImageManager& manager) {
  // With five URLs and a width of 3, entries 0 to 2 start at once and the first answer starts
  // entry 3.
  if (prefetchURLs_.size() > requestedCount_) {
    startPrefetchingAtIndex(requestedCount_, manager, options_);
  } else if (finishedCount_ == requestedCount_) {
    reportStatus();
  }
}

void TLWebImagePrefetcher::didFinishWithImage(TLWebImageManager& manager,
                                              const std::shared_ptr<UIImage>&) {
  ++finishedCount_;
  startNext(manager);
}

void TLWebImagePrefetcher::didFailWithError(TLWebImageManager& manager,
                                            const std::optional<platform::HTTPError>&) {
  ++finishedCount_;
  ++skippedCount_;
  startNext(manager);
}
