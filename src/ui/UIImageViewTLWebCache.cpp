/*
 * Connects an image view to a per-view load object that fetches a picture by URL and hands it back
 * to the view. The setImageWithURL overloads fill in defaults and end in start(), which drops the
 * previous load, shows the placeholder and begins the new one. setPictureWithURL adds a fitting
 * step that runs once the picture has arrived. Load state is found through the view itself, so
 * calls for the same view meet the same load.
 */
#include "ui/UIImageViewTLWebCache.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIImageView.h"
#include "ui/TLWebImageLoad.h"
#include "ui/UIColorQorvCategory.h"

namespace {

// The address of this constant is the key under which the load is attached to the view; its value
// is not used.
const char kLoadKey = 0;

std::shared_ptr<TLWebImageLoad> loadOf(UIImageView& view) {
  return TLWebImageLoad::of(
      view, &kLoadKey,
      platform::weakBind(view, [](UIImageView& shown, const std::shared_ptr<UIImage>& image) {
        shown.setImage(image);
      }));
}

void start(UIImageView& view, const std::string& url, std::shared_ptr<UIImage> placeholder,
           TLWebImageOptions options, TLWebImageSuccessBlock success,
           TLWebImageFailureBlock failure, bool withCallbacks) {
  auto load = loadOf(view);
  // Cancelling comes first so that an earlier request cannot replace the new placeholder. An empty
  // URL therefore still stops the old load and leaves the placeholder showing.
  load->cancel();
  view.setImage(std::move(placeholder));
  if (url.empty()) return;
  // The view's box sizes the decoded picture, and the load keeps the disk read.
  auto info = TLWebImageUserInfo::make(nlohmann::json::object(), view.weakSelf<UIImageView>(),
                                       std::weak_ptr<TLImageCacheQueryHolder>(load));
  load->start(url, options, std::move(info), std::move(success), std::move(failure), withCallbacks);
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
  // The last argument tells the load that this caller has no callbacks; the overloads taking
  // blocks pass true, even if a block is null.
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

void fitPicture(UIImageView& view, UIViewContentMode mode, CGFloat enlargementLimit) {
  view.setClipsToBounds(true);
  const auto& picture = view.image();
  // The choice depends on the view's bounds at the time of the call, so a view resized later needs
  // another call to be fitted again.
  view.setContentMode(
      picture ? platform::contentModeKeepingSmallPictures(mode, platform::uprightSize(*picture),
                                                          view.bounds().size, enlargementLimit)
              : mode);
}

void showPictureGround(UIView& box) {
  box.setBackgroundColor(UIColor::whiteColor());
  box.layer()->setBorderWidth(kPictureBorder);
  box.layer()->setBorderColor(colorWithHex(kPictureBorderColor));
}

void setPictureWithURL(UIImageView& view, const std::string& url,
                       std::shared_ptr<UIImage> placeholder, UIViewContentMode mode,
                       CGFloat enlargementLimit) {
  // Set before the load starts: a picture from memory arrives during the call below, and setting
  // the mode afterwards would undo what fitPicture chose. It also clears a mode left over from an
  // earlier picture.
  view.setContentMode(mode);
  view.setClipsToBounds(true);
  std::weak_ptr<UIImageView> weak = view.weakSelf<UIImageView>();
  // The view is bound weakly, so the waiting callback does not keep it alive. There is no failure
  // block, so after a failure the placeholder stays under `mode`.
  setImageWithURL(view, url, std::move(placeholder),
                  platform::weakBind(weak, fitPicture, mode, enlargementLimit), nullptr);
}

void cancelCurrentImageLoad(UIImageView& view) {
  // Looks up the load without creating one, so a view that never loaded anything is left alone.
  if (auto load = TLWebImageLoad::existing(view, &kLoadKey)) load->cancel();
}

std::shared_ptr<TLImageCacheOperation> queryOperation(const UIImageView& view) {
  auto load = TLWebImageLoad::existing(view, &kLoadKey);
  return load ? load->queryOperation() : nullptr;
}

void setQueryOperation(UIImageView& view, std::shared_ptr<TLImageCacheOperation> operation) {
  // Uses loadOf because the operation needs a load to be kept in, even when the view has none yet.
  loadOf(view)->setQueryOperation(std::move(operation));
}

void removeDownloadButton(UIImageView&) {}
