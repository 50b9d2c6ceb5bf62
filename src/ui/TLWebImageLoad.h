// TLWebImageLoad: one view's load of a remote picture, shared by the image
// view and button bindings. It is the shared manager's delegate for that view
// and keeps the cache's pending disk read; the picture, partial or final,
// goes to a show function the binding gives, which holds the view weakly.
//
// Ownership: kept only by its view, as an associated value (of()), so it goes
// away with the view; its destructor cancels what it asked for, like
// cancel(), and the manager holds it weakly, so a view that goes away
// mid-load is never called. Thread: main; the pending disk read may be set
// from the cache's side, under a lock.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/NSObject.h"
#include "ui/TLImageCache.h"
#include "ui/TLWebImageManager.h"

class UIImage;

class TLWebImageLoad final : public NSObject,
                             public TLWebImageManagerDelegate,
                             public TLImageCacheQueryHolder {
 public:
  // Puts a picture in the view; `userInfo` is the one the load was started with.
  using Show = std::function<void(const std::shared_ptr<UIImage>& image,
                                  const TLWebImageUserInfoPtr& userInfo)>;

  // The load kept on `owner` under `key`, made with `show` on first use.
  static std::shared_ptr<TLWebImageLoad> of(NSObject& owner, const void* key, Show show);
  // The load kept on `owner` under `key`; none before the first load.
  static std::shared_ptr<TLWebImageLoad> existing(const NSObject& owner, const void* key);

  explicit TLWebImageLoad(Show show);
  ~TLWebImageLoad() override;

  // Asks the shared manager for `url` on this view's behalf. With
  // `withCallbacks` the manager also runs `success` or `failure`.
  void start(const std::string& url, TLWebImageOptions options, TLWebImageUserInfoPtr info,
             TLWebImageSuccessBlock success, TLWebImageFailureBlock failure, bool withCallbacks);
  // Stops the pending disk read and every request of this load.
  void cancel();

  std::shared_ptr<TLImageCacheOperation> queryOperation() const;
  void setQueryOperation(std::shared_ptr<TLImageCacheOperation> operation) override;

  void didFinishWithImageUserInfo(TLWebImageManager& manager, const std::shared_ptr<UIImage>& image,
                                  const std::string& url,
                                  const TLWebImageUserInfoPtr& userInfo) override;
  void didProgressWithPartialImageUserInfo(TLWebImageManager& manager,
                                           const std::shared_ptr<UIImage>& image,
                                           const std::string& url,
                                           const TLWebImageUserInfoPtr& userInfo) override;

 private:
  Show show_;
  std::weak_ptr<TLWebImageManager> manager_;
  mutable std::mutex mutex_;
  std::shared_ptr<TLImageCacheOperation> queryOperation_;
};
