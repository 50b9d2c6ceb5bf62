/*
 * Passes picture requests to the shared image manager and relays its answers to a weakly held
 * delegate. The image index travels in the request's user info and is read back when the answer
 * comes, so the loader stores nothing per request. Both ways of starting a download cancel the
 * loader's earlier requests first. Failures, whether found here or reported by the manager, meet
 * in reportFailure.
 */
#include "ui/PostImageLoader.h"

#include <nlohmann/json.hpp>

#include "net/TLUtil.h"
#include "platform/foundation/NSURL.h"

namespace {

// Missing user info or a missing index key counts as 0, which is why a request that carries only
// kURLKeyKey reports index 0.
std::int64_t indexIn(const TLWebImageUserInfoPtr& userInfo) {
  if (!userInfo) return 0;
  return static_cast<std::int64_t>(userInfo->number(PostImageLoader::kImgIndexKey).value_or(0));
}

}  // namespace

PostImageLoader::PostImageLoader() = default;

PostImageLoader::~PostImageLoader() {
  // Matched by owner, so the expired reference still finds our requests.
  TLWebImageManager::sharedManager()->cancelForDelegate(weak_from_this());
}

void PostImageLoader::loadImgWithURLString(const std::optional<std::string>& urlText,
                                           std::int64_t index) {
  // A missing text goes through the same check as a blank one, and urlText is dereferenced only
  // after that check has passed.
  const TLObject object = urlText ? TLObject(*urlText) : std::nullopt;
  if (!TLUtil.isValidObject(object)) {
    reportFailure(std::nullopt, index);
    return;
  }
  // Row pictures come from web servers only; "HTTPS://" is as good as "https://".
  const auto url = NSURL::URLWithString(*urlText);
  if (!url || !url->isWebAddress()) return;
  auto manager = TLWebImageManager::sharedManager();
  // Cancelling comes before the new request because it matches by owner: done afterwards, it would
  // drop the new request as well.
  manager->cancelForDelegate(weak_from_this());
  manager->downloadWithURL(*urlText, sharedSelf<PostImageLoader>(), 0,
                           TLWebImageUserInfo::make({{kImgIndexKey, index}}));
}

void PostImageLoader::cancel() {
  TLWebImageManager::sharedManager()->cancelForDelegate(weak_from_this());
}

void PostImageLoader::didFinishFetchRemoteURL(const std::string& url, const std::string& key) {
  auto manager = TLWebImageManager::sharedManager();
  manager->cancelForDelegate(weak_from_this());
  manager->downloadWithURL(url, sharedSelf<PostImageLoader>(), 0,
                           TLWebImageUserInfo::make({{kURLKeyKey, key}}));
}

void PostImageLoader::didFailFetchRemoteURLWithImgIndex(std::int64_t index) {
  reportFailure(std::nullopt, index);
}

void PostImageLoader::didFinishWithImageIsCacheImg(TLWebImageManager&,
                                                   const std::shared_ptr<UIImage>& image,
                                                   const std::string&, bool isCacheImg,
                                                   const TLWebImageUserInfoPtr& userInfo) {
  // The delegate may let go of the last reference to this loader during the call, so one is held
  // until the call returns.
  auto keepAlive = sharedSelf<PostImageLoader>();
  if (auto d = delegate_.lock()) d->didFinishLoadImg(*this, image, indexIn(userInfo), isCacheImg);
}

void PostImageLoader::didFailWithErrorUserInfo(TLWebImageManager&,
                                               const std::optional<platform::HTTPError>& error,
                                               const std::string&,
                                               const TLWebImageUserInfoPtr& userInfo) {
  reportFailure(error, indexIn(userInfo));
}

void PostImageLoader::reportFailure(const std::optional<platform::HTTPError>& error,
                                    std::int64_t index) {
  auto keepAlive = sharedSelf<PostImageLoader>();
  if (auto d = delegate_.lock()) d->didFailError(*this, error, index);
}
