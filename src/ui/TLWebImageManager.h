// TLWebImageManager: takes every request for a remote picture. It looks the
// picture up in the image cache, downloads it when the cache has none and
// automatic download is allowed (or the caller insists), shares one download
// among every request for a URL, stores what it downloaded and reports to
// each request's delegate. A URL that failed for good is refused for the rest
// of the run; with the retry option a failed download is tried once more
// after 0.2 seconds.
//
// Ownership: one shared manager (sharedManager, a platform::SharedObject), or a private
// one from create() in tests; held by shared_ptr. Delegates are held weakly:
// a delegate that goes away cancels its requests (cancelForDelegate, also
// from its destructor) and is never called once gone. Thread: main only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NSObject.h"
#include "platform/net/HTTPError.h"
#include "ui/TLImageCache.h"
#include "ui/TLWebImageDownloader.h"

class TLWebImageManager;
class UIImage;
class UIView;
namespace platform {
class HTTPClient;
}  // namespace platform

// Load options, compared as a whole value where the manager says so.
using TLWebImageOptions = std::int32_t;
inline constexpr TLWebImageOptions TLWebImageRetryFailed = 1;
inline constexpr TLWebImageOptions TLWebImageLowPriority = 2;
inline constexpr TLWebImageOptions TLWebImageCacheMemoryOnly = 4;
inline constexpr TLWebImageOptions TLWebImageProgressiveDownload = 8;
// Download even while automatic download is off; only when it is the whole value.
inline constexpr TLWebImageOptions TLWebImageDownloadAlways = 16;

// The user-defaults key of the automatic-download switch.
inline constexpr const char* kTLImageDownloadOptionKey = "imageDownloadOptionKey";
// The key of the URL in kTLMsgWebDownloadImage's user info.
inline constexpr const char* kTLWebImageURLKey = "imageUrl";

// The caller's user info of a request. `info` holds the dictionary's plain
// values ("scale", "type", anything a caller adds); `imageView` is the view
// the picture is for (the decoder shrinks into twice its box), and
// `queryHolder` keeps the cache's pending disk read for it. Both are weak.
struct TLWebImageUserInfo {
  std::shared_ptr<const nlohmann::json> info;
  std::weak_ptr<UIView> imageView;
  std::weak_ptr<TLImageCacheQueryHolder> queryHolder;

  // A record holding a copy of `info` (an object) and the two weak links.
  static std::shared_ptr<const TLWebImageUserInfo> make(
      const nlohmann::json& info, std::weak_ptr<UIView> imageView = {},
      std::weak_ptr<TLImageCacheQueryHolder> queryHolder = {});
  // The number under `key` in `info`, when there is one.
  std::optional<double> number(const char* key) const;
  // The text under `key` in `info`; empty when absent or not text.
  std::string text(const char* key) const;
};
// None stands for "no user info": such requests report none back.
using TLWebImageUserInfoPtr = std::shared_ptr<const TLWebImageUserInfo>;

using TLWebImageSuccessBlock = std::function<void(const std::shared_ptr<UIImage>& image)>;
// The error that ended the download; none when the bytes gave no picture.
using TLWebImageFailureBlock = std::function<void(const std::optional<platform::HTTPError>& error)>;

// What the manager tells a requester. Every answer is optional (does nothing
// by default). The names carry the selector's last keyword, so a delegate can
// answer one form without hiding the others.
class TLWebImageManagerDelegate {
 public:
  virtual ~TLWebImageManagerDelegate() = default;

