// UIImageViewTLWebCache: loads a remote picture into a platform image view
// through the shared image manager. A new load cancels whatever the view was
// waiting for and shows the placeholder at once; the picture replaces it when
// it arrives (a memory hit before the call returns). A failure keeps the
// placeholder. With options 0 the view downloads only while automatic
// download is on.
//
// Ownership: the load's state lives in a TLWebImageLoad kept as an associated
// value of the view; the manager holds it weakly, and it holds the view
// weakly, so a view that goes away mid-load cancels its request and is never
// called. Thread: main.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/UIViewContentMode.h"
#include "ui/TLWebImageManager.h"

class UIImage;
class UIImageView;

void setImageWithURL(UIImageView& view, const std::string& url);
void setImageWithURL(UIImageView& view, const std::string& url,
                     std::shared_ptr<UIImage> placeholder);
void setImageWithURL(UIImageView& view, const std::string& url,
                     std::shared_ptr<UIImage> placeholder, TLWebImageOptions options);
void setImageWithURL(UIImageView& view, const std::string& url, TLWebImageSuccessBlock success,
                     TLWebImageFailureBlock failure);
void setImageWithURL(UIImageView& view, const std::string& url,
                     std::shared_ptr<UIImage> placeholder, TLWebImageSuccessBlock success,
                     TLWebImageFailureBlock failure);
void setImageWithURL(UIImageView& view, const std::string& url,
                     std::shared_ptr<UIImage> placeholder, TLWebImageOptions options,
                     TLWebImageSuccessBlock success, TLWebImageFailureBlock failure);

// A person's picture (a photo someone attached, an avatar) in a view of
// fixed size, under the one rule for such pictures: under `mode`, an
// aspect mode, it is cut to the view rather than squeezed into it, and a
// picture no larger than the view shows at its own size, centred, rather
// than blown up into a flat blur (platform::contentModeKeepingSmallPictures).
// The placeholder shows under `mode`. A full-screen viewer passes
// platform::kViewerEnlargementLimit as `enlargementLimit`.
void setPictureWithURL(UIImageView& view, const std::string& url,
                       std::shared_ptr<UIImage> placeholder,
                       UIViewContentMode mode = UIViewContentMode::ScaleAspectFill,
                       CGFloat enlargementLimit = 1);
// The same rule for the picture the view holds now (none: `mode`).
void fitPicture(UIImageView& view, UIViewContentMode mode, CGFloat enlargementLimit = 1);

// The ground of a box once a person's picture has arrived in it: white with
// a thin edge, so what a small or see-through picture leaves uncovered never
// shows the waiting grey and the box's bounds stay seen.
constexpr CGFloat kPictureBorder = 1;
constexpr const char* kPictureBorderColor = "#e5e5e5";
void showPictureGround(UIView& box);

// Stops the view's pending disk read and its requests on the manager.
void cancelCurrentImageLoad(UIImageView& view);
// The image cache's pending disk read for this view; none when none is pending.
std::shared_ptr<TLImageCacheOperation> queryOperation(const UIImageView& view);
void setQueryOperation(UIImageView& view, std::shared_ptr<TLImageCacheOperation> operation);
// Kept for callers; there is no download button to remove.
void removeDownloadButton(UIImageView& view);
