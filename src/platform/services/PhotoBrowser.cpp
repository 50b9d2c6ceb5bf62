/*
 * Lays out a delegate's photos side by side in a paging scroll view, one page as wide as the
 * browser for each. viewDidLoad() makes the scroll view and calls buildPages(), which asks the
 * delegate for the count and then for each photo; reloadData() repeats that build. A picture at
 * hand is shown during the build, while a web address starts a request that fills its page later.
 * The chosen index is stored apart from the scroll view, so it can be set before the view loads.
 */
#include "platform/services/PhotoBrowser.h"

#include <algorithm>

#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIViewContentMode.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {
constexpr double kMaxZoom = 3;
}

std::shared_ptr<PhotoBrowserPhoto> PhotoBrowserPhoto::photoWithImage(
    std::shared_ptr<UIImage> image) {
  auto photo = std::make_shared<PhotoBrowserPhoto>();
  photo->image_ = std::move(image);
  return photo;
}

std::shared_ptr<PhotoBrowserPhoto> PhotoBrowserPhoto::photoWithURL(const NSURL& url) {
  auto photo = std::make_shared<PhotoBrowserPhoto>();
  photo->url_ = url;
  return photo;
}

PhotoBrowser::PhotoBrowser(std::weak_ptr<PhotoBrowserDelegate> delegate)
    : delegate_(std::move(delegate)) {}

void PhotoBrowser::setCurrentPhotoIndex(std::size_t index) {
  // Before the view loads only the number is kept, and buildPages() later brings it into range and
  // scrolls there. With a width of 320, index 2 means an offset of 640.
  currentIndex_ = index;
  if (scroll_) {
    scroll_->setContentOffset({static_cast<CGFloat>(index) * scroll_->bounds().width(), 0});
  }
}

std::shared_ptr<UIImageView> PhotoBrowser::pageForTesting(std::size_t index) const {
  return index < pages_.size() ? pages_[index] : nullptr;
}

void PhotoBrowser::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor::blackColor());
  scroll_ = UIView::make<UIScrollView>(view()->bounds());
  scroll_->setPagingEnabled(true);
  scroll_->setBackgroundColor(UIColor::blackColor());
  view()->addSubview(scroll_);
  scroll_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(
      weakSelf(),
      platform::weakBind(this, [](PhotoBrowser& self, UIGestureRecognizer&) { self.close(); })));
  buildPages();
}

void PhotoBrowser::reloadData() {
  // Before the view loads there is nothing to rebuild, and viewDidLoad() will ask the delegate
  // anyway.
  if (scroll_) buildPages();
}

namespace {

// A tiny picture shows at its own size, centred, never blown up to the
// screen; a photo keeps the browser's fill or fit.
void showPhoto(UIImageView& page, std::shared_ptr<UIImage> picture, UIViewContentMode mode) {
  // The mode depends on the picture's size, so it is settled only when the picture is known, and
  // before the pointer is moved away below. The picture must not be null; both callers check that.
  page.setContentMode(platform::contentModeKeepingSmallPictures(
      mode, platform::uprightSize(*picture), page.bounds().size,
      platform::kViewerEnlargementLimit));
  page.setImage(std::move(picture));
}

}  // namespace

void PhotoBrowser::buildPages() {
  // The scroll view holds the pages too, so clearing the list alone would leave the old ones
  // showing.
  for (const auto& page : pages_) page->removeFromSuperview();
  pages_.clear();
  auto delegate = delegate_.lock();
  // With the delegate gone the count is 0, so the loop below never reaches the null pointer.
  const std::size_t count = delegate ? delegate->numberOfPhotosInPhotoBrowser(*this) : 0;
  const CGFloat W = scroll_->bounds().width(), H = scroll_->bounds().height();
  for (std::size_t i = 0; i < count; ++i) {
    auto page = UIView::make<UIImageView>(CGRect{{static_cast<CGFloat>(i) * W, 0}, {W, H}});
    const auto mode =
        zoomPhotosToFill ? UIViewContentMode::ScaleAspectFill : UIViewContentMode::ScaleAspectFit;
    page->setContentMode(mode);
    // Aspect fill draws past the page's edges; without clipping a wide photo would cover its
    // neighbours.
    page->setClipsToBounds(true);
    // Image views ignore touches by default, and a pinch needs two fingers at once.
    page->setUserInteractionEnabled(true);
    page->setMultipleTouchEnabled(true);
    page->addGestureRecognizer(std::make_shared<UIPinchGestureRecognizer>(
        weakSelf(), platform::weakBind(this, [](PhotoBrowser& self, UIGestureRecognizer& g) {
          self.pinch(static_cast<UIPinchGestureRecognizer&>(g));
        })));
    auto photo = delegate->photoAtIndex(*this, i);
    // A picture at hand wins over an address. A photo with neither still gets its empty page, so
    // page numbers keep matching the delegate's indexes.
    if (photo && photo->image()) {
      showPhoto(*page, photo->image(), mode);
    } else if (photo && photo->url() && photo->url()->isWebAddress()) {
      auto request = platform::HTTPRequest::requestWithURL(photo->url()->absoluteString());
      // The request may outlast the page, after a reload or a close, so it holds the page weakly
      // and a late answer is dropped. A status other than 200 or undecodable data leaves the page
      // empty.
      std::weak_ptr<UIImageView> weakPage = page;
      request->setCompletionBlock([weakPage, mode](platform::HTTPRequest& r) {
        auto target = weakPage.lock();
        if (!target || r.responseStatusCode() != 200) return;
        if (auto picture = UIImage::imageWithData(r.responseData()))
          showPhoto(*target, picture, mode);
      });
      request->startAsynchronous();
    }
    scroll_->addSubview(page);
    pages_.push_back(page);
  }
  scroll_->setContentSize({W * static_cast<CGFloat>(count), H});
  // With 3 photos an index of 7 becomes 2. Zero photos are handled apart because count - 1 would
  // wrap round to a huge number.
  currentIndex_ = count == 0 ? 0 : std::min(currentIndex_, count - 1);
  scroll_->setContentOffset({static_cast<CGFloat>(currentIndex_) * W, 0});
}

void PhotoBrowser::pinch(UIPinchGestureRecognizer& recognizer) {
  auto page = std::dynamic_pointer_cast<UIImageView>(recognizer.view());
  if (!page || recognizer.scale() <= 0) return;
  // Only uniform scales are set on a page here, so the matrix's a is its present zoom.
  const CGFloat current = page->transform().a;
  // A zoom of 2 pinched by 1.8 gives 3.6 and is held at 3; shrinking stops at 1.
  const CGFloat next = std::clamp<CGFloat>(current * recognizer.scale(), 1, kMaxZoom);
  page->setTransform(CGAffineTransformMakeScale(next, next));
  // The recognizer's scale accumulates from the start of the gesture. Resetting it makes the next
  // call report only the change since this one, which is what the multiplication above needs.
  recognizer.setScale(1);
}

void PhotoBrowser::close() {
  // Inside a navigation controller the whole controller is dismissed, not just the browser's
  // screen.
  auto presenter = navigationController()
                       ? std::static_pointer_cast<UIViewController>(navigationController())
                       : sharedSelf<UIViewController>();
  presenter->dismissViewControllerAnimated(true);
}
