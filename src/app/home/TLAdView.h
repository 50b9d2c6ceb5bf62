// TLAdView: the home page's banner carousel, the grid's section header. One
// banner fills the view at a time; the row wraps around, turns by itself
// every kSwapInterval seconds while the view is inside a superview, shows
// page dots for two or more banners and reports a tapped banner to its
// delegate. Only the banner in front and its neighbours have views (and
// pictures asked for), however long the list.
//
// The banner list is held by identity: the home page hands over the same
// list object after each reply (the request refills it in place), and an
// emptied list that is the one already held still reloads the row, while a
// new empty list leaves the row as it was.
//
// Ownership: shared (create()); the collection view that shows it owns it;
// the delegate is weak; the timer holds the view weakly and is stopped when
// the view leaves its superview or goes away. Thread: main.
#pragma once

#include <cstddef>
#include <memory>

#include "app/home/TLAdModel.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/UICollectionReusableView.h"

class NSTimer;
class TLAdView;
class TLPageControl;
class UIControl;

class TLAdViewDelegate {
 public:
  virtual ~TLAdViewDelegate() = default;
  // `banner` is the very model of the held list.
  virtual void didSelectActivity(TLAdView& /*view*/, const std::shared_ptr<TLAdModel>& /*banner*/) {
  }
  // The view was handed an empty or absent list.
  virtual void delSubview(TLAdView& /*view*/) {}
};

class TLAdView : public UICollectionReusableView,
                 public CarouselViewDataSource,
                 public CarouselViewDelegate {
 public:
  static constexpr double kSwapInterval = 4.0;
  // Banner views the carousel holds at most: the shown one and its neighbours.
  static constexpr std::size_t kLoadedBanners = 3;
  static constexpr const char* kPageDotImage = "ico_page_dot.png";
  static constexpr const char* kPageDotOnImage = "ico_page_dot_on.png";
  static constexpr const char* kPlaceholderImage = "homepage_adview_placeholder.png";

  // The phone's initWithFrame:; the carousel and dots are wired to the view,
  // so it must be made here.
  static std::shared_ptr<TLAdView> create(const CGRect& frame);
  TLAdView(Key key, const CGRect& frame);
  ~TLAdView() override;

  const std::shared_ptr<TLAdList>& data() const { return data_; }
  void setData(const std::shared_ptr<TLAdList>& list);
  std::shared_ptr<TLAdViewDelegate> adviewDelegate() const { return delegate_.lock(); }
  void setAdviewDelegate(const std::weak_ptr<TLAdViewDelegate>& delegate) { delegate_ = delegate; }

  // Starts (when none runs) or stops the automatic turn.
  void startAnimation(bool start);
  bool isAnimating() const { return swapTimer_ != nullptr; }
  void swapTimerFired();
  // The dots' action: the row follows the dots' page.
  void updatePage(UIControl& pageControl);
  // Restart the turn from the last banner round to the first, at once or
  // after `delay` seconds from the banner in front.
  void resetStartAnimation();
  void postStartAnimation(float delay);

  const std::shared_ptr<CarouselView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<TLPageControl>& pageControl() const { return pageControl_; }
  std::ptrdiff_t currentPageIndex() const { return currentPageIndex_; }

  void willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) override;

  // --- the carousel's data source and delegate ---
  std::size_t numberOfItemsInCarousel(CarouselView& carousel) override;
  std::shared_ptr<UIView> viewForItemAtIndex(CarouselView& carousel, std::size_t index,
                                             std::shared_ptr<UIView> reusingView) override;
  std::optional<std::size_t> numberOfVisibleItemsInCarousel(CarouselView& carousel) override;
  std::optional<std::size_t> numberOfPlaceholdersInCarousel(CarouselView& carousel) override;
  std::optional<CGFloat> carouselItemWidth(CarouselView& carousel) override;
  CGFloat valueForOption(CarouselView& carousel, CarouselOption option, CGFloat value) override;
  std::optional<CGFloat> itemAlphaForOffset(CarouselView& carousel, CGFloat offset) override;
  void carouselCurrentItemIndexDidChange(CarouselView& carousel) override;
  void didSelectItemAtIndex(CarouselView& carousel, std::size_t index) override;

 private:
  std::size_t bannerCount() const { return data_ ? data_->size() : 0; }

  std::shared_ptr<CarouselView> scrollView_;
  std::shared_ptr<TLPageControl> pageControl_;
  std::ptrdiff_t currentPageIndex_ = 0;
  std::shared_ptr<NSTimer> swapTimer_;
  std::shared_ptr<TLAdList> data_;
  std::weak_ptr<TLAdViewDelegate> delegate_;
};
