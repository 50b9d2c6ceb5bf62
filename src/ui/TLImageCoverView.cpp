/*
 * Fetches a remote picture for a view and decides whether it is shown, announced or held until
 * scrolling stops. loadImageFromURL() puts up the placeholder and starts the request; the manager
 * answers through didFinishWithImageIsCacheImg(), which stores the picture in image_ before
 * choosing. Observers registered in setUp() keep isRolling_ and isDownloading_ current, and the
 * two flags together decide the holding back. Pictures from the manager or setImage() reach the
 * image view through show(), which crops on the way, so image_ stays uncropped.
 */
#include "ui/TLImageCoverView.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "ui/TLImageCache.h"
#include "ui/TLTableView.h"
#include "ui/UIColorQorvCategory.h"
#include "ui/UIImageTLCategory.h"

TLImageCoverView::~TLImageCoverView() {
  // Matched by owner, so the expired reference still finds our request.
  TLWebImageManager::sharedManager()->cancelForDelegate(weak_from_this());
}

void TLImageCoverView::setUp() {
  UIView::setUp();
  setBackgroundColor(UIColor::clearColor());
  imageView_ = UIView::make<UIImageView>(bounds());
  addSubview(imageView_);

  auto& center = NSNotificationCenter::defaultCenter();
  const auto self = weakSelf();
  center.addObserver(self, TLMsgTableViewBeginScroll,
                     platform::weakBind(this, [](TLImageCoverView& view, const NSNotification&) {
                       view.isRolling_ = true;
                     }));
  center.addObserver(self, TLMsgTableViewStopScroll,
                     platform::weakBind(this, [](TLImageCoverView& view, const NSNotification&) {
                       view.isRolling_ = false;
                       // Runs whether or not a picture was held back, since image_ does not tell
                       // the two apart. The check keeps a placeholder up when no picture has
                       // arrived.
                       if (view.image_) view.show(view.image_);
                     }));
  center.addObserver(self, kTLMsgWebDownloadImage,
                     platform::weakBind(this, [](TLImageCoverView& view, const NSNotification& n) {
                       const auto& info = n.userInfo();
                       if (!info.is_object()) return;
                       const auto it = info.find(kTLWebImageURLKey);
                       // The announcement is shared by all observers, so the address picks out the
                       // view it concerns. is_string() has to come first, because
                       // get<std::string>() throws on another JSON type.
                       if (it != info.end() && it->is_string() &&
                           it->get<std::string>() == view.imageUrl_ && !view.imageUrl_.empty()) {
                         view.isDownloading_ = true;
                       }
                     }));
}

void TLImageCoverView::loadImageFromURL(const std::optional<std::string>& url,
                                        std::shared_ptr<UIImage> placeholder, bool showIndicator) {
  imageView_->setImage(std::move(placeholder));
  if (showIndicator && !indicatorView_) {
    indicatorView_ = UIView::make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
    // Centred by hand: in a 100 by 60 view the spinner's origin is (37.5, 17.5).
    indicatorView_->setFrame(
        {{(bounds().width() - kSpinnerSide) / 2, (bounds().height() - kSpinnerSide) / 2},
         {kSpinnerSide, kSpinnerSide}});
    addSubview(indicatorView_);
    indicatorView_->startAnimating();
  }
  // Never cancelled: it only stops a spinner still turning, and a delayed
  // call never reaches a view that has gone.
  performAfterDelay(kLoadTimeout, [this] { loadImageFailed(); });
  auto manager = TLWebImageManager::sharedManager();
  // Comes before the address check, so a load without an address still drops the earlier request
  // and leaves the new placeholder showing.
  manager->cancelForDelegate(weak_from_this());
  if (!url) return;
  // Set before the request starts, because the fetch announcement is matched against it and may be
  // posted during the call.
  imageUrl_ = *url;
  manager->downloadWithURL(*url, sharedSelf<TLImageCoverView>());
}

void TLImageCoverView::loadImageFailed() {
  if (indicatorView_ && indicatorView_->isAnimating()) indicatorView_->stopAnimating();
}

void TLImageCoverView::setImage(std::shared_ptr<UIImage> image) {
  image_ = std::move(image);
  show(image_);
}

void TLImageCoverView::show(const std::shared_ptr<UIImage>& image) {
  // A 200-point-wide picture loses 30 points on each side and shows its middle 140. A null picture
  // skips the crop and clears the image view.
  imageView_->setImage(isNeedCrop_ && image ? cropImageSides(*image, kCropFraction) : image);
}

void TLImageCoverView::didFinishWithImageIsCacheImg(TLWebImageManager&,
                                                    const std::shared_ptr<UIImage>& image,
                                                    const std::string&, bool,
                                                    const TLWebImageUserInfoPtr&) {
  // Stored ahead of the early returns below, so image() has the picture even when it is not shown,
  // and the scroll-end observer can find it.
  image_ = image;
  // With a frame the picture keeps the inset that drawRect() gave it; without one it fills the
  // view again.
  if (!hasStroke_) imageView_->setFrame(bounds());
  if (indicatorView_ && indicatorView_->isAnimating()) indicatorView_->stopAnimating();
  if (isNeedNotifi_) {
    NSNotificationCenter::defaultCenter().postNotificationName(
        TLMsgImageCoverFinishLoad, nullptr, nlohmann::json{{kTLWebImageURLKey, imageUrl_}},
        NSNotification::Objects().set(kTLImageCoverImageKey, image));
    return;
  }
  // Both flags are needed: an arrival during a scroll with no announced fetch is shown at once.
  if (isRolling_ && isDownloading_) {
    // Shown when the scroll ends.
    isDownloading_ = false;
    return;
  }
  show(image);
}

void TLImageCoverView::drawRect(CGContext& context, const CGRect& rect) {
  UIView::drawRect(context, rect);
  if (!hasStroke_) return;
  const CGRect f = frame();
  const CGFloat w = f.width(), h = f.height();
  // The one-point line is centred on the view's edge, so only its inner half falls inside.
  // Insetting the picture by half a point keeps it from covering that half: a 100 by 80 view gives
  // a 99 by 79 picture at (0.5, 0.5).
  imageView_->setFrame({{0.5, 0.5}, {w - 1, h - 1}});
  // Saved and restored so the line width, colour and antialiasing do not carry over to later
  // drawing in this context.
  context.saveGState();
  context.setShouldAntialias(true);
  context.setLineWidth(1.0);
  context.setStrokeColor(*colorWithHex(kStrokeColor));
  context.beginPath();
  context.moveToPoint(0, 0);
  context.addLineToPoint(0, h);
  context.addLineToPoint(w, h);
  context.addLineToPoint(w, 0);
  context.addLineToPoint(0, 0);
  context.strokePath();
  context.restoreGState();
}
