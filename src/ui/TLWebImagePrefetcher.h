// TLWebImagePrefetcher: fills the image cache ahead of need, loading a list
// of URLs through the image manager a few at a time (3, with low priority, by
// default). A failed entry counts as skipped and the next one starts; an
// entry the manager refuses without a report keeps its slot waiting.
//
// Ownership: one shared prefetcher (sharedImagePrefetcher, a
// platform::SharedObject), or a private one from create(); held by shared_ptr. It holds its manager
// weakly and the manager holds it weakly; going away cancels its requests.
// Thread: main.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ui/TLWebImageManager.h"

class TLWebImagePrefetcher : public NSObject, public TLWebImageManagerDelegate {
 public:
  static std::shared_ptr<TLWebImagePrefetcher> sharedImagePrefetcher();
  // A prefetcher loading through `manager` (the shared one when none).
  static std::shared_ptr<TLWebImagePrefetcher> create(
      std::shared_ptr<TLWebImageManager> manager = nullptr);
  explicit TLWebImagePrefetcher(std::weak_ptr<TLWebImageManager> manager);
  ~TLWebImagePrefetcher() override;

  void prefetchURLs(std::vector<std::string> urls);
  void prefetchURLs(std::vector<std::string> urls, TLWebImageOptions options);
  void cancelPrefetching();

  const std::vector<std::string>& prefetchURLs() const { return prefetchURLs_; }
  // Only stores: a run under way goes on through the new list from its
  // requested count; nothing starts.
  void setPrefetchURLs(std::vector<std::string> urls) { prefetchURLs_ = std::move(urls); }
  // Read when a run starts; a running run keeps its own width.
  std::size_t maxConcurrentDownloads() const { return maxConcurrentDownloads_; }
  void setMaxConcurrentDownloads(std::size_t n) { maxConcurrentDownloads_ = n; }
  // The options of prefetchURLs(urls) and of every entry after a run's first ones.
  TLWebImageOptions options() const { return options_; }
  void setOptions(TLWebImageOptions options) { options_ = options; }

  std::size_t requestedCount() const { return requestedCount_; }
  std::size_t finishedCount() const { return finishedCount_; }
  std::size_t skippedCount() const { return skippedCount_; }

  void didFinishWithImage(TLWebImageManager& manager,
                          const std::shared_ptr<UIImage>& image) override;
  void didFailWithError(TLWebImageManager& manager,
                        const std::optional<platform::HTTPError>& error) override;

 private:
  void startPrefetchingAtIndex(std::size_t index, TLWebImageManager& manager,
                               TLWebImageOptions options);
  void startNext(TLWebImageManager& manager);
  void reportStatus() {}

  std::size_t skippedCount_ = 0;
  std::size_t finishedCount_ = 0;
  std::size_t requestedCount_ = 0;
  double startTime_ = 0;
  TLWebImageOptions options_ = TLWebImageLowPriority;
  std::vector<std::string> prefetchURLs_;
  std::size_t maxConcurrentDownloads_ = 3;
  std::weak_ptr<TLWebImageManager> manager_;
};
