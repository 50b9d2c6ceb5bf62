// CarouselView: a row of item views the user flicks through one at a time,
// optionally wrapping around from the last item to the first (the home
// page's banner).
//
// Items sit side by side (the linear arrangement), each carouselItemWidth()
// wide, the current item centred. The carousel asks its data source for the
// views of the items near the current one, handing back a view that has
// left the screen for reuse. While its own width is unknown (zero) it asks
// for the current item's view only; its first layout with a width brings
// the others. scrollToItemAtIndex animates over
// kScrollDuration on the run loop's clock (the loop counts as busy), taking
// the shorter way round when wrapping, so scrolling from the last item to
// index count shows the first one coming in from the right. A swipe moves
// one item; a tap on an item selects it.
//
// Ownership: shared like any view; the data source and delegate are weak.
// Thread: main.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/UIView.h"

class CarouselView;
class UIGestureRecognizer;

enum class CarouselType { Linear };

enum class CarouselOption {
  Wrap,
  ShowBackfaces,
  OffsetMultiplier,
  VisibleItems,
  Count,
  Arc,
  Angle,
  Radius,
  Tilt,
  Spacing,
  FadeMin,
  FadeMax,
  FadeRange,
  FadeMinAlpha,
};

class CarouselViewDataSource {
 public:
  virtual ~CarouselViewDataSource() = default;
  virtual std::size_t numberOfItemsInCarousel(CarouselView&) { return 0; }
  // `reusingView` is a view that left the screen, or null: fill it and
  // return it, or return a new view.
  virtual std::shared_ptr<UIView> viewForItemAtIndex(CarouselView&, std::size_t /*index*/,
                                                     std::shared_ptr<UIView> reusingView) {
    return reusingView;
  }
};

class CarouselViewDelegate {
 public:
  virtual ~CarouselViewDelegate() = default;
  // How many item views to keep loaded; none: enough to fill the width.
  virtual std::optional<std::size_t> numberOfVisibleItemsInCarousel(CarouselView&) {
    return std::nullopt;
  }
  // Kept for the phone's interface; the linear arrangement shows none.
  virtual std::optional<std::size_t> numberOfPlaceholdersInCarousel(CarouselView&) {
    return std::nullopt;
  }
  // None: the first item view's width, else the carousel's.
  virtual std::optional<CGFloat> carouselItemWidth(CarouselView&) { return std::nullopt; }
  virtual CGFloat valueForOption(CarouselView&, CarouselOption, CGFloat value) { return value; }
  // `offset`: the item's distance from the centre, in items. None: opaque.
  virtual std::optional<CGFloat> itemAlphaForOffset(CarouselView&, CGFloat /*offset*/) {
    return std::nullopt;
  }
  virtual void carouselCurrentItemIndexDidChange(CarouselView&) {}
  virtual void didSelectItemAtIndex(CarouselView&, std::size_t /*index*/) {}
};

class CarouselView : public UIView {
 public:
  static constexpr double kScrollDuration = 0.4;

  explicit CarouselView(Key key);
  CarouselView(Key key, const CGRect& frame);
  ~CarouselView() override;

  std::shared_ptr<CarouselViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::weak_ptr<CarouselViewDataSource>& dataSource);
  std::shared_ptr<CarouselViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<CarouselViewDelegate>& delegate);

  CarouselType type() const { return type_; }
  void setType(CarouselType type) { type_ = type; }
  CGFloat bounceDistance() const { return bounceDistance_; }
  void setBounceDistance(CGFloat distance) { bounceDistance_ = distance; }
  CGFloat decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(CGFloat rate) { decelerationRate_ = rate; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

  // Asks the data source and delegate again; the current index is kept,
  // clamped to the new count.
  void reloadData();
  std::size_t numberOfItems() const { return count_; }
  std::size_t currentItemIndex() const { return currentIndex_; }
  // With wrapping any index is taken modulo the count; otherwise clamped.
  void scrollToItemAtIndex(std::ptrdiff_t index, bool animated);
  bool isScrolling() const { return animating_; }
  // In items; fractional while moving.
  double scrollOffset() const { return scrollOffset_; }
  CGFloat itemWidth() const { return itemWidth_; }
  bool wraps() const { return wrap_; }

  void layoutSubviews() override;

 protected:
  // The content view and the pan and tap recognizers.
  void setUp() override;

 private:
  friend class CarouselViewTestApi;
  void handlePan(UIGestureRecognizer& recognizer);
  void handleTap(UIGestureRecognizer& recognizer);
  void setScrollOffset(double offset);
  void loadVisibleItems();
  void placeItems();
  double normalised(double offset) const;
  std::size_t indexForOffset(double offset) const;
  void noteCurrentIndex();
  void step();
  void stopAnimation();

  std::weak_ptr<CarouselViewDataSource> dataSource_;
  std::weak_ptr<CarouselViewDelegate> delegate_;
  CarouselType type_ = CarouselType::Linear;
  CGFloat bounceDistance_ = 1;
  CGFloat decelerationRate_ = 0.95;
  bool scrollEnabled_ = true;

  std::size_t count_ = 0;
  std::size_t placeholders_ = 0;
  std::optional<std::size_t> visibleItems_;
  // The width the last layout saw; a change loads the items that now show.
  CGFloat laidOutWidth_ = 0;
  bool wrap_ = false;
  CGFloat itemWidth_ = 0;
  double scrollOffset_ = 0;
  std::size_t currentIndex_ = 0;
  std::shared_ptr<UIView> contentView_;
  std::map<std::size_t, std::shared_ptr<UIView>> itemViews_;
  std::vector<std::shared_ptr<UIView>> reusePool_;

  // The animated scroll.
  bool animating_ = false;
  double animationFrom_ = 0;
  double animationTo_ = 0;
  double animationStart_ = 0;
  std::uint64_t animationStep_ = 0;
  // Registers the busy probe of a turn, which names the carousel.
  int addTurningProbe();
  int busyProbe_ = 0;
  // The drag.
  double dragStartOffset_ = 0;
};
