/*
 * Shows the held banner list in a wrapping carousel and keeps three things in step: the row, the
 * page dots and the repeating timer. The carousel reports each change of its front item, which
 * updates currentPageIndex_ and the dots; the timer and the restart methods compute their next
 * target from that index. A touch on the dots goes the other way and scrolls the row. The carousel
 * reads the list through bannerCount() and data_ each time it asks, so a list refilled in place
 * needs setData() again to be shown.
 */
#include "app/home/TLAdView.h"

#include <algorithm>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/WeakBind.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "ui/TLImageView.h"
#include "ui/TLPageControl.h"

// The wiring waits until make() has returned, because weak references to the view need a shared
// owner, which does not exist while the constructor runs.
std::shared_ptr<TLAdView> TLAdView::create(const CGRect& frame) {
  auto view = UIView::make<TLAdView>(frame);
  view->scrollView_->setDataSource(std::weak_ptr<CarouselViewDataSource>(view));
  view->scrollView_->setDelegate(std::weak_ptr<CarouselViewDelegate>(view));
  // The platform's page control turns its page after the touch-up actions
  // and reports the turn as a value change, so the row follows that.
  view->pageControl_->addTarget(view, &TLAdView::updatePage, UIControlEvents::ValueChanged);
  view->addSubview(view->scrollView_);
  view->addSubview(view->pageControl_);
  return view;
}

TLAdView::TLAdView(Key key, const CGRect& frame) : UICollectionReusableView(key, frame) {
  setBackgroundColor(UIColor::clearColor());
  setClipsToBounds(true);
  const CGFloat w = frame.width(), h = frame.height();

  scrollView_ = UIView::make<CarouselView>(CGRectMake(0, 0, w, h));
  scrollView_->setBackgroundColor(UIColor::clearColor());
  scrollView_->setType(CarouselType::Linear);
  scrollView_->setBounceDistance(0.5);
  scrollView_->setDecelerationRate(0.5);

  // The dots sit at the bottom right with a margin of 12 points: for a width of 320 they span x
  // from 238 to 308.
  pageControl_ = UIView::make<TLPageControl>(CGRectMake(w - 82, h - 15, 70, 15));
  pageControl_->setImagePageStateNormal(UIImage::imageNamed(kPageDotImage));
  pageControl_->setImagePageStateHighlighted(UIImage::imageNamed(kPageDotOnImage));
}

TLAdView::~TLAdView() {
  if (swapTimer_) swapTimer_->invalidate();
}

void TLAdView::setData(const std::shared_ptr<TLAdList>& list) {
  const bool empty = !list || list->empty();
  if (list != data_) {
    data_ = list;
    if (empty) {
      // A new empty list leaves the row showing what it showed.
      if (auto d = adviewDelegate()) d->delSubview(*this);
      return;
    }
  } else if (empty) {
    // Unlike a new empty list, the held list that has been emptied goes on from here: the delegate
    // is told, then the dots are hidden and the row reloads with zero banners.
    if (auto d = adviewDelegate()) d->delSubview(*this);
  }
  // Dots for two or more banners, also after a list of fewer hid them.
  pageControl_->setHidden(bannerCount() < 2);
  platform::log("banner count " + std::to_string(bannerCount()));
  scrollView_->reloadData();
  pageControl_->setNumberOfPages(static_cast<int>(bannerCount()));
}

void TLAdView::startAnimation(bool start) {
  if (!start) {
    // The timer repeats, so it is invalidated before the reference is dropped; isAnimating() reads
    // that reference.
    if (swapTimer_) swapTimer_->invalidate();
    swapTimer_.reset();
    return;
  }
  // A second start keeps the running timer and its phase instead of adding another one that would
  // turn the row twice as often.
  if (swapTimer_) return;
  swapTimer_ = NSTimer::scheduledTimerWithTimeInterval(
      kSwapInterval, true, platform::weakBind(this, &TLAdView::swapTimerFired));
}

