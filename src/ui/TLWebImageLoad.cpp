/*
 * Ties a view's picture requests to the shared manager. The load is stored on the view under a key
 * and passes itself as the delegate of each request, so partial and final pictures come back to it
 * and go on to one show function. Cancelling needs two things gathered along the way: the cache
 * query stored through setQueryOperation() and the manager remembered by start().
 */
#include "ui/TLWebImageLoad.h"

#include <utility>

// When a load already exists under `key`, the new `show` is dropped and the first one stays in
// use.
std::shared_ptr<TLWebImageLoad> TLWebImageLoad::of(NSObject& owner, const void* key, Show show) {
  auto load = owner.associated<TLWebImageLoad>(key);
  if (!load) {
    load = std::make_shared<TLWebImageLoad>(std::move(show));
    owner.setAssociatedValue(key, load);
  }
  return load;
}

std::shared_ptr<TLWebImageLoad> TLWebImageLoad::existing(const NSObject& owner, const void* key) {
  return owner.associated<TLWebImageLoad>(key);
}

TLWebImageLoad::TLWebImageLoad(Show show) : show_(std::move(show)) {}

TLWebImageLoad::~TLWebImageLoad() {
  // The manager matches requests by owner, so the expiring weak_from_this()
  // still finds them.
  cancel();
}

// Earlier requests of this load are not stopped here; a caller that wants them dropped must call
// cancel() first.
void TLWebImageLoad::start(const std::string& url, TLWebImageOptions options,
                           TLWebImageUserInfoPtr info, TLWebImageSuccessBlock success,
                           TLWebImageFailureBlock failure, bool withCallbacks) {
  auto manager = TLWebImageManager::sharedManager();
  manager_ = manager;
  auto self = sharedSelf<TLWebImageManagerDelegate>();
  if (withCallbacks) {
    manager->downloadWithURL(url, self, options, std::move(info), std::move(success),
                             std::move(failure));
  } else {
    manager->downloadWithURL(url, self, options, std::move(info));
  }
}

void TLWebImageLoad::cancel() {
  if (auto op = queryOperation()) op->cancel();
  if (auto manager = manager_.lock()) manager->cancelForDelegate(weak_from_this());
}

// Returns a copy taken under the lock, so cancel() runs the operation's own code with the lock
// released.
std::shared_ptr<TLImageCacheOperation> TLWebImageLoad::queryOperation() const {
  std::lock_guard lock(mutex_);
  return queryOperation_;
}

void TLWebImageLoad::setQueryOperation(std::shared_ptr<TLImageCacheOperation> operation) {
  std::lock_guard lock(mutex_);
  queryOperation_ = std::move(operation);
}

void TLWebImageLoad::didFinishWithImageUserInfo(TLWebImageManager&,
                                                const std::shared_ptr<UIImage>& image,
                                                const std::string&,
                                                const TLWebImageUserInfoPtr& userInfo) {
  if (show_) show_(image, userInfo);
}

void TLWebImageLoad::didProgressWithPartialImageUserInfo(TLWebImageManager&,
                                                         const std::shared_ptr<UIImage>& image,
                                                         const std::string&,
                                                         const TLWebImageUserInfoPtr& userInfo) {
  if (show_) show_(image, userInfo);
}
