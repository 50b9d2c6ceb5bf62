#include "ui/UIImageViewTLWebCache.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"

namespace {

const char kLoadKey = 0;

// The view's side of its load: the manager's delegate and the holder of the
// cache's pending disk read. Kept only by the view, so it goes away with the
// view and takes the view's requests with it.
class ImageViewLoad : public NSObject,
                      public TLWebImageManagerDelegate,
                      public TLImageCacheQueryHolder {
 public:
  explicit ImageViewLoad(std::weak_ptr<UIImageView> view) : view_(std::move(view)) {}
  ~ImageViewLoad() override {
    if (auto op = queryOperation()) op->cancel();
    if (auto manager = manager_.lock()) manager->cancelForDelegate(weak_from_this());
  }

  void setQueryOperation(std::shared_ptr<TLImageCacheOperation> operation) override {
    std::lock_guard lock(mutex_);
    queryOperation_ = std::move(operation);
  }
  std::shared_ptr<TLImageCacheOperation> queryOperation() const {
    std::lock_guard lock(mutex_);
    return queryOperation_;
  }

  void cancel() {
    if (auto op = queryOperation()) op->cancel();
    if (auto manager = manager_.lock()) manager->cancelForDelegate(weak_from_this());
  }

  void load(const std::string& url, TLWebImageOptions options, TLWebImageSuccessBlock success,
            TLWebImageFailureBlock failure, bool withCallbacks) {
    auto manager = TLWebImageManager::sharedManager();
    manager_ = manager;
    auto view = view_.lock();
    auto info = TLWebImageUserInfo::make(nlohmann::json::object(), view,
                                         sharedSelf<TLImageCacheQueryHolder>());
    auto self = sharedSelf<TLWebImageManagerDelegate>();
    if (withCallbacks) {
      manager->downloadWithURL(url, self, options, std::move(info), std::move(success),
                               std::move(failure));
    } else {
      manager->downloadWithURL(url, self, options, std::move(info));
    }
  }

  void didFinishWithImage(TLWebImageManager&, const std::shared_ptr<UIImage>& image) override {
    if (auto view = view_.lock()) view->setImage(image);
  }
  void didProgressWithPartialImage(TLWebImageManager&, const std::shared_ptr<UIImage>& image,
                                   const std::string&) override {
    if (auto view = view_.lock()) view->setImage(image);
  }

 private:
  std::weak_ptr<UIImageView> view_;
  std::weak_ptr<TLWebImageManager> manager_;
  mutable std::mutex mutex_;
  std::shared_ptr<TLImageCacheOperation> queryOperation_;
};

std::shared_ptr<ImageViewLoad> loadOf(UIImageView& view) {
  auto load = view.associated<ImageViewLoad>(&kLoadKey);
  if (!load) {
    load = std::make_shared<ImageViewLoad>(view.weakSelf<UIImageView>());
    view.setAssociatedValue(&kLoadKey, load);
  }
  return load;
}

void start(UIImageView& view, const std::string& url, std::shared_ptr<UIImage> placeholder,
           TLWebImageOptions options, TLWebImageSuccessBlock success,
           TLWebImageFailureBlock failure, bool withCallbacks) {
  auto load = loadOf(view);
  load->cancel();
  view.setImage(std::move(placeholder));
  if (url.empty()) return;
  load->load(url, options, std::move(success), std::move(failure), withCallbacks);
}

}  // namespace

void setImageWithURL(UIImageView& view, const std::string& url) {
  setImageWithURL(view, url, nullptr, 0);
}

void setImageWithURL(UIImageView& view, const std::string& url,
                     std::shared_ptr<UIImage> placeholder) {
  setImageWithURL(view, url, std::move(placeholder), 0);
}

void setImageWithURL(UIImageView& view, const std::string& url,
                     std::shared_ptr<UIImage> placeholder, TLWebImageOptions options) {
  start(view, url, std::move(placeholder), options, nullptr, nullptr, false);
}

void setImageWithURL(UIImageView& view, const std::string& url, TLWebImageSuccessBlock success,
                     TLWebImageFailureBlock failure) {
  setImageWithURL(view, url, nullptr, 0, std::move(success), std::move(failure));
}

void setImageWithURL(UIImageView& view, const std::string& url,
                     std::shared_ptr<UIImage> placeholder, TLWebImageSuccessBlock success,
                     TLWebImageFailureBlock failure) {
  setImageWithURL(view, url, std::move(placeholder), 0, std::move(success), std::move(failure));
}

void setImageWithURL(UIImageView& view, const std::string& url,
                     std::shared_ptr<UIImage> placeholder, TLWebImageOptions options,
                     TLWebImageSuccessBlock success, TLWebImageFailureBlock failure) {
  start(view, url, std::move(placeholder), options, std::move(success), std::move(failure), true);
}

void cancelCurrentImageLoad(UIImageView& view) {
  if (auto load = view.associated<ImageViewLoad>(&kLoadKey)) load->cancel();
}

std::shared_ptr<TLImageCacheOperation> queryOperation(const UIImageView& view) {
  auto load = view.associated<ImageViewLoad>(&kLoadKey);
  return load ? load->queryOperation() : nullptr;
}

void setQueryOperation(UIImageView& view, std::shared_ptr<TLImageCacheOperation> operation) {
  loadOf(view)->setQueryOperation(std::move(operation));
}

void removeDownloadButton(UIImageView&) {}