  virtual void didProgressWithPartialImageUserInfo(TLWebImageManager& /*manager*/,
                                                   const std::shared_ptr<UIImage>& /*image*/,
                                                   const std::string& /*url*/,
                                                   const TLWebImageUserInfoPtr& /*userInfo*/) {}
  virtual void didProgressWithPartialImage(TLWebImageManager& /*manager*/,
                                           const std::shared_ptr<UIImage>& /*image*/,
                                           const std::string& /*url*/) {}
  virtual void didFinishWithImageUserInfo(TLWebImageManager& /*manager*/,
                                          const std::shared_ptr<UIImage>& /*image*/,
                                          const std::string& /*url*/,
                                          const TLWebImageUserInfoPtr& /*userInfo*/) {}
  virtual void didFinishWithImageForURL(TLWebImageManager& /*manager*/,
                                        const std::shared_ptr<UIImage>& /*image*/,
                                        const std::string& /*url*/) {}
  virtual void didFinishWithImage(TLWebImageManager& /*manager*/,
                                  const std::shared_ptr<UIImage>& /*image*/) {}
  virtual void didFailWithErrorUserInfo(TLWebImageManager& /*manager*/,
                                        const std::optional<platform::HTTPError>& /*error*/,
                                        const std::string& /*url*/,
                                        const TLWebImageUserInfoPtr& /*userInfo*/) {}
  virtual void didFailWithErrorForURL(TLWebImageManager& /*manager*/,
                                      const std::optional<platform::HTTPError>& /*error*/,
                                      const std::string& /*url*/) {}
  virtual void didFailWithError(TLWebImageManager& /*manager*/,
                                const std::optional<platform::HTTPError>& /*error*/) {}
  // In neither cache, and not downloaded because automatic download is off.
  virtual void didNotFindCachedImageForURL(TLWebImageManager& /*manager*/,
                                           const std::string& /*url*/) {}
  // `isCacheImg`: the picture came from the memory or the disk cache.
  virtual void didFinishWithImageIsCacheImg(TLWebImageManager& /*manager*/,
                                            const std::shared_ptr<UIImage>& /*image*/,
                                            const std::string& /*url*/, bool /*isCacheImg*/,
                                            const TLWebImageUserInfoPtr& /*userInfo*/) {}
};

class TLWebImageManager : public NSObject,
                          public TLImageCacheDelegate,
                          public TLWebImageDownloaderDelegate {
 public:
  // How long a failed download waits before its one retry.
  static constexpr double kRetryDelay = 0.2;

  static std::shared_ptr<TLWebImageManager> sharedManager();
  // A manager over `cache`, downloading with `client` (the shared one when none).
  static std::shared_ptr<TLWebImageManager> create(
      std::shared_ptr<TLImageCache> cache, std::shared_ptr<platform::HTTPClient> client = nullptr);
  ~TLWebImageManager() override;

  bool autoDownloading() const;
  // Also written to the user-defaults store, so it outlives the process.
  void setAutoDownloading(bool on);

  using CacheKeyFilter = std::function<std::string(const std::string& url)>;
  CacheKeyFilter cacheKeyFilter() const;
  void setCacheKeyFilter(CacheKeyFilter filter);
  std::string cacheKeyForURL(const std::string& url) const;

  // Memory, then disk, synchronously.
  std::shared_ptr<UIImage> imageWithURL(const std::string& url);

  // Everything is reported to the delegate (and the callbacks); a picture in
  // the memory cache before this returns. An empty or malformed URL, no
  // delegate, or a URL that failed for good: ignored without a report.
  void downloadWithURL(const std::string& url,
                       const std::shared_ptr<TLWebImageManagerDelegate>& delegate,
                       TLWebImageOptions options = 0, TLWebImageUserInfoPtr userInfo = nullptr);
  void downloadWithURL(const std::string& url,
                       const std::shared_ptr<TLWebImageManagerDelegate>& delegate,
                       TLWebImageOptions options, TLWebImageUserInfoPtr userInfo,
                       TLWebImageSuccessBlock success, TLWebImageFailureBlock failure);
  void downloadWithURL(const std::string& url,
                       const std::shared_ptr<TLWebImageManagerDelegate>& delegate,
                       TLWebImageOptions options, TLWebImageSuccessBlock success,
                       TLWebImageFailureBlock failure);
  void downloadWithURL(const std::string& url,
                       const std::shared_ptr<TLWebImageManagerDelegate>& delegate, bool retryFailed,
                       bool lowPriority = false);

  // Forgets every request of `delegate` (a pending retry included); nothing
  // more reaches it. Works from the delegate's destructor with its
  // weak_from_this(): requests are matched by owner, not by address.
  void cancelForDelegate(const std::weak_ptr<const void>& delegate);

  // Whether `url` is refused for the rest of the run.
  bool hasFailedForTesting(const std::string& url) const;

  // Cache answers.
  void didFindImage(TLImageCache& cache, const std::shared_ptr<UIImage>& image,
                    const std::string& key, const std::shared_ptr<NSObject>& userInfo) override;
  void didNotFindImageForKey(TLImageCache& cache, const std::string& key,
                             const std::shared_ptr<NSObject>& userInfo) override;
  // Download answers.
  bool answersPartialImages() const override { return true; }
  void didUpdatePartialImage(TLWebImageDownloader& downloader,
                             const std::shared_ptr<UIImage>& image) override;
  void didFinishWithImage(TLWebImageDownloader& downloader,
                          const std::shared_ptr<UIImage>& image) override;
  void didFailWithError(TLWebImageDownloader& downloader,
                        const std::optional<platform::HTTPError>& error) override;

  struct Impl;
  explicit TLWebImageManager(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};