void TLAdView::swapTimerFired() {
  // The index may run one past the end and relies on the wrap option: with three banners and the
  // last one in front, 2 + 1 = 3 leads round to banner 0.
  scrollView_->scrollToItemAtIndex(currentPageIndex_ + 1, true);
}

void TLAdView::updatePage(UIControl&) {
  scrollView_->scrollToItemAtIndex(pageControl_->currentPage(), true);
}

void TLAdView::resetStartAnimation() {
  startAnimation(false);
  // The count is made signed before the subtraction, so an empty list gives -1 rather than a huge
  // unsigned number. With three banners the row jumps to 2 without animation, then turns to 3,
  // which wraps to the first.
  currentPageIndex_ = static_cast<std::ptrdiff_t>(bannerCount()) - 1;
  scrollView_->scrollToItemAtIndex(currentPageIndex_, false);
  scrollView_->scrollToItemAtIndex(currentPageIndex_ + 1, true);
  startAnimation(true);
}

void TLAdView::postStartAnimation(float delay) {
  // Stopping first keeps a regular turn from falling within the delay. The index is read when the
  // delay ends, so a swipe made meanwhile is respected.
  startAnimation(false);
  // A delayed call never outlives its target, so `this` is safe here.
  performAfterDelay(delay, [this] {
    scrollView_->scrollToItemAtIndex(currentPageIndex_ + 1, true);
    startAnimation(true);
  });
}

void TLAdView::willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) {
  UICollectionReusableView::willMoveToSuperview(newSuperview);
  // A null superview means removal, which stops the timer; being added to one starts it.
  startAnimation(newSuperview != nullptr);
}

// --- the carousel ---

std::size_t TLAdView::numberOfItemsInCarousel(CarouselView&) {
  return bannerCount();
}

std::shared_ptr<UIView> TLAdView::viewForItemAtIndex(CarouselView& carousel, std::size_t index,
                                                     std::shared_ptr<UIView> reusingView) {
  if (index >= bannerCount()) return nullptr;
  // A view of another type, or none, fails the cast and is replaced by a new image view.
  auto imageView = std::dynamic_pointer_cast<TLImageView>(reusingView);
  if (!imageView) imageView = TLImageView::initWithFrame(carousel.bounds());
  const auto& banner = (*data_)[index];
  // A missing model or picture address becomes an empty address.
  const std::string url = banner && banner->adImgUrl() ? *banner->adImgUrl() : std::string();
  imageView->setImageWithURL(url, UIImage::imageNamed(kPlaceholderImage), TLWebImageDownloadAlways,
                             true);
  return imageView;
}

std::optional<std::size_t> TLAdView::numberOfVisibleItemsInCarousel(CarouselView&) {
  // The banner in front and one on each side, the ones a turn or a swipe
  // brings in; a view for every banner would fetch every picture at once.
  return std::min<std::size_t>(bannerCount(), kLoadedBanners);
}

std::optional<std::size_t> TLAdView::numberOfPlaceholdersInCarousel(CarouselView&) {
  return 0;
}

std::optional<CGFloat> TLAdView::carouselItemWidth(CarouselView& carousel) {
  return carousel.frame().width();
}

CGFloat TLAdView::valueForOption(CarouselView&, CarouselOption option, CGFloat value) {
  // Only wrapping is forced on; every other option keeps the value the carousel passed in.
  return option == CarouselOption::Wrap ? 1 : value;
}

std::optional<CGFloat> TLAdView::itemAlphaForOffset(CarouselView&, CGFloat) {
  return 1.0;
}

void TLAdView::carouselCurrentItemIndexDidChange(CarouselView& carousel) {
  currentPageIndex_ = static_cast<std::ptrdiff_t>(carousel.currentItemIndex());
  pageControl_->setCurrentPage(static_cast<int>(currentPageIndex_));
}

void TLAdView::didSelectItemAtIndex(CarouselView&, std::size_t index) {
  // The list is shared and can shrink before the row reloads, so an index from the old row may lie
  // past its end.
  if (index >= bannerCount()) return;
  if (auto d = adviewDelegate()) d->didSelectActivity(*this, (*data_)[index]);
}
