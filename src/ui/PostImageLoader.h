// PostImageLoader: the thin adapter between one picture view and the image
// manager. It asks for one URL at a time with an image index, and turns the
// manager's answers into two calls of its own delegate: a picture (from the
// cache or not) or a failure. Every new request drops what it still waits for.
//
// Ownership: owned by its view (shared_ptr); the delegate is weak, and the
// manager holds the loader weakly. A loader that goes away cancels its
// requests, so nothing reaches it afterwards. Thread: main.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/net/HTTPError.h"
#include "ui/TLWebImageManager.h"

class PostImageLoader;
class UIImage;

class PostImageLoaderDelegate {
 public:
  virtual ~PostImageLoaderDelegate() = default;
  // `fromCache`: found in the memory or disk cache rather than downloaded.
  virtual void didFinishLoadImg(PostImageLoader& /*loader*/,
                                const std::shared_ptr<UIImage>& /*image*/, std::int64_t /*index*/,
                                bool /*fromCache*/) {}
  // No error when the URL text was blank or nothing was downloaded.
  virtual void didFailError(PostImageLoader& /*loader*/,
                            const std::optional<platform::HTTPError>& /*error*/,
                            std::int64_t /*index*/) {}
};

class PostImageLoader : public NSObject, public TLWebImageManagerDelegate {
 public:
  static constexpr const char* kImgIndexKey = "imgIndex";
  static constexpr const char* kURLKeyKey = "urlKey";

  PostImageLoader();
  ~PostImageLoader() override;

  std::shared_ptr<PostImageLoaderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PostImageLoaderDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // A blank or missing text fails at once (no error); a text that is not an
  // http or https address is ignored without any answer.
  void loadImgWithURLString(const std::optional<std::string>& urlText, std::int64_t index);
  // Nothing the loader waits for will be reported.
  void cancel();

  // A picture fetched under another key; it reports index 0.
  void didFinishFetchRemoteURL(const std::string& url, const std::string& key);
  void didFailFetchRemoteURLWithImgIndex(std::int64_t index);

  void didFinishWithImageIsCacheImg(TLWebImageManager& manager,
                                    const std::shared_ptr<UIImage>& image, const std::string& url,
                                    bool isCacheImg,
                                    const TLWebImageUserInfoPtr& userInfo) override;
  void didFailWithErrorUserInfo(TLWebImageManager& manager,
                                const std::optional<platform::HTTPError>& error,
                                const std::string& url,
                                const TLWebImageUserInfoPtr& userInfo) override;

 private:
  void reportFailure(const std::optional<platform::HTTPError>& error, std::int64_t index);

  std::weak_ptr<PostImageLoaderDelegate> delegate_;
};
